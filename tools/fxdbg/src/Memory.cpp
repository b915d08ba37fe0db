#include "fxdbg/Memory.h"

#include "fxdbg/Decode.h"

namespace fxdbg
{
namespace
{

bool readSums(PayloadReader& reader, MemorySums& sums)
{
    return reader.u32(sums.count) && reader.u32(sums.bytes) && reader.u32(sums.peakBytes);
}

bool readAllocator(PayloadReader& reader, MemoryAllocator& allocator)
{
    std::uint32_t reserved = 0;
    std::uint32_t count = 0;
    if (!reader.str(allocator.name) || !reader.u32(reserved) || !reader.u32(count))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MemoryShared shared;
        if (!reader.str(shared.name) || !readSums(reader, shared.sums))
        {
            return false;
        }
        allocator.shared.push_back(shared);
    }
    if (!reader.u32(count))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MemoryContext context;
        std::uint32_t children = 0;
        if (!reader.u32(context.shared) || context.shared >= allocator.shared.size() ||
            !readSums(reader, context.sums) || !reader.u32(children))
        {
            return false;
        }
        for (std::uint32_t c = 0; c < children; ++c)
        {
            std::uint32_t child = 0;
            if (!reader.u32(child) || child >= count)
            {
                return false;
            }
            context.children.push_back(child);
        }
        allocator.contexts.push_back(context);
    }
    return true;
}

}  // namespace

bool decodeMemoryRefresh(const Message& message, std::vector<MemoryAllocator>& allocators)
{
    allocators.clear();
    PayloadReader reader(message.payload);
    std::uint32_t count = 0;
    if (message.type != MEMORY_REFRESH || !reader.u32(count))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MemoryAllocator allocator;
        if (!readAllocator(reader, allocator))
        {
            return false;
        }
        allocators.push_back(allocator);
    }
    return reader.atEnd();
}

}  // namespace fxdbg
