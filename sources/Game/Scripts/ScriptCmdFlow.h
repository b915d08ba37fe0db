#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// ExecScript: starts another script (Script, or one of ScriptAlts drawn from the game's random
/// sequence; a level script number unless IsGlobal) for the parent's module, as a start every
/// player makes itself. With Wait the parent stays on it while the child runs, in skip mode too.
/// A number that names no loaded script starts nothing and is logged.
class Script_ExecScript : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;

private:
    /// The script started by the last Execute; -1 when it named none.
    int m_script = -1;
};

/// LockCharacter (lock) and UnlockCharacter: sets or clears the block of the controller of the
/// character named Target in the script's module, or with "All" the block of every controller.
/// Lock compares "All" without regard to case and does nothing in skip mode; unlock compares it
/// exactly and acts in every mode.
class Script_LockCharacterCmd : public ScriptCmdImpl
{
public:
    explicit Script_LockCharacterCmd(bool lock) : m_lock(lock) {}
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }

private:
    bool m_lock;
};

/// Wait: holds the script until Time milliseconds of frame time have passed, the frame of
/// Execute included; 0 or less does not hold it.
class Script_Wait : public ScriptCmdImpl
{
public:
    void Update() override;
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return m_elapsedMs < m_durationMs; }

private:
    int m_elapsedMs = 0;
    int m_durationMs = 0;
};
