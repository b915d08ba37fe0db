#include "Game/Menus/MenuLanguage.h"

#include "Core/Application/Application.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

bool MenuLanguage::Apply(int language)
{
    Application& app = Singleton<Application>::s_inst;
    if (app.m_settings == nullptr || !app.m_settings->setLanguage(language))
    {
        return false;
    }
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return true;
    }
    menus->ResetFonts();
    for (std::int32_t i = 0; i < menus->GetNumMenus(); ++i)
    {
        MenuBase* menu = menus->GetMenuByID(i);
        menu->SetIsLocalised(false);
        if (menu->IsVisible())
        {
            menu->ProcessLocalization();
        }
    }
    return true;
}
