// One frame of a running menu-sized movie (fixtures/make_menu_movie.py: 40 labelled button
// clips, 52 shapes, a 30-frame main timeline) as the game runs it: the root advances by one
// frame's time and displays, without a renderer, so nothing is drawn.
#include "quire/root.h"

#include "QuireTestPaths.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

void BM_AdvanceAndDisplayMenuMovie(benchmark::State& state)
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
    const float frameTime = movieRoot->get_frame_time();
    long frames = 0;
    for (auto _ : state)
    {
        movieRoot->advance(frameTime);
        movieRoot->display();
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["heap_objects"] = static_cast<double>(owner->get_heap_size());
    movieRoot = nullptr;
    owner->clear_unused_instances();
    owner->clear_heap();
}
BENCHMARK(BM_AdvanceAndDisplayMenuMovie)->Unit(benchmark::kMicrosecond);

}  // namespace
