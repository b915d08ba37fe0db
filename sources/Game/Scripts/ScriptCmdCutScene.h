#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// EnterCutSceneMode (enter) and ExitCutSceneMode: sets or clears the script manager's cut-scene
/// flag and switches the scaling of animation speeds off or on again.
class Script_CutSceneCmd : public ScriptCmdImpl
{
public:
    explicit Script_CutSceneCmd(bool enter) : m_enter(enter) {}
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }

private:
    bool m_enter;
};
