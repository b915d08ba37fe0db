// Writing a 64 KiB save through the job queue: the frames it takes and the time each costs,
// the last one (sync, backup, rename, folder sync) counted apart.
#include "Utils/Savegame.h"

#include "support/SaveFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{

constexpr std::uint32_t SAVE_BYTES = 64u << 10;
/// The count word and one section header.
constexpr std::uint32_t OVERHEAD_BYTES = 12;

void BM_Write64KiBSave(benchmark::State& state)
{
    testing_support::SaveFolder folder;
    testing_support::SectionDouble data{testing_support::patternBytes(SAVE_BYTES - OVERHEAD_BYTES)};
    Savegame save("tr2_001.savegame", false);
    save.load("DATA", nullptr, &testing_support::SectionDouble::Save, &data);
    using Clock = std::chrono::steady_clock;
    double saveAllMs = 0;
    double blockFramesMs = 0;
    double worstBlockFrameMs = 0;
    double lastFrameMs = 0;
    std::int64_t frames = 0;
    std::int64_t saves = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        save.saveAll();
        Clock::time_point before = Clock::now();
        saveAllMs += std::chrono::duration<double, std::milli>(before - start).count();
        double frameMs = 0;
        while (Savegame::UpdateJobs() != 0)
        {
            const Clock::time_point after = Clock::now();
            if (frameMs != 0)
            {
                blockFramesMs += frameMs;
                worstBlockFrameMs = std::max(worstBlockFrameMs, frameMs);
            }
            frameMs = std::chrono::duration<double, std::milli>(after - before).count();
            before = after;
            ++frames;
        }
        lastFrameMs += frameMs;
        ++saves;
    }
    const double blockFrames = static_cast<double>(frames - saves);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(saves);
    state.counters["saveAll_ms"] = saveAllMs / static_cast<double>(saves);
    state.counters["block_frame_ms"] = blockFramesMs / blockFrames;
    state.counters["worst_block_frame_ms"] = worstBlockFrameMs;
    state.counters["last_frame_ms"] = lastFrameMs / static_cast<double>(saves);
}
BENCHMARK(BM_Write64KiBSave)->Unit(benchmark::kMillisecond);

}  // namespace
