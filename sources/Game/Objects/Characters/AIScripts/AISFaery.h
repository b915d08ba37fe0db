#pragma once

#include "Game/Objects/Characters/AIScripts/AISDefault.h"

#include <cstdint>

/// The fairy companion's built-in script: it takes the first player without a fairy as its
/// master, wears its master's current fairy, and follows: it jumps to a master out of sight,
/// heads toward one out of range and settles one tile behind an idle master.
class AISFaery : public AISDefault
{
public:
    /// The distance behind its master the fairy settles at, world units.
    static constexpr float TILE_SIZE = 200.0f;

    void OnUpdate() override;
    void OnFriendSpotted(Character* other) override;
    void OnMasterOutOfSight() override;
    void OnMasterOutOfRange() override;
    void OnMasterInRangedRange() override;
    void OnMasterInCloseRange() override;
    void OnMasterInMeleeRange() override;

    std::int32_t GetShownFairy() const { return m_shownFairy; }

private:
    std::int32_t m_shownFairy = -1;
};
