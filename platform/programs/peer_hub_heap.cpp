// The allocator the networking library draws on, for the peer hub: the system heap.
#include "Netlink/allocHooks.h"

#include <cstdlib>

enum MemoryHintState : int
{
};

void* CustomAlloc(std::size_t size)
{
    return std::malloc(size == 0 ? 1 : size);
}

void CustomFree(void* ptr)
{
    std::free(ptr);
}

void* operator new(std::size_t size, MemoryHintState /*hint*/)
{
    return CustomAlloc(size);
}

void* operator new[](std::size_t size, MemoryHintState /*hint*/)
{
    return CustomAlloc(size);
}

void operator delete(void* ptr, MemoryHintState /*hint*/) noexcept
{
    CustomFree(ptr);
}

void operator delete[](void* ptr, MemoryHintState /*hint*/) noexcept
{
    CustomFree(ptr);
}
