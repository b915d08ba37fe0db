#pragma once

#include "quire/ref_counted.h"

namespace quire
{

struct event_id;

/// The ActionScript object base of characters and script objects: what the movie and display
/// layers call on any object.
class as_object : public ref_counted
{
public:
    /// Handles an event; returns whether the object had a handler for it.
    virtual bool on_event(const event_id& id);
    /// Advances the object by deltaSeconds of movie time.
    virtual void advance(float deltaSeconds);
    /// Marks the object reachable for the player's garbage collection.
    virtual void this_alive();
};

}  // namespace quire
