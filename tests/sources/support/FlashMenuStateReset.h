#pragma once

#include "Game/States/GSFlashMenu.h"

/// Puts the one flash-menu state back to its values at program start: no menu manager, no
/// menu shown or queued and no main-menu load pending. Tests that run the state, or that call
/// code queueing a menu on it (a return to the main menu, the start-up state), call this in
/// their set-up and tear-down so no other test sees what they left.
inline void ResetFlashMenuState()
{
    GSFlashMenu::s_inst.m_menuManager = nullptr;
    GSFlashMenu::s_inst.m_currentMenu = nullptr;
    GSFlashMenu::s_inst.m_nextMenu = nullptr;
    GSFlashMenu::s_inst.m_loadMainMenu = false;
}
