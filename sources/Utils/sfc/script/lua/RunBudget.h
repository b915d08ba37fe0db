#pragma once

#include "Utils/memory/AllocationHooks.h"
#include "Utils/sfc/script/lua/Calls.h"

#include <cstdint>

struct lua_Debug;
struct lua_State;

namespace sfc::script::lua
{

/// The work one run of a Lua state may do (a chunk, or a call from the game, with every call it
/// makes), counted in steps of about one instruction's cost: the instructions, the bytes the
/// state's allocator copies, and what the library functions report of their own work (pattern
/// matching, compiling, loops in the string and table functions). Once a run has spent its steps
/// or its memory budget, every later instruction fails, so a script's own pcall cannot catch the
/// error and go on. One per state, attached to it for the state's life. Main thread only.
class RunBudget
{
public:
    /// The steps of one run: far more than any script of the bundle needs, about a second at
    /// most.
    static constexpr std::uint64_t STEPS = 20000000;
    /// The bytes copied that cost one step.
    static constexpr std::uint64_t BYTES_PER_STEP = 64;

    /// Attaches the budget to state (null: none), whose allocator counts in memory; memory
    /// outlives the budget, and the state is not used once the budget's owner closes it.
    RunBudget(lua_State* state, LuaMemoryBudget& memory);
    RunBudget(const RunBudget&) = delete;
    RunBudget& operator=(const RunBudget&) = delete;

    /// The budget of state's run, or null for a state without one (not owned).
    static RunBudget* Of(lua_State* state);

    /// Runs the function and argumentCount arguments on the stack under the budget (a call made
    /// from inside a run stays under that run's budget) and sets error from Lua's status; a run
    /// stopped by the memory budget says so, and its garbage is collected. Lua's status.
    int call(int argumentCount, int resultCount, Error& error);

    /// Charges steps of a library function's work to the run; false when the run has now spent
    /// its budget (the caller then raises RaiseSpent). Outside a run nothing is charged.
    [[nodiscard]] bool charge(std::uint64_t steps);
    /// The steps left to the run; STEPS outside a run.
    std::uint64_t stepsLeft() const;

    /// Charges steps to the run of state, raising the budget's error in state when it is spent;
    /// a state without a budget is not charged. Only from a C function Lua called.
    static void Charge(lua_State* state, std::uint64_t steps);
    /// Raises the spent budget's error in state, making every later instruction fail too; does
    /// not return. Only from a C function Lua called, or from a hook.
    static int RaiseSpent(lua_State* state);

private:
    std::uint64_t spentSteps() const;
    bool isSpent() const { return m_memory.refused || spentSteps() >= STEPS; }
    static void CountSteps(lua_State* state, lua_Debug* debug);

    lua_State* m_state;
    LuaMemoryBudget& m_memory;
    /// The instructions and library work of the run so far.
    std::uint64_t m_charged = 0;
    /// The allocator's taken bytes when the run began.
    std::uint64_t m_takenAtStart = 0;
    /// A run is under way; outside one, nothing is charged.
    bool m_running = false;
};

}  // namespace sfc::script::lua
