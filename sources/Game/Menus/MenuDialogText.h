#pragma once

#include "Game/Menus/MenuBase.h"

/// A yes/no confirmation menu whose clip and answers are the movie's. While it shows, the menu
/// registered just before it stops being marked as listening, and is marked again when it hides.
class MenuConfirmBase : public MenuBase
{
public:
    explicit MenuConfirmBase(const char* name) : MenuBase(name) {}

    void Show() override;
    void Hide() override;
};

/// The confirm dialog of the menu movies ("menu_confirm").
class MenuConfirm : public MenuConfirmBase
{
public:
    static constexpr const char* NAME = "menu_confirm";

    /// The one instance, built at the first call and destroyed at exit; the menu start-up
    /// registers it with the menu manager.
    static MenuConfirm* GetInstance();

private:
    MenuConfirm() : MenuConfirmBase(NAME) {}
};

/// The confirm dialog of the HUD movie ("menu_hud_confirm").
class MenuHUDConfirm : public MenuConfirmBase
{
public:
    static constexpr const char* NAME = "menu_hud_confirm";

    /// The one instance, built at the first call and destroyed at exit; the menu start-up
    /// registers it with the menu manager.
    static MenuHUDConfirm* GetInstance();

private:
    MenuHUDConfirm() : MenuConfirmBase(NAME) {}
};
