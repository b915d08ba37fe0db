// The engine's allocation hooks. Engine objects made with the hinted new are destroyed with the
// plain global delete, so the hooks take their memory from the global new's heap.
#include "ferrix/memory/allocHooks.h"

#include <cstdio>
#include <cstdlib>
#include <new>

void* FerrixAlloc(std::size_t size, ferrix::memory::E_MEMORY_HINT)
{
    void* ptr = ::operator new(size, std::nothrow);
    if (ptr == nullptr)
    {
        // Most engine callers do not check for null: stop here rather than crash later.
        std::fprintf(stderr, "FerrixAlloc: out of memory allocating %zu bytes\n", size);
        std::abort();
    }
    return ptr;
}

void FerrixFree(void* ptr)
{
    ::operator delete(ptr);
}
