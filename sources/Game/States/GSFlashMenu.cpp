#include "Game/States/GSFlashMenu.h"

#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Utils/ProfilingContext.h"

#include "Netlink/COnline.h"

GSFlashMenu GSFlashMenu::s_inst;

namespace
{

/// The menus' music: interactive music that starts in its "menu" state.
constexpr const char* MENU_MUSIC = "music_cragfall";
constexpr std::int32_t MENU_MUSIC_FADE_MS = 2000;

}  // namespace

void GSFlashMenu::Ctor(const StateMachine*)
{
    // The menus outside a level play their music from the moment they show (resumed when it is
    // already on); over a running level the level's music goes on.
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    if (sound != nullptr && Singleton<Application>::s_inst.GetCurrentLevel() == nullptr)
    {
        sound->PlayMusic(Arrays::GetMemberIDByString<Arrays::Sounds>(MENU_MUSIC), true, false,
                         MENU_MUSIC_FADE_MS);
    }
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
        const ProfilingScope scope("MenuManager::Update");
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
