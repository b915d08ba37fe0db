#include "Utils/memory/CustomAlloc.h"

#include "Utils/memory/HeapBlock.h"

void* CustomAlloc(std::size_t size)
{
    return TakeHeapBlock(size, "CustomAlloc");
}

void CustomFree(void* ptr)
{
    ReleaseHeapBlock(ptr);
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
