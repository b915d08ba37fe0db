// The level's script sets: the global set every level shares, then the set its configuration
// names, read through the level's file opener into the script manager.
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Scripts/ScriptFile.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/IStreamBase.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace
{

constexpr const char* GLOBAL_SCRIPTS = "data/pydata/scripts_pyscripts.bin";
constexpr const char* GLOBAL_SCRIPT_NAMES = "data/pydata/scripts_pyscriptnames.bin";
/// The extension of a script set's readable source, which a configuration names.
constexpr std::string_view SCRIPT_SOURCE = ".pyscript";

/// Reads the script file scriptsPath and its names file namesPath into the script manager. False,
/// logged, when the scripts cannot be read; a missing names file leaves the scripts unnamed.
[[nodiscard]] bool LoadScriptSet(Level::FileOpener open, const std::string& scriptsPath,
                                 const std::string& namesPath, bool global)
{
    const std::unique_ptr<IStreamBase> scripts = open(scriptsPath.c_str());
    if (!scripts)
    {
        ferrix::os::Printer::log("Level scripts: cannot open", scriptsPath.c_str(),
                                 ferrix::ELL_ERROR);
        return false;
    }
    ScriptFile file;
    if (!file.readScripts(scripts.get(), scriptsPath.c_str()))
    {
        return false;
    }
    if (const std::unique_ptr<IStreamBase> names = open(namesPath.c_str()))
    {
        if (!file.readNames(names.get(), namesPath.c_str()))
        {
            return false;
        }
    }
    else
    {
        ferrix::os::Printer::log("Level scripts: no names, cannot open", namesPath.c_str(),
                                 ferrix::ELL_WARNING);
    }
    return ScriptManager::s_inst.LoadScripts(file, global, scriptsPath.c_str());
}

}  // namespace

void Level::_LoadScripts()
{
    ScriptManager::s_inst.UnLoadAllScripts();
    if (m_fileOpener == nullptr)
    {
        return;
    }
    (void)LoadScriptSet(m_fileOpener, GLOBAL_SCRIPTS, GLOBAL_SCRIPT_NAMES, true);
    if (m_levelConfig != nullptr)
    {
        _LoadScriptFile(m_levelConfig->m_scriptFile);
    }
}

void Level::_LoadScriptFile(std::string name)
{
    const std::size_t source = name.rfind(SCRIPT_SOURCE);
    if (name.empty() || source == std::string::npos)
    {
        return;
    }
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string base = name.substr(0, source);
    (void)LoadScriptSet(m_fileOpener, base + "_pyscripts.bin", base + "_pyscriptnames.bin", false);
}
