#pragma once

#include "Game/Controllers/v2Controller.h"

class CMessage;

/// A remote player's character, driven by the commands its own device reports: each frame it
/// replays every "CMsgControllerAction" waiting for its character straight on the controllable
/// (no gate, no new report). A message is for this character when its payload names it, and it
/// is replayed only when the member it came from drives the character. Main thread only.
class v2NetController : public v2Controller
{
public:
    /// The fairy kinds a begin-spell action may name.
    static constexpr std::uint16_t FAERY_KINDS = 5;

    /// controllable is what it drives (not owned, not null).
    explicit v2NetController(v2Controllable* controllable) : v2Controller(controllable) {}

    void Update() override;

private:
    /// Whether the message is for another remote player's controller (it stays queued).
    bool IsForAnotherReplayer(const CMessage& message) const;
    /// Replays message when its member drives the character; false when refused.
    bool Replay(const CMessage& message);
};
