#include "ferrix/debugger/SDebuggerAllocator.h"

#include <cstdio>
#include <cstdlib>

namespace ferrix::debugger
{

void* takeDebuggerBlock(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        // Callers are standard containers, which cannot take a null block.
        std::fprintf(stderr, "debugger: out of memory (%zu bytes)\n", size);
        std::abort();
    }
    return block;
}

void releaseDebuggerBlock(void* block)
{
    std::free(block);
}

}  // namespace ferrix::debugger
