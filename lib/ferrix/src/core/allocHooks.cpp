#include "ferrix/memory/allocHooks.h"

void* operator new(std::size_t size, ferrix::memory::E_MEMORY_HINT hint)
{
    return FerrixAlloc(size, hint);
}

void* operator new[](std::size_t size, ferrix::memory::E_MEMORY_HINT hint)
{
    return FerrixAlloc(size, hint);
}

// Only reached when a constructor of a hinted new fails part-way.
void operator delete(void* ptr, ferrix::memory::E_MEMORY_HINT) noexcept
{
    FerrixFree(ptr);
}

void operator delete[](void* ptr, ferrix::memory::E_MEMORY_HINT) noexcept
{
    FerrixFree(ptr);
}
