#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

#include <memory>
#include <string>
#include <vector>

class CMsgScriptCmd;
class ScriptFile;

/// The level-script interpreter (the one static object ScriptManager::s_inst): it holds the
/// loaded scripts (the global set first, then the level's), starts and stops them by index and
/// steps every running script once a frame, one command after another until a command blocks.
/// In an online game starts and skips are mirrored to the other players as "CMsgScriptCmd".
/// Main thread only.
class ScriptManager
{
public:
    /// One start asked for: the script index and the module (or object) id it runs for.
    struct Start
    {
        int script;
        int module;
    };

    /// Appends the scripts of a read script set, taking its command records (the set keeps its
    /// names). With global the scripts join the global ones; refused (false, logged) when level
    /// scripts are already loaded then. Each command is initialised at once.
    [[nodiscard]] bool LoadScripts(ScriptFile& scripts, bool global, const char* source);
    /// Calls Init on every command of every script, in index order.
    void InitCommands();

    /// The index of the script named name (compared without regard to case), or -1. Without
    /// allNames only the level's own scripts (those after the global ones) are searched.
    int GetIDFromName(const char* name, bool allNames) const;
    /// Starts script id at its first command for module, restarting it when it runs; fromNetwork
    /// is set for a start sent by another player, which online leaves a running script alone.
    /// Online, a local start of a script that is not local is sent to the other players first.
    /// An unknown id does nothing.
    void StartScript(int id, int module, bool fromNetwork);
    /// Whether script id is not stopped; false for an unknown id.
    bool IsScriptRunning(int id) const;
    /// The module script id was started with; -1 for an unknown id.
    int GetScriptModule(int id) const;
    /// Whether one of the script's commands runs on this device only.
    bool IsScriptLocal(int id) const;
    /// Stops script id at once; an unknown id does nothing.
    void StopScript(int id);
    /// Asks every running script to run to its end in skip mode; id is the script that asked
    /// (-2 from the menus). Empties the dialogue queue; online, a local skip is sent to the other
    /// players. An earlier pending skip stays in force.
    void SkipScript(int id, bool fromNetwork);
    /// The script index of the skip in force; -1 when none is pending.
    int GetPendingSkip() const { return m_pendingSkip; }
    /// Runs script id for this frame; true while it is held on a command.
    bool ExecuteScript(int id);
    /// Runs every script for this frame, in index order; true while any is held on a command.
    bool ExecuteAllScripts();

    /// Set between the commands that enter and leave cut-scene mode.
    bool IsCutSceneMode() const { return m_cutScene; }
    void SetCutScene(bool cutScene) { m_cutScene = cutScene; }

    /// Applies a script command another player sent: start, skip, stop, or start-and-skip on a
    /// device that is not the server. Messages of this device, unknown commands and script
    /// indices out of range are dropped (the last two logged).
    void HandleScriptCmd(const CMsgScriptCmd& message);
    /// Sends "CMsgScriptCmd" command about script (with module) to the other players; nothing
    /// when the networking library is not started.
    static void SendScriptCmd(int command, int script, int module);
    /// Handles every "CMsgScriptCmd" the networking library has received; once a frame.
    void ProcessScriptCmds();

    /// Registers a script without commands (for objects' tests of starts); answers its index.
    int AddScript(const char* name, bool local);
    /// Destroys every script, command and name; the pending skip ends. The running count, the
    /// cut-scene flag and the controllers' block stay.
    void UnLoadAllScripts();
    /// Resets the manager when a level ends: unloads every script, forgets the starts, leaves
    /// cut-scene mode and lifts the block of every controller.
    void Flush();

    const std::vector<Start>& GetStarts() const { return m_starts; }
    int GetNumScripts() const { return static_cast<int>(m_scripts.size()); }
    /// The number of global scripts; the level's own scripts follow them.
    int GetGlobalScriptCount() const { return static_cast<int>(m_globalCount); }
    /// The name of script id, or null for an unknown id.
    const char* GetNameFromID(int id) const
    {
        return IsValid(id) ? m_scripts[static_cast<std::size_t>(id)].name.c_str() : nullptr;
    }

    static ScriptManager s_inst;

private:
    /// The run state of a script.
    enum State
    {
        EXECUTE_NEXT = 0,
        WAITING = 1,
        STOPPED = 2
    };
    struct Script
    {
        std::string name;
        bool local = false;
        int state = STOPPED;
        int module = -1;
        std::size_t current = 0;
        std::vector<std::unique_ptr<ScriptCmdImpl>> commands;
    };
    bool IsValid(int id) const { return id >= 0 && id < static_cast<int>(m_scripts.size()); }
    /// Leaves the current command of script: the next one executes, or the script stops.
    void Advance(Script& script);

    int m_pendingSkip = -1;
    int m_runningCount = 0;
    std::size_t m_globalCount = 0;
    bool m_cutScene = false;
    std::vector<Script> m_scripts;
    std::vector<Start> m_starts;
};
