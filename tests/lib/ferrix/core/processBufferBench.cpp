#include "ferrix/core/processBuffer.h"

#include "ferrix/initSteps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// A frame's worth of short-lived work buffers, released in reverse order.
void BM_ProcessBufferAllocRelease(benchmark::State& state)
{
    ferrix::init();
    void* blocks[8];
    for (auto _ : state)
    {
        for (int i = 0; i < 8; ++i)
        {
            blocks[i] = ferrix::core::allocProcessBuffer(64 + i * 96);
        }
        for (int i = 7; i >= 0; --i)
        {
            ferrix::core::releaseProcessBuffer(blocks[i]);
        }
        benchmark::DoNotOptimize(blocks);
    }
    ferrix::exit();
}
BENCHMARK(BM_ProcessBufferAllocRelease);

void BM_MallocFree(benchmark::State& state)
{
    void* blocks[8];
    for (auto _ : state)
    {
        for (int i = 0; i < 8; ++i)
        {
            blocks[i] = std::malloc(64 + i * 96);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 7; i >= 0; --i)
        {
            std::free(blocks[i]);
        }
    }
}
BENCHMARK(BM_MallocFree);

}  // namespace
