#include "Game/Menus/MenuBase.h"

#include "Core/Application/Application.h"
#include "Game/Menus/MenuManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSInit.h"

#include <cstring>

namespace
{

constexpr const char* VERIFICATION_MENU = "menu_VerificationLoading";

}  // namespace

void MenuBase::SetVisible(bool visible)
{
    if (quire::character* clip = GetCharacter())
    {
        clip->set_visible(visible);
    }
    m_visible = visible;
}

void MenuBase::InvokeASCallback(const char* function)
{
    if (Folio* movie = GetOwner())
    {
        (void)movie->InvokeASCallback(GetCharacter(), function, nullptr, 0);
    }
}

void MenuBase::OnFSCommand(const char* command, const char* args)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (command != nullptr && std::strcmp(command, "next_menu") == 0 && menus != nullptr)
    {
        if (MenuBase* next = menus->GetMenuByName(args))
        {
            GSFlashMenu::s_inst.m_nextMenu = next;
        }
    }
}

void MenuBase::Show()
{
    m_visible = true;
    if (m_name == VERIFICATION_MENU)
    {
        Singleton<Application>::s_inst.m_verificationShown = true;
    }
    if (m_name == "menu_language" || m_name == "menu_splash")
    {
        GSInit::ClearLoadingScreen();
    }
    if (m_name == "menu_Ingame")
    {
        s_igmOpened = true;
    }
}

void MenuBase::Hide()
{
    m_visible = false;
    if (m_name == VERIFICATION_MENU)
    {
        Singleton<Application>::s_inst.m_verificationShown = false;
    }
    if (m_name == "menu_Ingame")
    {
        s_igmOpened = false;
    }
}
