// The game allocator for the networking library's test programs: the system heap, with a count
// of live blocks so tests can see that the library gives back what it takes.
#include "support/NetTestSupport.h"

#include <atomic>
#include <cstdlib>

enum MemoryHintState : int
{
    MEMORY_HINT_DEFAULT = 0
};

namespace
{

std::atomic<long> s_liveBlocks{0};

}  // namespace

long NetTestLiveBlocks()
{
    return s_liveBlocks.load();
}

void* CustomAlloc(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr)
    {
        ++s_liveBlocks;
    }
    return block;
}

void CustomFree(void* ptr)
{
    if (ptr != nullptr)
    {
        --s_liveBlocks;
        std::free(ptr);
    }
}

void* operator new(std::size_t size, MemoryHintState)
{
    return CustomAlloc(size);
}

void* operator new[](std::size_t size, MemoryHintState)
{
    return CustomAlloc(size);
}
