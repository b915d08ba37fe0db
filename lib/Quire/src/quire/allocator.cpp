#include "quire/allocator.h"

#include "quire/allocHooks.h"
#include "quire/log.h"

#include <cstdlib>
#include <cstring>

namespace quire
{

void* malloc_internal(std::size_t size)
{
    void* block = SwfAlloc(size, swf::MEMHINT_DEFAULT);
    if (block == nullptr && size > 0)
    {
        // Every container of the player writes into what it is given; stopping here is the
        // one way to be sure a missing block is never written.
        log_error("quire: the flash allocation hook gave no block of %zu bytes\n", size);
        std::abort();
    }
    return block;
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
