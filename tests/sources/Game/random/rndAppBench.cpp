// Generation of the sample bundle's random crypt over 1,000 seeds: the slowest seed's time and
// attempts size the generator's search budget.
#include "Game/random/rndApp.h"

#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{

constexpr std::uint32_t SEEDS = 1000;

void BM_RandomCryptWorstSeed(benchmark::State& state)
{
    rnd::RandomGenerator generator(&OpenBundleFile);
    if (!generator.LoadRuleFile("rnd_crypt.xml"))
    {
        state.SkipWithError("the sample bundle's rule file does not load");
        return;
    }
    double worstUs = 0.0;
    std::uint32_t worstAttempts = 0;
    std::uint32_t failures = 0;
    for (auto _ : state)
    {
        for (std::uint32_t seed = 0; seed < SEEDS; ++seed)
        {
            const auto start = std::chrono::steady_clock::now();
            const bool grown = generator.Generate(seed);
            const std::chrono::duration<double, std::micro> spent =
                std::chrono::steady_clock::now() - start;
            worstUs = std::max(worstUs, spent.count());
            worstAttempts = std::max(worstAttempts, generator.AttemptsMade());
            failures += grown ? 0 : 1;
        }
    }
    state.counters["worst_seed_us"] = worstUs;
    state.counters["worst_seed_attempts"] = worstAttempts;
    state.counters["failed_seeds"] = failures;
}
BENCHMARK(BM_RandomCryptWorstSeed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
