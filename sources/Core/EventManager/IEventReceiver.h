#pragma once

class IEvent;
class EventManager;

/// Receives game events from an EventManager it is attached to.
class IEventReceiver
{
public:
    virtual ~IEventReceiver() = default;

    /// Handles one event raised on manager; true consumes it, so receivers after this one do
    /// not see it. The event lives only during the call.
    virtual bool onEvent(const IEvent* event, const EventManager* manager) = 0;
};
