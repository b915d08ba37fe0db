#pragma once

#include "Game/Menus/MenuBase.h"

/// The character-selection menu.
class MenuCharacterSelect : public MenuBase
{
public:
    /// The menu, or null while the menus are not loaded; not owned.
    static MenuCharacterSelect* GetInstance() { return s_instance; }

private:
    inline static MenuCharacterSelect* s_instance = nullptr;
};
