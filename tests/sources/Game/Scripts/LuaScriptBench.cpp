// Lua call round trips for a frame of 50 scripts (one argument in, one result out, through the
// redirection lookup and the pooled value lists), and a script's load from the file cache
// against a load that reads the bundle's file again.
#include "Game/Scripts/LuaScript.h"

#include "Core/Application/Application.h"
#include "Game/Scripts/LuaManager.h"
#include "GameTestPaths.h"
#include "Utils/Singleton.h"
#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int SCRIPTS_PER_FRAME = 50;
constexpr const char* LEVEL_FOLDER = "data/scripts/";
constexpr const char* LEVEL_FILE = "level/combat_formulas";

void BM_CallRoundTripsOfFiftyScripts(benchmark::State& state)
{
    const BundleLuaFiles bundle;
    std::vector<std::unique_ptr<LuaScript>> scripts;
    for (int i = 0; i < SCRIPTS_PER_FRAME; ++i)
    {
        auto& script = scripts.emplace_back(std::make_unique<LuaScript>(false));
        script->SetFolder(LEVEL_FOLDER);
        if (!script->Load(LEVEL_FILE))
        {
            state.SkipWithError("the level's Lua file does not load");
            return;
        }
    }
    sfc::script::lua::Arguments arguments;
    arguments.add().setString("frame");
    sfc::script::lua::ReturnValues results;
    for (auto _ : state)
    {
        for (auto& script : scripts)
        {
            script->Call("GetInt", arguments, results);
            benchmark::DoNotOptimize(results.size());
        }
    }
    state.counters["calls/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * SCRIPTS_PER_FRAME, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CallRoundTripsOfFiftyScripts);

/// A new script loading the level file, from the cache (cached) or read again (flushed).
void BM_LoadLevelFile(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    BundleLuaFiles bundle;
    for (auto _ : state)
    {
        if (!cached)
        {
            bundle.files.FlushBufferedFiles();
        }
        LuaScript script(false);
        script.SetFolder(LEVEL_FOLDER);
        benchmark::DoNotOptimize(script.Load(LEVEL_FILE));
    }
}
BENCHMARK(BM_LoadLevelFile)->ArgName("cached")->Arg(1)->Arg(0);

}  // namespace
