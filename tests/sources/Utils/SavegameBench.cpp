// Writing a 64 KiB save through the job queue: the frames it takes and the time each costs,
// the last one (sync, backup, rename, folder sync) counted apart.
#include "Utils/Savegame.h"

#include "support/SaveFolder.h"
#include "support/SaveFrameTimer.h"

#include <benchmark/benchmark.h>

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
    testing_support::SaveFrameTimer timer;
    for (auto _ : state)
    {
        timer.Time([&save] { save.saveAll(); });
    }
    timer.Report(state);
}
BENCHMARK(BM_Write64KiBSave)->Unit(benchmark::kMillisecond);

}  // namespace
