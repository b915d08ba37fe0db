#include "Netlink/CEventQueue.h"

#include "Netlink/COnline.h"

#include <cstring>

CEvent::CEvent(int id, const void* data, int size, std::uint32_t frame)
    : m_id(id), m_data(nullptr), m_size(0), m_frame(frame)
{
    if (data != nullptr && size > 0)
    {
        m_data = NetAllocBytes(static_cast<std::size_t>(size));
        if (m_data != nullptr)
        {
            std::memcpy(m_data, data, static_cast<std::size_t>(size));
            m_size = size;
        }
    }
}

CEvent::~CEvent()
{
    CustomFree(m_data);
}

CEventQueueBase::~CEventQueueBase()
{
    Clear();
}

void CEventQueueBase::AddEvent(int code, const void* data, int size)
{
    CNetLock lock(m_mutex);
    m_events.emplace_back(code, data, size, GetOnline()->m_frameCount);
}

bool CEventQueueBase::HasEventOccured(int code, bool consume)
{
    CNetLock lock(m_mutex);
    const std::uint32_t frame = GetOnline()->m_frameCount;
    for (auto event = m_events.begin(); event != m_events.end();)
    {
        if (m_lifetime != 0 && frame - event->m_frame > MAX_AGE_FRAMES)
        {
            event = m_events.erase(event);
            continue;
        }
        if (event->m_id == code)
        {
            if (consume)
            {
                m_events.erase(event);
            }
            return true;
        }
        ++event;
    }
    return false;
}

bool CEventQueueBase::ConsumeEvent(int code)
{
    return HasEventOccured(code, true);
}

void CEventQueueBase::Clear()
{
    CNetLock lock(m_mutex);
    m_events.clear();
}

void CEventQueueBase::Clear(int code)
{
    CNetLock lock(m_mutex);
    m_events.remove_if([code](const CEvent& event) { return event.m_id == code; });
}

int CEventQueueBase::GetEventData(int code, void* buffer, int size)
{
    CNetLock lock(m_mutex);
    for (const CEvent& event : m_events)
    {
        if (event.m_id != code)
        {
            continue;
        }
        if (buffer == nullptr || size <= 0 || size < event.m_size)
        {
            return -1;
        }
        if (event.m_size > 0)
        {
            std::memcpy(buffer, event.m_data, static_cast<std::size_t>(event.m_size));
        }
        return event.m_size;
    }
    return -1;
}

bool CEventQueueBase::HasEvents()
{
    // Locked as well: an unlocked look at the list races with a producer on the receiver thread.
    CNetLock lock(m_mutex);
    return !m_events.empty();
}
