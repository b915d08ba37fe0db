#pragma once

class StateMachine;

/// A game state on the StateMachine's stack. Every call names the machine that makes it.
/// Pause, Resume, Draw2D, Sleep and WakeUp do nothing unless overridden.
class StateBase
{
public:
    virtual ~StateBase() = default;

    /// The state became active on top of the stack (it was just pushed).
    virtual void Ctor(const StateMachine* machine) = 0;
    /// The state is leaving the stack (popped or cleared).
    virtual void Dtor(const StateMachine* machine) = 0;
    /// Another state was pushed on top of this one.
    virtual void Pause(const StateMachine*) {}
    /// This state is the top again after the state above it was popped.
    virtual void Resume(const StateMachine*) {}
    /// Per-frame update while on top; dtMs is the frame time in milliseconds.
    virtual void Update(StateMachine* machine, double dtMs) = 0;
    /// 3D drawing while on top.
    virtual void Draw(const StateMachine* machine) = 0;
    /// 2D drawing (menus, HUD) while on top.
    virtual void Draw2D(const StateMachine*) {}
    /// The application is going to the background.
    virtual void Sleep(const StateMachine*) {}
    /// The application is active again.
    virtual void WakeUp(const StateMachine*) {}
};
