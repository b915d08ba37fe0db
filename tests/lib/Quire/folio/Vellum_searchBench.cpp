// Find by instance path on a movie of 1,110 clips (fixtures/search_movie.json: ten menus of ten
// panels of ten buttons), breadth first through the display lists and through the search index.
// The paths name the last button of the last panel of the last menu, which the breadth-first
// search reaches last, and one in the middle.
#include "QuireTestPaths.h"
#include "folio/Vellum.h"

#include "Game/Menus/MenuFileSystem.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr const char* PATHS[] = {"menu_9.panel_9.btn_9", "menu_4.panel_5.btn_6"};

/// The search movie loaded into a facade, for the length of one benchmark.
struct SearchMovie
{
    SearchMovie()
    {
        (void)MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR);
        (void)Vellum::Initialize(Vellum::InitializationParameters{});
        loaded = movie.Load("search_movie.swf", nullptr);
        if (loaded)
        {
            movie.Update(34, false);
        }
    }
    ~SearchMovie()
    {
        movie.Unload();
        Vellum::Finalize();
    }
    Vellum movie;
    bool loaded = false;
};

void BM_FindByPath(benchmark::State& state)
{
    SearchMovie search;
    const char* path = PATHS[state.range(0)];
    if (!search.loaded || search.movie.Find(path) == nullptr)
    {
        state.SkipWithError("search_movie.swf is missing or damaged");
        return;
    }
    state.counters["clips"] = static_cast<double>(
        search.movie.FindCharacters(search.movie.GetFlashRoot(), nullptr, 0).size());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(search.movie.Find(path));
    }
}
BENCHMARK(BM_FindByPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FindThroughIndex(benchmark::State& state)
{
    SearchMovie search;
    const char* path = PATHS[state.range(0)];
    if (!search.loaded)
    {
        state.SkipWithError("search_movie.swf is missing or damaged");
        return;
    }
    const Vellum::SearchIndex& index = search.movie.GetSearchIndex();
    if (index.Find(path) != search.movie.Find(path))
    {
        state.SkipWithError("the index and the breadth-first search disagree");
        return;
    }
    state.counters["indexed"] = static_cast<double>(index.GetEntryCount());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(index.Find(path));
    }
}
BENCHMARK(BM_FindThroughIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildSearchIndex(benchmark::State& state)
{
    SearchMovie search;
    if (!search.loaded)
    {
        state.SkipWithError("search_movie.swf is missing or damaged");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&search.movie.GetSearchIndex());
    }
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
