#include "Utils/memory/CustomAlloc.h"

#include "Utils/memory/AllocationHooks.h"
#include "Utils/memory/HeapBlock.h"

void* CustomAlloc(std::size_t size)
{
    void* block = TakeHeapBlock(size, "CustomAlloc");
    RegisterWithMonitor(block, size);
    return block;
}

void CustomFree(void* ptr)
{
    ReleaseMonitored(ptr);
}

void* operator new(std::size_t size, MemoryHintState)
{
    return CustomAlloc(size);
}

void* operator new[](std::size_t size, MemoryHintState)
{
    return CustomAlloc(size);
}

void operator delete(void* ptr, MemoryHintState) noexcept
{
    CustomFree(ptr);
}

void operator delete[](void* ptr, MemoryHintState) noexcept
{
    CustomFree(ptr);
}
