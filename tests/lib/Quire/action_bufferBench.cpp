// The interpreter loop and calls from scripts into native functions; the counting loops beside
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
/// the loop leaves its count in register 0.
void RunCountingLoop(benchmark::State& state, const char* hex, int actionsPerTurn)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    quire::as_environment env(owner.get());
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
