#include "Game/Menus/MenuBase.h"

#include "Core/Application/Application.h"
#include "Game/States/GSInit.h"

namespace
{

constexpr const char* VERIFICATION_MENU = "menu_VerificationLoading";

}  // namespace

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
