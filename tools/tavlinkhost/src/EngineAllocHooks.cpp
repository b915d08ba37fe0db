// The engine's allocation hooks for the portal test host: the plain system heap.
#include "ferrix/memory/allocHooks.h"

#include <cstdio>
#include <cstdlib>
#include <new>

void* FerrixAlloc(std::size_t size, ferrix::memory::E_MEMORY_HINT)
{
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr)
    {
        std::fprintf(stderr, "portal host: out of memory (%zu bytes)\n", size);
        std::abort();
    }
    return block;
}

void FerrixFree(void* ptr)
{
    ::operator delete(ptr);
}
