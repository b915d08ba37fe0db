#pragma once

#include <list>
#include <map>
#include <vector>

class IEvent;
class IEventReceiver;

/// Synchronous delivery of events by id to the receivers attached to that id, highest priority
/// first. Owns its tables, never the receivers or the events. Main thread only; re-entrant use
/// from inside onEvent follows the snapshot rule of Raise.
class EventManager
{
public:
    /// One registration.
    struct ReceiverInfo
    {
        IEventReceiver* receiver;
        int priority;
    };

    EventManager() = default;
    virtual ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    /// Registers receiver for id after every receiver of higher or equal priority. False,
    /// changing nothing, when receiver is already attached to id.
    bool Attach(int id, IEventReceiver* receiver, int priority);
    /// Removes the registration at once; false when receiver is not attached to id.
    bool Detach(int id, IEventReceiver* receiver);
    /// Queues the removal of the registration for the next Update; it keeps receiving events
    /// until then. False when receiver is not attached to id.
    bool DelayedDetach(int id, IEventReceiver* receiver);
    /// Delivers event to a snapshot of its id's receivers, stopping at the first that consumes
    /// it; receivers attached meanwhile miss it, receivers detached meanwhile still get it.
    void Raise(const IEvent& event) const;
    /// The same synchronous delivery as Raise.
    void RaiseAsync(const IEvent& event) const;
    /// Applies the pending delayed detaches; dtMs is not used.
    void Update(double dtMs);
    /// Drops every registration and every pending detach.
    void Flush();

private:
    /// A registration with the serial that pending detaches name it by.
    struct Registration
    {
        ReceiverInfo info;
        unsigned serial;
    };
    using ReceiverList = std::list<Registration>;

    struct PendingDetach
    {
        int id;
        unsigned serial;
    };

    std::map<int, ReceiverList> m_receivers;
    std::vector<PendingDetach> m_pendingDetaches;
    unsigned m_nextSerial = 0;
};
