#pragma once

struct lua_State;

namespace sfc::script::lua
{

/// Replaces string.find, string.match, string.gmatch and string.gsub of state's string table (on
/// the stack top) with the same functions over PatternMatcher: each match's steps are charged to
/// the run's budget (RunBudget), so a backtracking pattern stops the script instead of freezing
/// it. Main thread only.
void ReplacePatternFunctions(lua_State* state);

}  // namespace sfc::script::lua
