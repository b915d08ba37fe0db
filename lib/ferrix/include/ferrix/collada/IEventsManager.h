#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix::collada
{

/// One fired event, valid only during the callback.
struct STriggeredEvent
{
    /// ms the current time lies past the event's key.
    core::s32 Delay;
    /// The name from the scene file.
    const char* Name;
};

/// Fires the named events of a clip as playback time passes. Counted; main thread.
class IEventsManager : public virtual IReferenceCounted
{
public:
    using EventCallbackType = void (*)(const STriggeredEvent& event, void* userData);

    /// Fires the events strictly after previousMs up to currentMs; nothing for a backward step.
    virtual void onUpdate(int previousMs, int currentMs) = 0;
    /// Fires the events of one timeline step, across a wrap of the range.
    virtual void onUpdate(int previousMs, int currentMs, int rangeStartMs, int rangeEndMs) = 0;
    /// ms of the last key that carries name; -1 when none.
    virtual int getEventTimeFromEventName(const char* name) = 0;

    /// Called once per event name; null fires nothing.
    EventCallbackType EventCallback = nullptr;
    void* EventCallbackUserData = nullptr;
};

}  // namespace ferrix::collada
