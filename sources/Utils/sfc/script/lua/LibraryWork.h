#pragma once

struct lua_State;

namespace sfc::script::lua
{

/// Replaces the string library's functions (its table on the stack top) whose work no
/// instruction counts with ones that charge it to the run's budget (RunBudget): the pattern
/// functions (StringPatterns), string.rep and the functions that build strings. Main thread
/// only.
void ChargeStringWork(lua_State* state);

/// The same for the table library (its table on the stack top): table.insert, table.remove,
/// table.sort, table.concat and table.maxn charge the elements they may walk (table.concat the
/// bytes it builds too).
void ChargeTableWork(lua_State* state);

/// The same for the base library's collectgarbage (in the globals), which charges the heap it
/// walks.
void ChargeBaseWork(lua_State* state);

}  // namespace sfc::script::lua
