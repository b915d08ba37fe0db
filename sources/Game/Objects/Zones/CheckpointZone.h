#pragma once

#include "Game/Objects/Zones/Zone.h"

/// A zone that saves a level checkpoint when the local player's character walks into it, unless
/// the character's checkpoint already is this zone.
class CheckpointZone : public Zone
{
public:
    explicit CheckpointZone(GO_IDS type = GO_CHECKPOINT_ZONE) : Zone(type, true, true) {}

    /// Saves at the zone's position for the local player's character (asserts "go", and "l"
    /// without a level).
    void OnCollisionBegins(GameObject* go) override;
};
