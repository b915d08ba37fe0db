#include "quire/allocator.h"

#include "quire/allocHooks.h"

#include <cstring>

namespace quire
{

void* malloc_internal(std::size_t size)
{
    return SwfAlloc(size, swf::MEMHINT_DEFAULT);
}

void* realloc_internal(void* ptr, std::size_t newSize, std::size_t oldSize)
{
    void* block = malloc_internal(newSize);
    if (ptr != nullptr)
    {
        std::memcpy(block, ptr, oldSize < newSize ? oldSize : newSize);
        free_internal(ptr);
    }
    return block;
}

void free_internal(void* ptr)
{
    SwfFree(ptr);
}

}  // namespace quire
