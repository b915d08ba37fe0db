#pragma once

#include "ferrix/SEvent.h"

namespace ferrix
{

/// Receives engine events.
class IEventReceiver
{
public:
    virtual ~IEventReceiver() = default;

    /// Returns true when the event was consumed.
    virtual bool onEvent(const SEvent& event) = 0;
};

}  // namespace ferrix
