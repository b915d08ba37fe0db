#include "Utils/memory/HeapBlock.h"

#include "Utils/Assert.h"

#include <cstdio>
#include <cstdlib>

void* TakeHeapBlockOrNull(std::size_t size)
{
    // malloc(0) may legally answer null; every hook promises a distinct block instead.
    void* ptr = std::malloc(size != 0 ? size : 1);
    ASSERT(ptr);
    return ptr;
}

void* TakeHeapBlock(std::size_t size, const char* hookName)
{
    void* ptr = TakeHeapBlockOrNull(size);
    if (ptr == nullptr)
    {
        std::fprintf(stderr, "%s: out of memory allocating %zu bytes\n", hookName, size);
        std::abort();
    }
    return ptr;
}

void ReleaseHeapBlock(void* ptr)
{
    std::free(ptr);
}
