#include "Game/States/GSFlashMenu.h"

#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"

#include "Netlink/COnline.h"

GSFlashMenu GSFlashMenu::s_inst;

void GSFlashMenu::Ctor(const StateMachine*)
{
    m_menuManager = MenuManager::GetInstance();
    if (m_menuManager == nullptr)
    {
        return;
    }
    if (m_loadMainMenu)
    {
        m_menuManager->LoadMainMenu();
        // The movie's menus are new objects: look the menu up again.
        m_nextMenu = m_menuManager->GetMenuByName("menu_MainMenu");
        m_loadMainMenu = false;
    }
    if (m_currentMenu != nullptr)
    {
        m_menuManager->m_multiMenuManager.PushMenu(m_currentMenu);
    }
}

void GSFlashMenu::Update(StateMachine* machine, double dtMs)
{
    if (m_menuManager == nullptr)
    {
        m_menuManager = MenuManager::GetInstance();
    }
    if (m_nextMenu != nullptr && m_nextMenu != m_currentMenu && m_menuManager != nullptr)
    {
        if (m_currentMenu != nullptr)
        {
            m_menuManager->m_multiMenuManager.PopMenu(m_currentMenu->GetName().c_str(), false);
        }
        m_currentMenu = m_nextMenu;
        m_nextMenu = nullptr;
        m_menuManager->m_multiMenuManager.PushMenu(m_currentMenu);
    }

    if (machine != nullptr && machine->GetCurrentState() == this &&
        (m_currentMenu == nullptr || !m_currentMenu->IsVisible()))
    {
        machine->PopState(nullptr);
        return;
    }
    if (m_menuManager != nullptr)
    {
        m_menuManager->Update(false);
    }
    if (GetOnline()->m_isOnlineGame && machine != nullptr)
    {
        machine->RecurseUpdate(dtMs);
    }
}

void GSFlashMenu::Draw(const StateMachine*)
{
    if (m_menuManager != nullptr)
    {
        m_menuManager->Draw(false);
    }
}

void GSFlashMenu::Dtor(const StateMachine*)
{
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->m_backOnHud = true;
    }
    if (m_currentMenu != nullptr && m_currentMenu->IsVisible() && m_menuManager != nullptr)
    {
        m_menuManager->m_multiMenuManager.PopMenu(m_currentMenu->GetName().c_str(), false);
    }
    m_currentMenu = nullptr;
}
