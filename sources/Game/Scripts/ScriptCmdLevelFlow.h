#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// The level-flow, trophy and save commands: SetLevelState and SetWorldMapLocationState write
/// the local player's save, RestartLevel, ChangeLevel and EndGame move the game on, AwardTrophy
/// and AwardEndGameTrophies unlock achievements, SaveGame and BlockSaveGame save or block
/// saving. All act the same in skip mode and none holds its script; without a local character
/// (or, where one is needed, a level) they do nothing. A ChangeLevel to a level the level list
/// does not hold is logged and does nothing.
class Script_LevelFlowCmd : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

/// ShowTrophies: does nothing and holds its script until it is skipped or stopped.
class Script_ShowTrophies : public ScriptCmdImpl
{
public:
    void Execute(bool, int) override {}
    bool IsBlocking() const override { return true; }
};

/// Unlocks the end-of-game achievements the local player's character has earned: its class's
/// win, all quests done, no side quest done, never died, never spent a stat point, never opened
/// a chest. Nothing without a character or achievements.
void AwardEndGameTrophies();
