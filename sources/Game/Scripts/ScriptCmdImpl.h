#pragma once

#include "Game/Scripts/ScriptCmdDataMap.h"

#include <memory>

/// One command of a level script: its data record and what it does. The manager executes it
/// once when the script reaches it, then holds the script on it while IsBlocking answers true,
/// calling Update once per frame. Owned by the manager's script; main thread only.
class ScriptCmdImpl
{
public:
    ScriptCmdImpl() = default;
    virtual ~ScriptCmdImpl() = default;
    ScriptCmdImpl(const ScriptCmdImpl&) = delete;
    ScriptCmdImpl& operator=(const ScriptCmdImpl&) = delete;

    /// Prepares the command once its data is read; also run again by InitCommands.
    virtual void Init() {}
    /// Once per frame while the command blocks.
    virtual void Update() {}
    /// Performs the command; skip is set while the script runs to its end at once, module is the
    /// module in whose scope the script names objects (-1: every module).
    virtual void Execute(bool skip, int module) = 0;
    /// Whether the script stays on this command.
    virtual bool IsBlocking() const = 0;

    /// Takes the command's data record and id.
    void SetData(int id, ScriptCmdDataPtr data);
    int GetId() const { return m_id; }
    /// Set when the command runs on this device only.
    bool IsLocal() const { return m_local; }

protected:
    /// The data record as the command's own record type; null when the record is of another.
    template <class T>
    const T* Data() const
    {
        return dynamic_cast<const T*>(m_data.get());
    }

    bool m_local = false;

private:
    int m_id = -1;
    ScriptCmdDataPtr m_data;
};

/// A command that does nothing and never holds its script: the empty command, CONSOLE and
/// SetCamera (their records are read and kept).
class Script_EmptyImpl : public ScriptCmdImpl
{
public:
    void Execute(bool, int) override {}
    bool IsBlocking() const override { return false; }
};

/// The command object of command id (see s_scriptCmdDataMap for the ids); null for an id out of
/// range. The caller owns it.
[[nodiscard]] std::unique_ptr<ScriptCmdImpl> CreateScriptCmdImpl(int id);
