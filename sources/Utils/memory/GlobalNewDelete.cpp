// The game's global new and delete. Every plain new of the game, of its standard containers and
// of the libraries it carries takes its block from CustomAlloc and gives it back through
// CustomFree, so all hooks and the global forms share the one system heap: an engine object made
// with the hinted new (FerrixAlloc) is destroyed with the plain delete, a record array made with
// the hinted new[] goes back through CustomFree, and each pair is a malloc and a free. Allocation
// failure stops the program in CustomAlloc (no exceptions); the nothrow forms answer null instead.
// The aligned forms are not replaced: they keep the runtime's own pair.
#include "Utils/memory/CustomAlloc.h"
#include "Utils/memory/HeapBlock.h"

#include <new>

void* operator new(std::size_t size)
{
    return CustomAlloc(size);
}

void* operator new[](std::size_t size)
{
    return CustomAlloc(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return TakeHeapBlockOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return TakeHeapBlockOrNull(size);
}

void operator delete(void* ptr) noexcept
{
    CustomFree(ptr);
}

void operator delete[](void* ptr) noexcept
{
    CustomFree(ptr);
}

void operator delete(void* ptr, std::size_t) noexcept
{
    CustomFree(ptr);
}

void operator delete[](void* ptr, std::size_t) noexcept
{
    CustomFree(ptr);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    CustomFree(ptr);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    CustomFree(ptr);
}
