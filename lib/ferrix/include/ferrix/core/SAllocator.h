#pragma once

#include "ferrix/memory/allocHooks.h"

#include <cstddef>

namespace ferrix::core
{

/// Standard allocator taking every engine container's memory from FerrixAlloc with a hint and
/// returning it through FerrixFree. All instances compare equal.
template <class T, memory::E_MEMORY_HINT Hint = memory::EMH_DEFAULT>
struct SAllocator
{
    using value_type = T;

    template <class U>
    struct rebind
    {
        using other = SAllocator<U, Hint>;
    };

    SAllocator() = default;
    template <class U>
    SAllocator(const SAllocator<U, Hint>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(FerrixAlloc(count * sizeof(T), Hint)); }
    void deallocate(T* ptr, std::size_t) noexcept { FerrixFree(ptr); }

    template <class U>
    bool operator==(const SAllocator<U, Hint>&) const noexcept
    {
        return true;
    }
};

}  // namespace ferrix::core
