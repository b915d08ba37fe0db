#include "support/HeapPeak.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace testing_support::heap
{
namespace
{

std::atomic<std::size_t> s_live{0};
std::atomic<std::size_t> s_peak{0};

void* counted(void* block)
{
    if (block == nullptr)
    {
        std::fputs("heap accounting: out of memory\n", stderr);
        std::abort();
    }
    const std::size_t live = s_live += malloc_usable_size(block);
    std::size_t peak = s_peak.load(std::memory_order_relaxed);
    while (live > peak && !s_peak.compare_exchange_weak(peak, live))
    {
    }
    return block;
}

}  // namespace

std::size_t liveBytes()
{
    return s_live;
}

std::size_t peakBytes()
{
    return s_peak;
}

void resetPeak()
{
    s_peak = s_live.load();
}

void* allocate(std::size_t size)
{
    return counted(std::malloc(size == 0 ? 1 : size));
}

void release(void* block)
{
    if (block != nullptr)
    {
        s_live -= malloc_usable_size(block);
        std::free(block);
    }
}

}  // namespace testing_support::heap

namespace heap = testing_support::heap;

void* operator new(std::size_t size)
{
    return heap::allocate(size);
}

void* operator new[](std::size_t size)
{
    return heap::allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return heap::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return heap::allocate(size);
}

void operator delete(void* block) noexcept
{
    heap::release(block);
}

void operator delete[](void* block) noexcept
{
    heap::release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    heap::release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    heap::release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    heap::release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    heap::release(block);
}
