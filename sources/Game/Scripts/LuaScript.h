#pragma once

#include "Utils/sfc/script/lua/Binder.h"
#include "Utils/sfc/script/lua/Calls.h"
#include "Utils/sfc/script/lua/Instance.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

/// One scripted thing's Lua world: its own Lua state with the game's global functions, the files
/// run in it, a redirection table through which calls by name may reach other functions, and a
/// store of named integers. Names are compared only by their 32-bit hash. Owned by its creator
/// (a level object, a character's AI, the level); main thread only.
class LuaScript
{
public:
    /// Binds the global functions at once unless deferBinding (the AI script binds later).
    explicit LuaScript(bool deferBinding);
    virtual ~LuaScript() = default;
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    /// Opens the base, math, table and string libraries and binds the game's global functions.
    void BindFunction();
    /// Runs file name of the script folder in this state, once; false when there is no such
    /// file or its chunk fails to load or run (it may be retried then).
    [[nodiscard]] bool Load(const char* name);

    /// Calls function name (through the redirection table) with arguments; the results and the
    /// error replace what results held.
    void Call(const char* name, const sfc::script::lua::Arguments& arguments,
              sfc::script::lua::ReturnValues& results);
    void Call(const char* name, sfc::script::lua::ReturnValues& results);
    /// As above, discarding the results and any error.
    void Call(const char* name, const sfc::script::lua::Arguments& arguments);
    void Call(const char* name);

    /// Whether calls of name are redirected.
    bool IsInVFTable(const char* name) const;
    /// Whether a call of name (through the redirection table) reaches a Lua function.
    bool Defines(const char* name);
    void SetInt(const char* name, int value);
    /// The integer stored under name; 0 (and stored) when none.
    int GetInt(const char* name);

    /// The hash that names are compared by.
    static std::uint32_t Hash(const char* name);

    void SetFolder(const char* folder) { m_folder = folder != nullptr ? folder : ""; }
    const std::string& GetFolder() const { return m_folder; }
    sfc::script::lua::Instance& GetInstance() { return m_instance; }
    /// Binds globals of this script (an object's functions, for instance).
    sfc::script::lua::Binder& GetBinder() { return m_binder; }
    /// Whether the file at path (folder, name and extension) has run in this state.
    bool HasRun(const std::string& path) const { return m_loadedFiles.count(path) != 0; }
    void MarkRun(const std::string& path) { m_loadedFiles.insert(path); }

    /// Lua calls made; shown by the developer HUD.
    static inline int s_numCalls = 0;
    /// The number of global functions every script gets (LuaScript_globals.cpp).
    static constexpr std::size_t GLOBAL_COUNT = 33;

private:
    /// Binds the global functions, in their fixed order, with this script as user pointer.
    void BindGlobals();
    /// The function a call of name reaches: its redirection, or name itself.
    const char* Resolve(const char* name) const;

    static void _SetInt(const sfc::script::lua::Arguments& arguments,
                        sfc::script::lua::ReturnValues& results, void* script);
    static void _GetInt(const sfc::script::lua::Arguments& arguments,
                        sfc::script::lua::ReturnValues& results, void* script);
    static void _AddToVFTable(const sfc::script::lua::Arguments& arguments,
                              sfc::script::lua::ReturnValues& results, void* script);
    static void _PushVFTable(const sfc::script::lua::Arguments& arguments,
                             sfc::script::lua::ReturnValues& results, void* script);
    static void _PopVFTable(const sfc::script::lua::Arguments& arguments,
                            sfc::script::lua::ReturnValues& results, void* script);
    static void _Include(const sfc::script::lua::Arguments& arguments,
                         sfc::script::lua::ReturnValues& results, void* script);

    sfc::script::lua::Instance m_instance;
    sfc::script::lua::Binder m_binder{&m_instance};
    std::map<std::uint32_t, int> m_ints;
    std::map<std::uint32_t, std::string> m_vfTable;
    std::map<std::uint32_t, std::string> m_savedEntries;
    bool m_recording = false;
    std::string m_folder;
    std::set<std::string> m_loadedFiles;
};
