#pragma once

#include "Utils/memory/AllocationHooks.h"
#include "Utils/sfc/script/lua/Calls.h"
#include "Utils/sfc/script/lua/RunBudget.h"

struct lua_State;
class StreamBuffer;

namespace sfc::script::lua
{

/// A native function as Lua calls it.
using CFunction = int (*)(lua_State*);

/// One Lua state, opened with the game's allocator under a memory budget of its own
/// (MEMORY_BUDGET_BYTES) and a budget of work per run (RunBudget, which also counts the work
/// inside library calls), and closed with the instance. Only the base
/// (with coroutines), math, table and string libraries are ever opened: scripts reach no files,
/// processes or packages. When the state cannot be made every operation reports a memory error.
/// Main thread only.
class Instance
{
public:
    /// The bytes one state may hold: far more than any script of the bundle takes. A run that
    /// would grow past it fails with a memory error; the state's garbage is collected after.
    static constexpr std::size_t MEMORY_BUDGET_BYTES = 64u << 20;

    Instance();
    virtual ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    /// The base library (with coroutines) without "dofile", "loadfile" and "load", and with a
    /// "loadstring" that refuses precompiled chunks.
    void includeBase();
    void includeMath();
    void includeTable();
    void includeString();

    /// Loads one chunk (compiled or source) from the read position of buffer and runs it under
    /// the run and memory budgets; an empty chunk is refused.
    [[nodiscard]] Error loadFile(StreamBuffer& buffer);
    /// Stores a closure of function with the upvalues as the global name.
    void registerFunction(const char* name, CFunction function, const Arguments& upvalues);
    /// Protected call of the function and argumentCount arguments on the stack under the
    /// run budget; appends the results to results, or sets its error.
    void pCall_(int argumentCount, ReturnValues& results);
    /// Calls the global name without arguments.
    void pCall(const char* name, ReturnValues& results);
    /// Calls the function on the stack with arguments.
    void pCall(const Arguments& arguments, ReturnValues& results);
    /// Calls the global name with arguments.
    void pCall(const char* name, const Arguments& arguments, ReturnValues& results);

    /// The state, or null when it could not be made; owned by the instance.
    lua_State* getState() const { return m_state; }

private:
    void open(CFunction library, const char* name);
    /// Lets charge replace the functions of the library table name whose work it charges.
    void chargeLibrary(const char* name, void (*charge)(lua_State*));

    /// Before m_state: the state's allocator counts in it until the state is closed.
    LuaMemoryBudget m_memory{MEMORY_BUDGET_BYTES, 0};
    lua_State* m_state = nullptr;
    bool m_ownsState = false;
    /// After m_state: attached to it.
    RunBudget m_budget;
};

}  // namespace sfc::script::lua
