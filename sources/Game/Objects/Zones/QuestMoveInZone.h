#pragma once

#include "Game/Objects/Zones/Zone.h"

/// A zone that tells the quest system that a character reached it, once per entry.
class QuestMoveInZone : public Zone
{
public:
    explicit QuestMoveInZone(GO_IDS type = GO_OTHER) : Zone(type, true, false) {}

    /// Raises QE_MoveInZone on the current level for a character (asserts "go").
    void OnCollisionBegins(GameObject* go) override;
};
