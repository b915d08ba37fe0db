#include "Utils/sfc/script/lua/RunBudget.h"

extern "C"
{
#include <lua.h>
}

#include <cstdio>

namespace sfc::script::lua
{

namespace
{

/// The registry field that holds a state's budget as light userdata.
constexpr const char* REGISTRY_KEY = "sfc.script.lua.RunBudget";
/// The instructions between two counts: the hook's cost stays small, and a run overshoots its
/// budget by at most this many.
constexpr int HOOK_INSTRUCTIONS = 1000;

int CollectAll(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

}  // namespace

RunBudget::RunBudget(lua_State* state, LuaMemoryBudget& memory) : m_state(state), m_memory(memory)
{
    if (m_state != nullptr)
    {
        lua_pushlightuserdata(m_state, this);
        lua_setfield(m_state, LUA_REGISTRYINDEX, REGISTRY_KEY);
    }
}

RunBudget* RunBudget::Of(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, REGISTRY_KEY);
    auto* budget = static_cast<RunBudget*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return budget;
}

std::uint64_t RunBudget::spentSteps() const
{
    return m_charged + (m_memory.takenBytes - m_takenAtStart) / BYTES_PER_STEP;
}

std::uint64_t RunBudget::stepsLeft() const
{
    if (!m_running)
    {
        return STEPS;
    }
    const std::uint64_t spent = spentSteps();
    return m_memory.refused || spent >= STEPS ? 0 : STEPS - spent;
}

bool RunBudget::charge(std::uint64_t steps)
{
    if (!m_running)
    {
        return true;
    }
    m_charged += steps < STEPS ? steps : STEPS;
    return !isSpent();
}

void RunBudget::Charge(lua_State* state, std::uint64_t steps)
{
    RunBudget* budget = Of(state);
    if (budget != nullptr && !budget->charge(steps))
    {
        RaiseSpent(state);
    }
}

int RunBudget::RaiseSpent(lua_State* state)
{
    // Every later instruction of the run fails too: the hook, called on each, raises again.
    lua_sethook(state, &CountSteps, LUA_MASKCOUNT, 1);
    const RunBudget* budget = Of(state);
    char message[64];
    if (budget != nullptr && budget->m_memory.refused)
    {
        std::snprintf(message, sizeof message, "memory budget of %zu bytes spent",
                      budget->m_memory.limitBytes);
    }
    else
    {
        // Lua's own formatter writes integers as numbers ("2e+07").
        std::snprintf(message, sizeof message, "instruction budget of %llu spent",
                      static_cast<unsigned long long>(STEPS));
    }
    // With the memory budget spent the message cannot be made: Lua raises its memory error.
    lua_pushstring(state, message);
    return lua_error(state);
}

void RunBudget::CountSteps(lua_State* state, lua_Debug*)
{
    RunBudget* budget = Of(state);
    if (budget == nullptr)
    {
        return;
    }
    if (!budget->charge(HOOK_INSTRUCTIONS))
    {
        RaiseSpent(state);
    }
}

int RunBudget::call(int argumentCount, int resultCount, Error& error)
{
    const bool outermost = lua_gethook(m_state) == nullptr;
    if (outermost)
    {
        m_charged = 0;
        m_takenAtStart = m_memory.takenBytes;
        m_memory.refused = false;
        m_running = true;
        lua_sethook(m_state, &CountSteps, LUA_MASKCOUNT, HOOK_INSTRUCTIONS);
    }
    const int status = lua_pcall(m_state, argumentCount, resultCount, 0);
    error.setError(m_state, status);
    if (!outermost)
    {
        return status;
    }
    lua_sethook(m_state, nullptr, 0, 0);
    m_running = false;
    const bool memorySpent = m_memory.refused;
    m_memory.refused = false;
    if (memorySpent && status != 0)
    {
        char message[64];
        std::snprintf(message, sizeof message, "memory budget of %zu bytes spent",
                      m_memory.limitBytes);
        error.set(LUA_ERRMEM, message);
        // What the run built is garbage now; the next run starts with the state's own bytes. The
        // collection may allocate, and so runs protected.
        static_cast<void>(lua_cpcall(m_state, &CollectAll, nullptr));
    }
    return status;
}

}  // namespace sfc::script::lua
