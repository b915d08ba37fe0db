#include "ferrix/collada/CAnimationStreamingManager.h"

#include "FerrixTestPaths.h"
#include "ferrix/collada/CResFileManager.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace ferrix;
using namespace ferrix::collada;

namespace
{

/// One block lookup per iteration while the two clips of the streamed crate loop in 16 ms
/// frames, switching clip every lap; reports reads from storage and the share of lookups
/// served from memory, with and without the game's cache.
void BM_StreamingLoopedClips(benchmark::State& state)
{
    CResFileManager* files = new CResFileManager(nullptr);
    {
        CAnimationStreamingManager streaming;
        files->setAnimationStreamingManager(&streaming);
        streaming.setMaximumCacheSize(static_cast<core::s32>(state.range(0)));
        const std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/animated_streamed.bdae";
        CColladaDatabase database(path.c_str(), &CColladaDatabase::DefaultFactory);
        SAnimationBlockHold block;
        int clip = 0;
        core::s32 time = 0;
        core::u64 lookups = 0;
        for (auto _ : state)
        {
            const SAnimationClip* current = database.getAnimationClip(clip);
            if (time > current->End - current->Start)
            {
                time = 0;
                clip = 1 - clip;
                current = database.getAnimationClip(clip);
            }
            streaming.getAnimationBlock({database, current, current->Start + time}, block);
            benchmark::DoNotOptimize(block.Current.get());
            time += 16;
            ++lookups;
        }
        block = {};
        state.counters["reads"] = streaming.getReadCount();
        state.counters["hit_rate"] =
            1.0 - static_cast<double>(streaming.getReadCount()) / static_cast<double>(lookups);
        files->setAnimationStreamingManager(nullptr);
    }
    files->drop();
}

}  // namespace

BENCHMARK(BM_StreamingLoopedClips)->Arg(0)->Arg(512000);
