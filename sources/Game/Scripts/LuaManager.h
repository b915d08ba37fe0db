#pragma once

#include <map>
#include <memory>
#include <string>

class IStreamBase;
class LuaScript;
class StreamBuffer;

/// Finds the Lua files that scripts load (compiled chunks, ".luac", under each script's folder),
/// keeps each file's bytes once read, and runs a file in a script's state at most once. One,
/// held by the application; the cache is emptied whenever a level is destroyed. Main thread only.
class LuaManager
{
public:
    /// Opens a file by its path in the bundle; null when absent. The caller owns the stream.
    using FileOpener = std::unique_ptr<IStreamBase> (*)(const char* path);

    /// Reads files through the application's engine device.
    LuaManager();
    virtual ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    /// Runs file name of script's folder in script; true when it ran now or had run before in
    /// it; false for no name, a name leading outside the folder, no such file, or a chunk that
    /// fails to load or run (a refused precompiled chunk too): each logged once with the path.
    [[nodiscard]] bool AddFile(LuaScript* script, const char* name);
    /// Drops every cached file.
    void FlushBufferedFiles();
    /// Replaces where files come from (tests read the sample bundle directly).
    void SetFileOpener(FileOpener opener) { m_opener = opener; }

    /// Whether name stays inside a script folder: not absolute, without "..", "\\" or ":".
    static bool IsBundleName(const char* name);
    /// The path a name loads from folder: ".luac" is added, or "c" after a ".lua" name.
    static std::string FullPath(const std::string& folder, const char* name);

private:
    std::map<std::string, std::unique_ptr<StreamBuffer>> m_cache;
    FileOpener m_opener;
};
