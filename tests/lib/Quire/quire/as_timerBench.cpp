// One frame of the menu-sized movie with 100 interval timers that are all due every frame,
// each calling a native: the cost the timers add to the root's advance.
#include "quire/as_timer.h"

#include "QuireTestPaths.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int TIMERS = 100;

long s_calls = 0;

void Count(const quire::fn_call&)
{
    ++s_calls;
}

void BM_HundredIntervalsPerFrame(benchmark::State& state)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf"))
                    .release());
    quire::smart_ptr<quire::root> movieRoot(movie->create_instance());
    if (!movieRoot)
    {
        state.SkipWithError("menu_movie.swf is missing or damaged");
        return;
    }
    owner->set_root(movieRoot.get());
    const float frameTime = movieRoot->get_frame_time();
    quire::as_value count;
    count.set_as_c_function(Count);
    quire::as_environment env(owner.get());
    for (int i = 0; i < TIMERS; ++i)
    {
        env.push(quire::as_value(static_cast<double>(frameTime) * 1000.0 * 0.5));
        env.push(count);
        quire::as_value timer;
        quire::as_global_setinterval(
            quire::fn_call(&timer, quire::as_value(), &env, 2, env.get_top_index(), "setInterval"));
        env.drop(2);
        if (!timer.is_object() || timer.to_object() == nullptr)
        {
            state.SkipWithError("setInterval made no timer");
            return;
        }
    }
    s_calls = 0;
    long frames = 0;
    for (auto _ : state)
    {
        movieRoot->advance(frameTime);
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["timer_calls_per_frame"] =
        frames > 0 ? static_cast<double>(s_calls) / static_cast<double>(frames) : 0.0;
    state.counters["timer_calls"] =
        benchmark::Counter(static_cast<double>(s_calls), benchmark::Counter::kIsRate);
    movieRoot = nullptr;
    owner->clear_unused_instances();
    owner->clear_heap();
}
BENCHMARK(BM_HundredIntervalsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
