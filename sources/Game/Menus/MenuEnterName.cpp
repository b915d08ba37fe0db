#include "Game/Menus/MenuEnterName.h"

#include "Game/States/GSKeyboard.h"

MenuEnterName* MenuEnterName::GetInstance()
{
    static MenuEnterName s_instance;
    RegisterOnce(&s_instance);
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
