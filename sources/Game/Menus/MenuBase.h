#pragma once

#include <string>

/// Base of every game menu: a named screen that is shown or hidden.
class MenuBase
{
public:
    explicit MenuBase(const char* name = "") : m_name(name != nullptr ? name : "") {}
    virtual ~MenuBase() = default;
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

    /// True while the menu is shown.
    bool IsVisible() const { return m_visible; }
    /// The menu's registered name.
    const std::string& GetName() const { return m_name; }
    /// Shows the menu. "menu_VerificationLoading" sets the application's verification flag;
    /// the language and splash menus release the start-up background.
    virtual void Show();
    /// Hides the menu; "menu_VerificationLoading" clears the verification flag.
    virtual void Hide();
    /// Calls the ActionScript function of the menu's root clip without arguments. Until the
    /// flash menus arrive a plain menu has no movie and nothing happens.
    virtual void InvokeASCallback(const char* function) { (void)function; }
    /// Once a frame while the menus are updated and the menu is shown.
    virtual void Update() {}

    /// Set while the in-game menu is open.
    inline static bool s_igmOpened = false;

protected:
    bool m_visible = false;
    std::string m_name;
};
