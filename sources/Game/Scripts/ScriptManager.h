#pragma once

#include <string>
#include <vector>

/// The level-script interpreter (the one static object ScriptManager::s_inst). Until the
/// interpreter arrives it only knows the scripts registered by name, whether each is marked local
/// and running, and records the starts it is asked for. Main thread only.
class ScriptManager
{
public:
    /// One start asked for: the script index and the module (or object) id it runs for.
    struct Start
    {
        int script;
        int module;
    };

    /// The index of the script named name (compared without regard to case), or -1. allNames is
    /// the interpreter's (it widens the search to the common scripts).
    int GetIDFromName(const char* name, bool allNames) const;
    /// Starts script id for module; fromNetwork is set for a start sent by another player. An
    /// unknown id does nothing.
    void StartScript(int id, int module, bool fromNetwork);
    bool IsScriptRunning(int id) const;
    /// Whether one of the script's commands runs on this device only.
    bool IsScriptLocal(int id) const;

    /// Registers a loaded script; answers its index.
    int AddScript(const char* name, bool local);
    /// Stops script id; an unknown id does nothing.
    void StopScript(int id);
    /// Forgets every script and start.
    void Clear();

    const std::vector<Start>& GetStarts() const { return m_starts; }

    static ScriptManager s_inst;

private:
    struct Script
    {
        std::string name;
        bool local;
        bool running;
    };
    bool IsValid(int id) const { return id >= 0 && id < static_cast<int>(m_scripts.size()); }

    std::vector<Script> m_scripts;
    std::vector<Start> m_starts;
};
