// Load time of a menu-sized movie: 40 labelled button clips, 12 lossless bitmaps, 2 native
// images and a 30-frame main timeline, compressed; no renderer, so bitmaps are decoded and
// dropped.
#include "quire/movie_def_impl.h"

#include "QuireTestPaths.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

void BM_LoadMenuMovie(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes =
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf");
    if (bytes.empty())
    {
        state.SkipWithError("menu_movie.swf is missing");
        return;
    }
    for (auto _ : state)
    {
        quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
        movie->read(quire_test::MakeMemoryFile(bytes).release());
        benchmark::DoNotOptimize(movie->get_frame_count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadMenuMovie)->Unit(benchmark::kMillisecond);

}  // namespace
