// fxdbg mem: the memory monitor's refresh report as a table.
#include "Commands.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Memory.h"

#include <cstdio>

namespace fxdbg
{

int runMem(Connection& connection, int timeoutMs)
{
    Message message;
    std::vector<MemoryAllocator> allocators;
    if (!connection.send(GET_MEMORY_REFRESH, {}) ||
        !connection.receiveType(MEMORY_REFRESH, message, timeoutMs) ||
        !decodeMemoryRefresh(message, allocators))
    {
        std::fprintf(stderr, "fxdbg: no memory report came back\n");
        return 1;
    }
    for (const MemoryAllocator& allocator : allocators)
    {
        std::printf("allocator %s: %zu context names, %zu contexts\n", allocator.name.c_str(),
                    allocator.shared.size(), allocator.contexts.size());
        for (const MemoryShared& shared : allocator.shared)
        {
            std::printf("  %-20s %8u blocks %10u bytes %10u peak\n", shared.name.c_str(),
                        shared.sums.count, shared.sums.bytes, shared.sums.peakBytes);
        }
    }
    return 0;
}

}  // namespace fxdbg
