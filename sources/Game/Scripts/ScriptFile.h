#pragma once

#include "Game/Scripts/ScriptCmdDataMap.h"

#include <cstdint>
#include <span>
#include <vector>

/// One compiled level-script set: the command records of every script of a script file
/// ("..._pyscripts.bin") and the script names of its names file ("..._pyscriptnames.bin"), by
/// script index. Owns the records and names. Main thread only.
class ScriptFile
{
public:
    ScriptFile() = default;
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    /// Reads a script file (u32 script count; per script a u32 command count and the commands),
    /// replacing the scripts held. False, with an error logged under source and no script kept,
    /// when a count passes the bytes left or a command is broken (see ReadScriptCmdData). Bytes
    /// after the last script are logged as a warning and ignored.
    [[nodiscard]] bool readScripts(IStreamBase* stream, const char* source);
    /// Reads a names file (u32 count; per script a u32 length and its bytes), replacing the names
    /// held; read it after the scripts. A count other than the script count keeps no names
    /// (logged) and still answers true. False, logged and no names kept, when the data is broken.
    [[nodiscard]] bool readNames(IStreamBase* stream, const char* source);
    /// Releases every record (finalize, then delete) and every name.
    void clear();

    /// The number of scripts held.
    std::uint32_t scriptCount() const { return static_cast<std::uint32_t>(m_scripts.size()); }
    /// The commands of a script in execution order; empty for an index out of range. Not owned.
    std::span<const ScriptCmdDataPtr> commands(std::uint32_t script) const;
    /// The name of a script; null when no name is held for that index. Not owned.
    const char* name(std::uint32_t script) const;
    /// Hands the caller the records of a script (empty for an index out of range); the script
    /// keeps no command.
    std::vector<ScriptCmdDataPtr> takeCommands(std::uint32_t script);

private:
    std::vector<std::vector<ScriptCmdDataPtr>> m_scripts;
    /// A name array of the design-data tables' names reader, or null.
    char** m_names = nullptr;
};
