// Mixer speed against voice count. The "realtime" counter is seconds of audio mixed per second
// of run time: above 1 the mix keeps up with the output.
#include "zell/DriverCallbackInterface.h"

#include "support/TestCallbackDriver.h"
#include "zell/DriverCallbackSourceInterface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int BLOCK_FRAMES = 512;
constexpr int MIXER_RATE_HZ = 32000;

void MixVoices(benchmark::State& state, int channels, int rateHz)
{
    zell_test::TestCallbackDriver driver;
    const int voices = static_cast<int>(state.range(0));
    // Enough frames for a block at any step, so one upload per block and voice keeps it fed.
    std::vector<short> data(static_cast<std::size_t>(channels * BLOCK_FRAMES * 2));
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<short>((i * 2654435761u) >> 20);
    }
    std::vector<zell::DriverSourceInterface*> sources;
    for (int v = 0; v < voices; ++v)
    {
        zell::DriverSourceInterface* source = driver.Create(channels, rateHz);
        source->SetGain(0.05f);
        source->Play();
        sources.push_back(source);
    }
    std::vector<short> out(2 * BLOCK_FRAMES);
    for (auto _ : state)
    {
        for (zell::DriverSourceInterface* source : sources)
        {
            while (source->NeedData())
            {
                source->UploadData(data.data(), static_cast<int>(data.size() * 2));
            }
        }
        driver._FillBuffer(out.data(), BLOCK_FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BLOCK_FRAMES / MIXER_RATE_HZ,
                           benchmark::Counter::kIsRate);
}

void BM_MixDirectStereo(benchmark::State& state)
{
    MixVoices(state, 2, 32000);
}

void BM_MixInterpolatedMono(benchmark::State& state)
{
    MixVoices(state, 1, 22050);
}

BENCHMARK(BM_MixDirectStereo)->Arg(1)->Arg(8)->Arg(32)->Arg(64);
BENCHMARK(BM_MixInterpolatedMono)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

}  // namespace
