// Sound engine allocation hooks for test binaries: the system heap, with a count of the blocks
// still out so that tests can see every engine block returned, and of the bytes held.
#include "support/ZellAllocHooks.h"

#include "zell/allocHooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace zell_test
{
namespace
{

std::atomic<long> s_liveBlocks{0};
std::atomic<long> s_allocations{0};
std::atomic<long long> s_liveBytes{0};
std::atomic<long long> s_peakBytes{0};

void CountBytes(long long change)
{
    const long long now = s_liveBytes += change;
    long long peak = s_peakBytes.load();
    while (now > peak && !s_peakBytes.compare_exchange_weak(peak, now))
    {
    }
}

}  // namespace

long long zellPeakBytes()
{
    return s_peakBytes.load();
}

void resetZellPeakBytes()
{
    s_peakBytes = s_liveBytes.load();
}

long liveZellBlocks()
{
    return s_liveBlocks.load();
}

long zellAllocations()
{
    return s_allocations.load();
}

}  // namespace zell_test

void* ZellAlloc(std::size_t size)
{
    void* ptr = std::malloc(size != 0 ? size : 1);
    if (ptr == nullptr)
    {
        std::fprintf(stderr, "ZellAlloc: out of memory (%zu bytes)\n", size);
        std::abort();
    }
    ++zell_test::s_liveBlocks;
    ++zell_test::s_allocations;
    zell_test::CountBytes(static_cast<long long>(malloc_usable_size(ptr)));
    // New blocks hold a pattern, never zeros, so that playing unwritten memory shows.
    std::memset(ptr, 0x5B, size);
    return ptr;
}

void* ZellAlloc(std::size_t size, const char*, const char*, int)
{
    return ZellAlloc(size);
}

void* ZellAlloc(std::size_t size, zell::ZellMemHint)
{
    return ZellAlloc(size);
}

void ZellFree(void* ptr)
{
    if (ptr != nullptr)
    {
        --zell_test::s_liveBlocks;
        zell_test::CountBytes(-static_cast<long long>(malloc_usable_size(ptr)));
    }
    std::free(ptr);
}
