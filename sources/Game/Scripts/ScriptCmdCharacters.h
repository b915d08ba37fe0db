#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// The character-state, AI, faery, loot and equipment commands (SetFaeryState to SetStatic, and
/// DropLoot to SetStatic). Each looks its characters up again at every execution and acts the
/// same in skip mode, except PutCharacterInIdle, which then does not wait for animations. A name
/// that resolves to no character does nothing; AIEnableTimer, AIResetTimer, AIDoSkill, AISetHP
/// and AIChangeScript do nothing at all. None of them holds its script.
class Script_CharacterCmd : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }

    /// The wait-for-animation choice of the last PutCharacterInIdle (false in skip mode).
    inline static bool waitForAnim = false;
};
