#pragma once

#include "folio/Folio.h"

#include <string>

/// Base of every game menu: a named screen that is shown or hidden. Bound to the clip of the same
/// name in one of the menu movies once the menu manager registers it there; a menu that no movie
/// holds stays a movie-less screen whose showing is only its visible flag.
class MenuBase : public Folio::State
{
public:
    explicit MenuBase(const char* name = "")
        : Folio::State(name), m_name(name != nullptr ? name : "")
    {
    }
    ~MenuBase() override = default;

    /// True while the menu is shown.
    bool IsVisible() const { return m_visible; }
    /// Shows or hides the menu's clip when it has one, and sets the visible flag.
    void SetVisible(bool visible);
    /// The menu's registered name.
    const std::string& GetName() const { return m_name; }
    /// The movie the menu is bound to and its clip there; both null while unbound.
    Folio* GetMovie() const { return GetOwner(); }
    /// Bound to a movie that still has the menu's clip.
    bool IsValidMenu() const { return GetOwner() != nullptr && GetCharacter() != nullptr; }
    /// Shows the menu. "menu_VerificationLoading" sets the application's verification flag;
    /// the language and splash menus release the start-up background.
    void Show() override;
    /// Hides the menu; "menu_VerificationLoading" clears the verification flag.
    void Hide() override;
    /// Calls the ActionScript function of the menu's clip without arguments; nothing while the
    /// menu has no clip.
    virtual void InvokeASCallback(const char* function);
    /// "next_menu" with a menu name: the menu state goes on to that menu. The menus' other
    /// commands come with the menus that serve them.
    void OnFSCommand(const char* command, const char* args) override;
    /// Once a frame while the menus are updated and the menu is shown.
    void Update() override {}
    /// The movie's own per-state update is not used: the menu manager updates shown menus.
    void Update(int) override {}

    /// Created by the manager for a "menu_" clip of a movie, and owned by it.
    bool m_autoCreated = false;

    /// Set while the in-game menu is open.
    inline static bool s_igmOpened = false;

protected:
    bool m_visible = false;
    std::string m_name;
};
