#include "Game/Scripts/LuaManager.h"

#include "Data/PyData/PyDataResource.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/Assert.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/os/Printer.h"

#include <cstring>

LuaManager::LuaManager() : m_opener(&OpenPyDataResource) {}

LuaManager::~LuaManager()
{
    FlushBufferedFiles();
}

std::string LuaManager::FullPath(const std::string& folder, const char* name)
{
    std::string path = folder + name;
    const char* lua = std::strstr(name, ".lua");
    if (lua == nullptr)
    {
        path += ".luac";
    }
    else if (std::strncmp(lua, ".luac", 5) != 0)
    {
        path += "c";
    }
    return path;
}

bool LuaManager::IsBundleName(const char* name)
{
    return name[0] != '/' && std::strstr(name, "..") == nullptr &&
           std::strchr(name, '\\') == nullptr && std::strchr(name, ':') == nullptr;
}

bool LuaManager::AddFile(LuaScript* script, const char* name)
{
    if (script == nullptr)
    {
        ReportAssertFailure("script", __FILE__, __LINE__);
        return false;
    }
    if (name == nullptr || name[0] == '\0')
    {
        return false;
    }
    const std::string path = FullPath(script->GetFolder(), name);
    if (script->HasRun(path))
    {
        return true;
    }
    // Scripts name files inside their folder of the bundle: never an absolute path, a way up
    // or a drive, whatever a script's text says.
    if (!IsBundleName(name))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Lua file %s: refused, outside the bundle",
                                  path.c_str());
        return false;
    }
    std::unique_ptr<StreamBuffer>& buffer = m_cache[path];
    if (buffer)
    {
        buffer->seek(0);
    }
    else
    {
        std::unique_ptr<IStreamBase> file = m_opener != nullptr ? m_opener(path.c_str()) : nullptr;
        if (!file)
        {
            m_cache.erase(path);
            ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Lua file %s: not found", path.c_str());
            return false;
        }
        buffer = std::make_unique<StreamBuffer>(file.get());
    }
    sfc::script::lua::Error error;
    {
        const MemoryContext booked(MemoryContext::LUA_LOAD);
        error = script->GetInstance().loadFile(*buffer);
    }
    if (error.m_code != 0)
    {
        // The path stays out of the script's set, so a later load tries again.
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Lua file %s: %s", path.c_str(),
                                  error.m_message.c_str());
        return false;
    }
    script->MarkRun(path);
    return true;
}

void LuaManager::FlushBufferedFiles()
{
    m_cache.clear();
}
