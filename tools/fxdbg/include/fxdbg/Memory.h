#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// Live blocks, live bytes and the peak of the bytes.
struct MemorySums
{
    std::uint32_t count = 0;
    std::uint32_t bytes = 0;
    std::uint32_t peakBytes = 0;
};

/// The sums of every context of one name.
struct MemoryShared
{
    std::string name;
    MemorySums sums;
};

/// One node of the context tree: the index of its name, its sums and its children's ids.
struct MemoryContext
{
    std::uint32_t shared = 0;
    MemorySums sums;
    std::vector<std::uint32_t> children;
};

/// One allocator of a memory report.
struct MemoryAllocator
{
    std::string name;
    std::vector<MemoryShared> shared;
    std::vector<MemoryContext> contexts;
};

/// A MEMORY_REFRESH message; false when it is not one, is malformed or has an index (name or
/// child) outside its tables.
[[nodiscard]] bool decodeMemoryRefresh(const Message& message,
                                       std::vector<MemoryAllocator>& allocators);

}  // namespace fxdbg
