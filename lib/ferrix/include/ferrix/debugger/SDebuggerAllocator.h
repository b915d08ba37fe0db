#pragma once

#include <cstddef>

namespace ferrix::debugger
{

/// Takes a block straight from the system heap, bypassing every allocation hook; exhaustion
/// stops the program with a message. Any thread.
void* takeDebuggerBlock(std::size_t size);
/// Returns a block of takeDebuggerBlock; accepts null.
void releaseDebuggerBlock(void* block);

/// Standard allocator of the memory monitor's own containers and texts: its memory never
/// passes through the hooks that feed the monitor. All instances compare equal.
template <class T>
struct SDebuggerAllocator
{
    using value_type = T;

    SDebuggerAllocator() = default;
    template <class U>
    SDebuggerAllocator(const SDebuggerAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(takeDebuggerBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { releaseDebuggerBlock(block); }

    template <class U>
    bool operator==(const SDebuggerAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace ferrix::debugger
