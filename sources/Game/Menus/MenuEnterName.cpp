#include "Game/Menus/MenuEnterName.h"

#include "Game/Menus/MenuManager.h"
#include "Game/States/GSKeyboard.h"

MenuEnterName* MenuEnterName::GetInstance()
{
    static MenuEnterName s_instance;
    // A menu of the same name registered before (a stand-in) keeps its place.
    if (MenuManager* menus = MenuManager::GetInstance();
        menus != nullptr && menus->GetMenuByName(NAME) == nullptr)
    {
        menus->RegisterMenu(&s_instance);
    }
    return &s_instance;
}

void MenuEnterName::Show()
{
    if (IsValidMenu())
    {
        MenuBase::Show();
    }
}

void MenuEnterName::Hide()
{
    if (IsValidMenu())
    {
        MenuBase::Hide();
    }
}

void MenuEnterName::GotFocus()
{
    GSKeyboard::ClearString();
}
