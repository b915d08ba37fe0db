#pragma once

#include "Game/Menus/MenuBase.h"

/// The menu in which the player types the name of a new hero ("menu_EnterName"). The typing is
/// done by the text-entry state through the movie's natives; the menu starts every visit with an
/// empty text. Main thread.
class MenuEnterName : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_EnterName";

    /// The one instance, built at the first call (and registered with the menu manager when one
    /// exists), destroyed at exit.
    static MenuEnterName* GetInstance();

    /// MenuBase::Show, only for a menu bound to its clip.
    void Show() override;
    /// MenuBase::Hide, only for a menu bound to its clip.
    void Hide() override;
    /// Empties the text entry's text: each time the menu comes on top the name starts empty.
    void GotFocus() override;
    void LostFocus() override {}

private:
    MenuEnterName() : MenuBase(NAME) {}
};
