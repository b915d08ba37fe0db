#include "Game/Scripts/ScriptFile.h"

#include "Data/PyData/PyDataTable.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <utility>

namespace
{

/// The fewest bytes a script takes (its command count) and a command takes (its id).
constexpr std::uint32_t MIN_SCRIPT_BYTES = sizeof(std::uint32_t);
constexpr std::uint32_t MIN_COMMAND_BYTES = sizeof(std::uint32_t);

}  // namespace

ScriptFile::~ScriptFile()
{
    clear();
}

bool ScriptFile::readScripts(IStreamBase* stream, const char* source)
{
    const char* where = source != nullptr ? source : "?";
    m_scripts.clear();
    std::uint32_t scriptCount = 0;
    if (!StreamReader::readCount(stream, scriptCount, MIN_SCRIPT_BYTES))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level scripts: %s: the script count is missing or passes the "
                                  "end of the data",
                                  where);
        return false;
    }
    // Read into a set of their own: a broken file leaves no half-read scripts behind.
    std::vector<std::vector<ScriptCmdDataPtr>> scripts(scriptCount);
    for (std::uint32_t script = 0; script < scriptCount; ++script)
    {
        std::uint32_t commandCount = 0;
        if (!StreamReader::readCount(stream, commandCount, MIN_COMMAND_BYTES))
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "Level scripts: %s: the command count of script %u is "
                                      "missing or passes the end of the data",
                                      where, script);
            return false;
        }
        scripts[script].reserve(commandCount);
        for (std::uint32_t command = 0; command < commandCount; ++command)
        {
            ScriptCmdDataPtr record = ReadScriptCmdData(stream, where);
            if (!record)
            {
                return false;
            }
            scripts[script].push_back(std::move(record));
        }
    }
    const std::uint32_t rest = StreamReader::bytesLeft(stream);
    if (rest != 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level scripts: %s: %u bytes after the last script ignored",
                                  where, rest);
    }
    m_scripts = std::move(scripts);
    return true;
}

bool ScriptFile::readNames(IStreamBase* stream, const char* source)
{
    return TableIO::ReadNameArray(stream, source != nullptr ? source : "?", scriptCount(), m_names);
}

void ScriptFile::clear()
{
    m_scripts.clear();
    TableIO::FreeNameArray(m_names);
}

std::span<const ScriptCmdDataPtr> ScriptFile::commands(std::uint32_t script) const
{
    if (script >= m_scripts.size())
    {
        return {};
    }
    return m_scripts[script];
}

std::vector<ScriptCmdDataPtr> ScriptFile::takeCommands(std::uint32_t script)
{
    if (script >= m_scripts.size())
    {
        return {};
    }
    return std::move(m_scripts[script]);
}

const char* ScriptFile::name(std::uint32_t script) const
{
    if (script >= TableIO::NameArrayCount(m_names))
    {
        return nullptr;
    }
    return m_names[script];
}
