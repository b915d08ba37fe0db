#include "Core/EventManager/EventManager.h"

#include "Core/EventManager/IEvent.h"
#include "Core/EventManager/IEventReceiver.h"

#include <algorithm>

EventManager::~EventManager() = default;

bool EventManager::Attach(int id, IEventReceiver* receiver, int priority)
{
    ReceiverList& list = m_receivers[id];
    for (const Registration& entry : list)
    {
        if (entry.info.receiver == receiver)
        {
            return false;
        }
    }
    // Inserting before the first lower priority keeps equal priorities in attach order, the
    // same order a stable sort of the appended list gives.
    const auto lower = std::find_if(list.begin(), list.end(),
                                    [priority](const Registration& entry)
                                    { return entry.info.priority < priority; });
    list.insert(lower, Registration{ReceiverInfo{receiver, priority}, m_nextSerial++});
    return true;
}

bool EventManager::Detach(int id, IEventReceiver* receiver)
{
    const auto found = m_receivers.find(id);
    if (found == m_receivers.end())
    {
        return false;
    }
    ReceiverList& list = found->second;
    const auto entry =
        std::find_if(list.begin(), list.end(),
                     [receiver](const Registration& e) { return e.info.receiver == receiver; });
    if (entry == list.end())
    {
        return false;
    }
    list.erase(entry);
    return true;
}

bool EventManager::DelayedDetach(int id, IEventReceiver* receiver)
{
    const auto found = m_receivers.find(id);
    if (found == m_receivers.end())
    {
        return false;
    }
    const ReceiverList& list = found->second;
    const auto entry =
        std::find_if(list.begin(), list.end(),
                     [receiver](const Registration& e) { return e.info.receiver == receiver; });
    if (entry == list.end())
    {
        return false;
    }
    // Pending entries name the registration by its serial, not by a list position: a
    // registration queued twice, or detached at once after being queued, is then removed and
    // freed exactly once, and a later re-attach of the same receiver is a new registration
    // that the old entry does not touch.
    m_pendingDetaches.push_back(PendingDetach{id, entry->serial});
    return true;
}

void EventManager::Raise(const IEvent& event) const
{
    const auto found = m_receivers.find(event.getEventID());
    if (found == m_receivers.end())
    {
        return;
    }
    // Receivers may attach and detach while the event is being delivered: walk a copy.
    std::vector<IEventReceiver*> snapshot;
    snapshot.reserve(found->second.size());
    for (const Registration& entry : found->second)
    {
        snapshot.push_back(entry.info.receiver);
    }
    for (IEventReceiver* receiver : snapshot)
    {
        if (receiver->onEvent(&event, this))
        {
            return;
        }
    }
}

void EventManager::RaiseAsync(const IEvent& event) const
{
    Raise(event);
}

void EventManager::Update(double)
{
    for (const PendingDetach& pending : m_pendingDetaches)
    {
        const auto found = m_receivers.find(pending.id);
        if (found == m_receivers.end())
        {
            continue;
        }
        found->second.remove_if([&pending](const Registration& entry)
                                { return entry.serial == pending.serial; });
    }
    m_pendingDetaches.clear();
}

void EventManager::Flush()
{
    m_receivers.clear();
    m_pendingDetaches.clear();
}
