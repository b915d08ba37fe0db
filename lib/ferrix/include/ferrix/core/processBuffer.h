#pragma once

#include "ferrix/core/types.h"

#include <cstddef>

namespace ferrix::core
{

/// Takes a short-lived work buffer from the 64 KiB process scratch heap. A request that does not
/// fit goes to the general heap when excess is enabled, else null is returned. Main thread only.
void* allocProcessBuffer(s32 size);

/// Returns a buffer from allocProcessBuffer, in any order; null is ignored.
void releaseProcessBuffer(void* ptr);

/// Whether requests that do not fit the scratch heap go to the general heap (true at start).
bool isProcessBufferHeapExcessEnabled();
void setProcessBufferHeapExcessEnabled(bool enabled);

/// Initialisation step of the scratch heap: creates it at engine start (true), frees it and
/// lists blocks still in use at engine end (false).
void processBufferHeapInit(bool start);

/// Standard allocator over the process scratch heap, for containers living within one operation.
template <class T>
struct SProcessBufferAllocator
{
    using value_type = T;

    SProcessBufferAllocator() = default;
    template <class U>
    SProcessBufferAllocator(const SProcessBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(allocProcessBuffer(static_cast<s32>(count * sizeof(T))));
    }
    void deallocate(T* ptr, std::size_t) noexcept { releaseProcessBuffer(ptr); }

    template <class U>
    bool operator==(const SProcessBufferAllocator<U>&) const noexcept
    {
        return true;
    }
};

/// An array of trivially copyable T on the scratch heap, released when it leaves scope. get()
/// is null when the request failed (excess disabled and no room).
template <class T>
class SScopedProcessArray
{
public:
    explicit SScopedProcessArray(std::size_t count)
        : m_data(static_cast<T*>(allocProcessBuffer(static_cast<s32>(count * sizeof(T)))))
    {
    }
    ~SScopedProcessArray() { releaseProcessBuffer(m_data); }
    SScopedProcessArray(const SScopedProcessArray&) = delete;
    SScopedProcessArray& operator=(const SScopedProcessArray&) = delete;

    T* get() const { return m_data; }
    T& operator[](std::size_t index) const { return m_data[index]; }

private:
    T* m_data;
};

}  // namespace ferrix::core
