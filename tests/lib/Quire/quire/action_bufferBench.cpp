// The interpreter loop and calls from scripts into native functions; the counting loops (in
// registers, in named variables, through a script function, through an object's member) beside
// the same loops in the float Lua 5.1 build the game scripts with.
#include "quire/action_buffer.h"

#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "support/ActionBlocks.h"

#include <benchmark/benchmark.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>
#include <string>

namespace
{

constexpr int LOOP_COUNT = 10000;
constexpr int ACTIONS_PER_TURN = 9;
constexpr int CALLS_PER_BLOCK = 100;

/// Register 0 counts to 10000: push, less2, not, if, push, increment, store, pop, jump a turn.
const char* const COUNTING_LOOP =
    "96 05 00 07 00 00 00 00 87 01 00 00 17 "
    "96 07 00 04 00 07 10 27 00 00 48 12 9D 02 00 10 00 "
    "96 02 00 04 00 50 87 01 00 00 17 99 02 00 DF FF";

/// The variable i counts to 10000 by name: push, get, push, less2, not, if, push, push, get,
/// increment, set, jump a turn; then i goes to register 0.
const char* const NAMED_COUNTING_LOOP =
    "96 08 00 00 69 00 07 00 00 00 00 1D "
    "96 03 00 00 69 00 1C 96 05 00 07 10 27 00 00 48 12 9D 02 00 14 00 "
    "96 03 00 00 69 00 96 03 00 00 69 00 1C 50 1D 99 02 00 D6 FF "
    "96 03 00 00 69 00 1C 87 01 00 00 17";
constexpr int NAMED_ACTIONS_PER_TURN = 12;

/// Register 0 counts to 10000 through f(x) = x + 1, a function of one register argument that the
/// target holds, called by name each turn: push, less2, not, if, push, call (push, add2, return
/// in f), store, pop, jump a turn.
const char* const CALLING_LOOP =
    "8E 0C 00 66 00 01 00 02 2A 00 01 78 00 0C 00 96 07 00 04 01 07 01 00 00 00 47 3E "
    "96 05 00 07 00 00 00 00 87 01 00 00 17 "
    "96 07 00 04 00 07 10 27 00 00 48 12 9D 02 00 18 00 "
    "96 0A 00 04 00 07 01 00 00 00 00 66 00 3D 87 01 00 00 17 99 02 00 D7 FF";
constexpr int CALLING_ACTIONS_PER_TURN = 12;

/// The member n of an object in register 1 counts to 10000: push, get member, push, less2, not,
/// if, push, get member, increment, set member, jump a turn; then n goes to register 0.
const char* const MEMBER_COUNTING_LOOP =
    "96 0D 00 00 6E 00 07 00 00 00 00 07 01 00 00 00 43 87 01 00 01 17 "
    "96 05 00 04 01 00 6E 00 4E 96 05 00 07 10 27 00 00 48 12 9D 02 00 15 00 "
    "96 0A 00 04 01 00 6E 00 04 01 00 6E 00 4E 50 4F 99 02 00 D3 FF "
    "96 05 00 04 01 00 6E 00 4E 87 01 00 00 17";
constexpr int MEMBER_ACTIONS_PER_TURN = 11;

void Nothing(const quire::fn_call& call)
{
    if (call.result != nullptr)
    {
        *call.result = call.arg(0);
    }
}

/// The time of one turn of a counting loop, the column that sets a loop beside Lua's.
void ReportTurns(benchmark::State& state)
{
    state.counters["turn"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * LOOP_COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// A counting loop of actionsPerTurn actions a turn run by the interpreter (items are actions);
/// the loop leaves its count in register 0. With a target, a plain object, named definitions
/// are stored on it; without one, named variables are locals.
void RunCountingLoop(benchmark::State& state, const char* hex, int actionsPerTurn,
                     bool withTarget = false)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::as_object> target(new quire::as_object(owner.get()));
    quire::as_environment env(owner.get());
    if (withTarget)
    {
        env.set_target(target.get());
    }
    const quire::action_buffer actions = quire_test::ActionsFromHex(hex);
    for (auto _ : state)
    {
        actions.execute(&env);
    }
    if (env.get_global_register(0).to_number() != LOOP_COUNT)
    {
        state.SkipWithError("the loop did not count to its end");
    }
    state.SetItemsProcessed(state.iterations() * LOOP_COUNT * actionsPerTurn);
    ReportTurns(state);
}

/// The same count in Lua.
void RunLuaCountingLoop(benchmark::State& state, const char* chunk)
{
    const std::unique_ptr<lua_State, void (*)(lua_State*)> lua(luaL_newstate(), lua_close);
    if (!lua || luaL_loadstring(lua.get(), chunk) != 0)
    {
        state.SkipWithError("the chunk did not load");
        return;
    }
    double count = 0;
    for (auto _ : state)
    {
        lua_pushvalue(lua.get(), -1);
        lua_call(lua.get(), 0, 1);
        count = lua_tonumber(lua.get(), -1);
        lua_pop(lua.get(), 1);
    }
    if (count != LOOP_COUNT)
    {
        state.SkipWithError("the loop did not count to its end");
    }
    ReportTurns(state);
}

void BM_InterpreterLoopActions(benchmark::State& state)
{
    RunCountingLoop(state, COUNTING_LOOP, ACTIONS_PER_TURN);
}
BENCHMARK(BM_InterpreterLoopActions);

void BM_CountingLoopInLuaLocals(benchmark::State& state)
{
    RunLuaCountingLoop(state, "local i = 0 while i < 10000 do i = i + 1 end return i");
}
BENCHMARK(BM_CountingLoopInLuaLocals);

void BM_CountingLoopInNamedVariables(benchmark::State& state)
{
    RunCountingLoop(state, NAMED_COUNTING_LOOP, NAMED_ACTIONS_PER_TURN);
}
BENCHMARK(BM_CountingLoopInNamedVariables);

void BM_CountingLoopInLuaGlobals(benchmark::State& state)
{
    RunLuaCountingLoop(state, "i = 0 while i < 10000 do i = i + 1 end return i");
}
BENCHMARK(BM_CountingLoopInLuaGlobals);

void BM_CountingLoopThroughCalls(benchmark::State& state)
{
    RunCountingLoop(state, CALLING_LOOP, CALLING_ACTIONS_PER_TURN, true);
}
BENCHMARK(BM_CountingLoopThroughCalls);

void BM_CountingLoopThroughLuaCalls(benchmark::State& state)
{
    RunLuaCountingLoop(
        state,
        "function f(x) return x + 1 end local i = 0 while i < 10000 do i = f(i) end return i");
}
BENCHMARK(BM_CountingLoopThroughLuaCalls);

void BM_CountingLoopInMembers(benchmark::State& state)
{
    RunCountingLoop(state, MEMBER_COUNTING_LOOP, MEMBER_ACTIONS_PER_TURN);
}
BENCHMARK(BM_CountingLoopInMembers);

void BM_CountingLoopInLuaMembers(benchmark::State& state)
{
    RunLuaCountingLoop(state,
                       "local o = {n = 0} while o.n < 10000 do o.n = o.n + 1 end return o.n");
}
BENCHMARK(BM_CountingLoopInLuaMembers);

void BM_NativeCallsFromScript(benchmark::State& state)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    quire::as_value native;
    native.set_as_c_function(Nothing);
    owner->get_global()->set_member(quire::qu_stringi("n"), native);
    quire::as_environment env(owner.get());
    std::string hex;
    for (int i = 0; i < CALLS_PER_BLOCK; ++i)
    {
        hex += "96 08 00 07 00 00 00 00 00 6E 00 3D 17 ";  // n(); the result dropped
    }
    const quire::action_buffer actions = quire_test::ActionsFromHex(hex);
    for (auto _ : state)
    {
        actions.execute(&env);
    }
    state.SetItemsProcessed(state.iterations() * CALLS_PER_BLOCK);
}
BENCHMARK(BM_NativeCallsFromScript);

}  // namespace
