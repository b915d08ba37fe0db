#pragma once

#include "Netlink/allocHooks.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

/// A standard-container allocator over the game allocator, for the nodes of the library's lists,
/// maps and queues. A container cannot take a null node, so exhaustion stops the program.
template <typename T>
class CNetAllocator
{
public:
    using value_type = T;

    CNetAllocator() = default;
    template <typename U>
    CNetAllocator(const CNetAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        void* block = CustomAlloc(count * sizeof(T));
        if (block == nullptr)
        {
            std::fputs("netlink: out of memory for a container node\n", stderr);
            std::abort();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* ptr, std::size_t) noexcept { CustomFree(ptr); }

    template <typename U>
    bool operator==(const CNetAllocator<U>&) const noexcept
    {
        return true;
    }
};
