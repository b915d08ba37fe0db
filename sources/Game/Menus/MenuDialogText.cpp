#include "Game/Menus/MenuDialogText.h"

#include "Game/Menus/MenuManager.h"

void MenuConfirmBase::Show()
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        if (MenuBase* below = menus->GetMenuBelow(GetName().c_str()))
        {
            menus->UnRegisterListener(below);
        }
    }
    MenuBase::Show();
}

void MenuConfirmBase::Hide()
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->RegisterListener(menus->GetMenuBelow(GetName().c_str()));
    }
    MenuBase::Hide();
}

MenuConfirm* MenuConfirm::GetInstance()
{
    static MenuConfirm s_instance;
    return &s_instance;
}

MenuHUDConfirm* MenuHUDConfirm::GetInstance()
{
    static MenuHUDConfirm s_instance;
    return &s_instance;
}
