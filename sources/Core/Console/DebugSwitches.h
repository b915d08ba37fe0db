#pragma once

#include <map>
#include <string>

/// The named debug switches and game modules the console shows. Nothing fills the maps: every
/// switch reads off, every module on, and setting either changes nothing. Main thread only.
class DebugSwitches
{
public:
    /// Marks the store loaded; nothing else.
    void load() { s_loaded = true; }
    bool GetSwitch(const std::string&) const { return false; }
    void SetSwitch(const std::string&, bool) {}
    bool GetModule(const std::string&) const { return true; }
    void SetModule(const std::string&, bool) {}

    const std::map<std::string, bool>& Switches() const { return m_switches; }
    const std::map<std::string, bool>& Modules() const { return m_modules; }

    static DebugSwitches s_inst;
    static bool s_loaded;

private:
    std::map<std::string, bool> m_switches;
    std::map<std::string, bool> m_modules;
};
