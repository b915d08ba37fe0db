#pragma once

#include "Core/StateMachine/StateBase.h"

class MenuBase;
class MenuManager;

/// The game state that shows one flash menu and runs the menus while on top: set m_nextMenu,
/// then switch to it or push it. It pops itself once its menu is no longer visible. Main thread.
class GSFlashMenu : public StateBase
{
public:
    /// Takes the menu manager; with the load-main-menu flag loads the main menu movie and
    /// shows "menu_MainMenu"; a state coming back pushes its menu again.
    void Ctor(const StateMachine* machine) override;
    /// Hands a loaded level back to the HUD and hides the menu shown.
    void Dtor(const StateMachine* machine) override;
    /// Shows the next menu, pops the state when its menu is hidden, else runs the menus (and,
    /// online, the state beneath).
    void Update(StateMachine* machine, double dtMs) override;
    void Draw(const StateMachine* machine) override;

    /// The menu manager, taken at every Ctor; not owned.
    MenuManager* m_menuManager = nullptr;
    /// The menu shown, or null; not owned.
    MenuBase* m_currentMenu = nullptr;
    /// The menu to show at the next Update, or null; not owned.
    MenuBase* m_nextMenu = nullptr;
    /// When set, the next Ctor loads the main menu movie first.
    bool m_loadMainMenu = false;

    /// The one flash-menu state, never owned by the state machine.
    static GSFlashMenu s_inst;
};
