#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// EnterCutSceneMode (enter) and ExitCutSceneMode. Entering closes the in-game menu (the local
/// hero's skills then come again from its save), online stops a dead local player's revival
/// countdown, tells the HUD movie "StartCutscene", sets the script manager's cut-scene flag,
/// switches the scaling of animation speeds off and online hides the other players'
/// characters. Leaving tells the HUD "StopCutscene", clears the flag, switches the scaling on and
/// online makes the other players skip to the cut scene's end and shows their characters again.
/// Alike in skip mode.
class Script_CutSceneCmd : public ScriptCmdImpl
{
public:
    explicit Script_CutSceneCmd(bool enter) : m_enter(enter) {}
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }

private:
    bool m_enter;
};
