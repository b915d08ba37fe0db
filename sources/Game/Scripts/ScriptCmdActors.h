#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Scripts/ScriptCmdImpl.h"

class Character;

/// StopActor, LookActor, ShowActor, HideActor, KillActor, SetActorPosition and SetActorMaster:
/// stage the characters and objects their records name, the same in skip mode. Controller
/// commands pass blocked controllers. A name that resolves to nothing, or to an object of the
/// wrong kind, does nothing. None of them holds its script.
class Script_ActorCmd : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

/// MoveActor: walks the character named Target to the object named Destination (warps it in
/// skip mode, or when no path leads there). A static walker walks only with Wait, losing its
/// body on the way and getting a new one on the floor when it arrives. With Wait the script
/// stays while the walker has a path.
class Script_MoveActor : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;

private:
    bool m_wait = false;
    ObjectHandle m_walker;
    bool m_wasStatic = false;
};

/// PlayActorAnim: makes the character named Target play the scripted animation of slot Slot
/// (clip Anim, then Next) outside skip mode; both clips join the character's animation set
/// when the command is initialised. Only the reserved rows of the slot are written; a slot out
/// of range is logged and does nothing. With Wait the script stays while the character remains
/// in the animation state.
class Script_PlayActorAnim : public ScriptCmdImpl
{
public:
    void Init() override;
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;

private:
    ObjectHandle m_actor;
};
