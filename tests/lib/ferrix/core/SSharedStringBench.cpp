#include "ferrix/core/SSharedString.h"

#include "ferrix/initSteps.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> makeNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        names.push_back("material.parameter." + std::to_string(i));
    }
    return names;
}

// Looking up texts that are already interned (the common case: a name asked for again).
void BM_InternExisting(benchmark::State& state)
{
    ferrix::init();
    const std::vector<std::string> names = makeNames(static_cast<int>(state.range(0)));
    std::vector<ferrix::core::SSharedString> held;
    for (const std::string& name : names)
    {
        held.emplace_back(name.c_str());
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        ferrix::core::SSharedString handle(names[i++ % names.size()].c_str());
        benchmark::DoNotOptimize(handle.get());
    }
    held.clear();
    ferrix::exit();
}
BENCHMARK(BM_InternExisting)->Arg(64)->Arg(4096);

// Interned names compare by identity; plain texts need a string comparison.
void BM_CompareInterned(benchmark::State& state)
{
    ferrix::init();
    {
        ferrix::core::SSharedString a("material.parameter.diffuseColour");
        ferrix::core::SSharedString b("material.parameter.diffuseColour");
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(a == b);
        }
    }
    ferrix::exit();
}
BENCHMARK(BM_CompareInterned);

void BM_CompareStrings(benchmark::State& state)
{
    const std::string a = "material.parameter.diffuseColour";
    const std::string b = "material.parameter.diffuseColour";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a == b);
    }
}
BENCHMARK(BM_CompareStrings);

}  // namespace
