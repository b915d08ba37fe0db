#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

class MenuBase;

/// ShowFlash (show) and HideFlash: shows or hides the menu registered under Name, or, for a Name
/// containing "HUD", refreshes the HUD movie's display (show) or hides its current display
/// (hide). A name no menu has does nothing. The menu is looked up by Init.
class Script_FlashCmd : public ScriptCmdImpl
{
public:
    explicit Script_FlashCmd(bool show) : m_show(show) {}
    void Init() override;
    void Execute(bool skip, int module) override;
    /// With Wait and a Loop above 0, holds the script until the menu has been updated Loop
    /// times with its animation at its end; the HUD and unknown menus never hold it.
    bool IsBlocking() const override;

private:
    /// The record's Name; null without a record.
    const char* Name() const;
    /// The record's Loop when its Wait is set, else 0.
    int LoopsToWaitFor() const;

    bool m_show;
    /// The menu named Name; null for the HUD or a name no menu has. Owned by the menu manager.
    MenuBase* m_menu = nullptr;
};
