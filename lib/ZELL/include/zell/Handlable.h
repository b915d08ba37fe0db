#pragma once

#include "zell/Mutex.h"

#include <cstdint>

namespace zell
{

/// Base of the engine objects reached through handles: an id unique within its kind, a reference
/// count held by handles and the slot of its time stamp. A count of 0 deletes nothing; the engine
/// deletes objects in its update passes. Any thread.
class Handlable
{
public:
    Handlable(std::int64_t id, std::uint32_t timeStampSlot)
        : m_id(id), m_timeStampSlot(timeStampSlot)
    {
    }
    virtual ~Handlable() = default;
    Handlable(const Handlable&) = delete;
    Handlable& operator=(const Handlable&) = delete;

    virtual void Retain();
    /// Drops one reference; never below 0 and never deletes.
    virtual void Release();

    std::int64_t GetId() const { return m_id; }
    std::uint32_t GetTimeStampSlot() const { return m_timeStampSlot; }
    /// The current count, read under the guard.
    [[nodiscard]] int GetReferenceCount();

protected:
    std::int64_t m_id;
    int m_referenceCount = 0;
    std::uint32_t m_timeStampSlot;
    /// Protects the count and, in derived classes, all of their state.
    Mutex m_guard;
};

}  // namespace zell
