#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// The sound, music, animation and effect commands. None of them holds its script (their Wait
/// fields are read and kept, never used); each forwards its record to the sound manager, an
/// object's animation controller or the effect manager, and does nothing when that is missing.
/// In skip mode only the music changes and the stops take place.
class Script_SoundCmd : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

/// PlayAnimById and PlayAnimByName: outside skip mode, the object named Target plays the clip
/// on its visual object's animation controller.
class Script_PlayAnimCmd : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

/// PlayEffect: registers its effect set for the level's preloading when initialised; outside
/// skip mode plays it at Offset, owned by the game object named Target (none when it names
/// none). StopEffect releases the playing effects of the set in every mode.
class Script_EffectCmd : public ScriptCmdImpl
{
public:
    void Init() override;
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};
