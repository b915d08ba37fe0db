// The interpreter loop and calls from scripts into native functions.
#include "quire/action_buffer.h"

#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "support/ActionBlocks.h"

#include <benchmark/benchmark.h>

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

void Nothing(const quire::fn_call& call)
{
    if (call.result != nullptr)
    {
        *call.result = call.arg(0);
    }
}

void BM_InterpreterLoopActions(benchmark::State& state)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    quire::as_environment env(owner.get());
    const quire::action_buffer actions = quire_test::ActionsFromHex(COUNTING_LOOP);
    for (auto _ : state)
    {
        actions.execute(&env);
    }
    if (env.get_global_register(0).to_number() != LOOP_COUNT)
    {
        state.SkipWithError("the loop did not count to its end");
    }
    state.SetItemsProcessed(state.iterations() * LOOP_COUNT * ACTIONS_PER_TURN);
}
BENCHMARK(BM_InterpreterLoopActions);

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
