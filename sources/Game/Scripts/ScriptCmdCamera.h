#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

class CameraLevel;

/// The level camera of the running level; null without a level or camera. Not owned.
CameraLevel* ScriptLevelCamera();

/// PlayCamera: the level camera plays animation Anim, or in skip mode its set's idle animation;
/// with Wait the script stays while the camera plays.
class Script_PlayCamera : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;
};

/// WaitCamera: holds the script while the level camera plays an animation.
class Script_WaitCamera : public ScriptCmdImpl
{
public:
    void Execute(bool, int) override {}
    bool IsBlocking() const override;
};

/// SetCameraClip: sets the level camera's near and far clip distances; a value above 0 is the
/// distance, -2 restores the level configuration's, anything else leaves it.
class Script_SetCameraClip : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

/// SetCameraTarget: the level camera follows the object named Target (any module; the local
/// player's character when empty), gliding over Delay milliseconds unless skipped; with Wait the
/// script stays while the glide runs. An unknown name keeps the camera's target.
class Script_SetCameraTarget : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;
};
