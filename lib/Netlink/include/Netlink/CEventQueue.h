#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"

#include <cstdint>
#include <list>

/// One queued event: a code with the queue's own copy of its data.
class CEvent
{
public:
    /// Copies size bytes of data when data is set and size > 0; an event without data otherwise,
    /// also when the copy cannot be allocated.
    CEvent(int id, const void* data, int size, std::uint32_t frame);
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    /// The event code.
    int m_id;
    /// The event's own copy of its data, or null.
    char* m_data;
    /// Bytes in m_data; 0 without data.
    int m_size;
    /// The facade's frame count when the event was added.
    std::uint32_t m_frame;
};

/// A locked queue of events polled by the game once a frame; producers may be on any thread.
/// With a nonzero lifetime, an event older than 99 frames is removed by any search passing it.
class CEventQueueBase
{
public:
    explicit CEventQueueBase(std::uint32_t lifetime) : m_lifetime(lifetime) {}
    virtual ~CEventQueueBase();
    CEventQueueBase(const CEventQueueBase&) = delete;
    CEventQueueBase& operator=(const CEventQueueBase&) = delete;

    /// Appends an event stamped with the current frame; see CEvent for the data copy.
    virtual void AddEvent(int code, const void* data, int size);
    /// True when an event with the code is queued (oldest first); consume removes it.
    virtual bool HasEventOccured(int code, bool consume);
    /// HasEventOccured with consume.
    virtual bool ConsumeEvent(int code);
    /// Removes every event.
    virtual void Clear();
    /// Removes every event with the code.
    virtual void Clear(int code);
    /// Copies the oldest such event's data into buffer and returns its size (0 without data);
    /// -1, buffer untouched, when there is none or buffer is null or smaller than the data.
    virtual int GetEventData(int code, void* buffer, int size);
    /// True when any event is queued.
    virtual bool HasEvents();

protected:
    static constexpr std::uint32_t MAX_AGE_FRAMES = 99;

    CNetMutex m_mutex;
    std::list<CEvent, CNetAllocator<CEvent>> m_events;
    std::uint32_t m_lifetime;
};

/// The queue of one event family; LIFETIME 0 keeps events until consumed.
template <typename TEvents, std::uint32_t LIFETIME>
class CEventQueue : public CEventQueueBase
{
public:
    CEventQueue() : CEventQueueBase(LIFETIME) {}

    using CEventQueueBase::Clear;
    void Clear() override { CEventQueueBase::Clear(); }
};
