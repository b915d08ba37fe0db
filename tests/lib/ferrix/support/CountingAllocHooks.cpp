// Engine allocation hooks for test binaries: the system heap, with counters so that tests can
// see which engine paths go through the hooks.
#include "support/CountingAllocHooks.h"

#include "ferrix/memory/allocHooks.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace testing_support
{
namespace
{

AllocCounters s_counters;

}  // namespace

const AllocCounters& allocCounters()
{
    return s_counters;
}

}  // namespace testing_support

void* FerrixAlloc(std::size_t size, ferrix::memory::E_MEMORY_HINT)
{
    void* ptr = ::operator new(size, std::nothrow);
    if (ptr == nullptr)
    {
        std::fprintf(stderr, "FerrixAlloc: out of memory (%zu bytes)\n", size);
        std::abort();
    }
    ++testing_support::s_counters.allocations;
    testing_support::s_counters.bytes += size;
    return ptr;
}

void FerrixFree(void* ptr)
{
    if (ptr != nullptr)
    {
        ++testing_support::s_counters.releases;
    }
    ::operator delete(ptr);
}
