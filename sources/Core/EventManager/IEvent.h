#pragma once

/// Base of every game event: a value object identified by an integer id. Raisers build events
/// on their own stack; managers never keep or copy them.
class IEvent
{
public:
    explicit IEvent(int eventId) : m_eventId(eventId) {}
    virtual ~IEvent() = default;

    /// The id receivers attach to; it selects the concrete event class.
    int getEventID() const { return m_eventId; }

protected:
    IEvent(const IEvent&) = default;
    IEvent& operator=(const IEvent&) = default;

private:
    int m_eventId;
};
