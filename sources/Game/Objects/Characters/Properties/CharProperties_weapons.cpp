// The weapon-type bonuses scripts read, the dot count and the class-sheet level write of the
// script function SetLevel.
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"

namespace
{

/// The first property of each bonus family and how many weapon types it covers.
constexpr std::int32_t DAMAGE_BONUS_FIRST = 83;
constexpr std::int32_t DAMAGE_BONUS_TYPES = 9;
constexpr std::int32_t ATTACK_BONUS_FIRST = 51;
constexpr std::int32_t ATTACK_BONUS_TYPES = 8;
constexpr std::int32_t CRITICAL_BONUS_FIRST = 64;
constexpr std::int32_t CRITICAL_BONUS_TYPES = 7;
/// Equipment slots of the two hands.
constexpr int MAIN_HAND_SLOT = 1;
constexpr int OFF_HAND_SLOT = 2;

std::int32_t WeaponBonus(const PropertySheet& sheet, const Character* owner, bool offHand,
                         std::int32_t first, std::int32_t types)
{
    const int category =
        owner != nullptr
            ? owner->GetEquippedWeaponCategory(offHand ? OFF_HAND_SLOT : MAIN_HAND_SLOT)
            : -1;
    return category >= 0 && category < types ? CharProperties::_GetProperty(sheet, first + category)
                                             : 0;
}

}  // namespace

std::int32_t CharProperties::PROPS_GetBonusDamage(bool offHand) const
{
    return WeaponBonus(m_final, m_owner, offHand, DAMAGE_BONUS_FIRST, DAMAGE_BONUS_TYPES);
}

std::int32_t CharProperties::PROPS_GetBonusAttackRating(bool offHand) const
{
    return WeaponBonus(m_final, m_owner, offHand, ATTACK_BONUS_FIRST, ATTACK_BONUS_TYPES);
}

std::int32_t CharProperties::PROPS_GetBonusCritRating(bool offHand) const
{
    return WeaponBonus(m_final, m_owner, offHand, CRITICAL_BONUS_FIRST, CRITICAL_BONUS_TYPES);
}

void CharProperties::PROPS_SetClassValue(std::int32_t id, std::int32_t value)
{
    _SetProperty(m_row, id, value);
}

std::int32_t CharProperties::PROPS_GetDotCount() const
{
    std::int32_t count = 0;
    for (const auto& [id, entry] : m_buffs)
    {
        for (const auto& instance : entry.instances)
        {
            bool ticks = false;
            for (std::int32_t tick = PROP_DOT_TICK_NORMAL; tick <= PROP_DOT_TICK_FIRE + 4; ++tick)
            {
                ticks = ticks || instance->values[static_cast<std::size_t>(tick)] > 0;
            }
            if (ticks)
            {
                ++count;
                break;
            }
        }
    }
    return count;
}
