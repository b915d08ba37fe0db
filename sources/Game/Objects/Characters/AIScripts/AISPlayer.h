#pragma once

#include "Game/Objects/Characters/AIScripts/AISDefault.h"

#include <cstdint>

/// The players' built-in script: blows on the hit event, the walk to a tapped target, and the
/// count and weight of the monsters that hold the player in their aggro tables, which switch the
/// music between ambient and combat.
class AISPlayer : public AISDefault
{
public:
    void OnTargetInMeleeRange() override;
    void OnTargetDied() override;
    void OnAggro(Character* other) override;
    void OnDeAggro(Character* other) override;
    /// Lua "OnKill" (victim) when the file defines it.
    void OnKill(Character* victim) override;
    /// The default flags and that of "OnKill".
    void InitVCB() override;

    static constexpr std::uint32_t CB_KILL = 0x400;

    std::int32_t GetAggroCount() const { return m_aggroCount; }
    std::int32_t GetAggroWeight() const { return m_aggroWeight; }

private:
    /// Online, only a local player counts the weight.
    bool CountsWeight() const;

    std::int32_t m_aggroCount = 0;
    std::int32_t m_aggroWeight = 0;
};

/// The script players use: the ranges react as the default script does, except that a hero
/// fights an enemy he chose that stands within his weapon's shortest range instead of stepping
/// back from it.
class AISPlayerIPhone : public AISPlayer
{
public:
    void OnTargetInMeleeRange() override { AISDefault::OnTargetInMeleeRange(); }
    void OnTargetInCloseRange() override;
    void OnTargetInRangedRange() override { AISDefault::OnTargetInRangedRange(); }
    void OnTargetOutOfRange() override { AISDefault::OnTargetOutOfRange(); }
};
