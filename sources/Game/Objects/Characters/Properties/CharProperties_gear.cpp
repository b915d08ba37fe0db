// The gear layer: what the equipped items add to their wearer, from each item's stats (its type
// and first two values) and from its powers (each power a list of {type, value} entries). An
// item in the off-hand slot adds its damage and elemental powers to the off hand's properties.
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"

#include <initializer_list>

namespace
{

/// Elements in the order of the resistances and spell bonuses.
constexpr std::int32_t FIRE = 0;
constexpr std::int32_t WATER = 1;
constexpr std::int32_t LIGHTNING = 2;
constexpr std::int32_t EARTH = 3;
constexpr std::int32_t AIR = 4;
constexpr std::int32_t Resistance(std::int32_t element)
{
    return PROP_RESISTANCE_FIRST + element;
}
constexpr std::int32_t SpellBonus(std::int32_t element)
{
    return PROP_SPELL_DAMAGE_ELEMENT_FIRST + element;
}

/// The equipment slot whose item counts as held in the left hand.
constexpr int LEFT_HAND_SLOT = 2;
/// Power types of the per-element damage ranges: an even type the minimum, the next the maximum.
constexpr std::int32_t POWER_ELEMENT_FIRST = 10;
constexpr std::int32_t POWER_ELEMENT_LAST = 19;
constexpr std::int32_t POWER_SPELL_BONUS_FIRST = 42;
constexpr std::int32_t POWER_SIMPLE_FIRST = 20;

/// Targets of the power types that add to one fixed property, from POWER_SIMPLE_FIRST on.
/// (Types 28 and 36 add to several properties and are handled apart.)
constexpr std::int32_t SIMPLE_TARGETS[] = {
    PROP_REGEN_HP,
    PROP_REGEN_MP,
    PROP_COMBAT_REGEN_HP,
    PROP_COMBAT_REGEN_MP,
    PROP_RATING_CRITICAL,
    PROP_RATING_DODGE,
    PROP_RATING_BLOCK,
    PROP_PHYSICAL_ARMOR,
    -1,
    PROP_RATING_ATTACK,
    PROP_RATING_DEFENSE,
    Resistance(FIRE),
    Resistance(EARTH),
    Resistance(WATER),
    Resistance(AIR),
    Resistance(LIGHTNING),
    -1,
    PROP_LEECH_HP,
    PROP_LEECH_MP,
    PROP_SPELL_RATING_CRITICAL,
    PROP_SPELL_RATING_ATTACK,
};
/// Targets of power types 42 to 46, then 47 and 48.
constexpr std::int32_t SPELL_BONUS_TARGETS[] = {
    SpellBonus(AIR),  SpellBonus(WATER), SpellBonus(LIGHTNING), SpellBonus(EARTH),
    SpellBonus(FIRE), PROP_GOLD_BONUS,   PROP_POWER_LUCK};

void AddAll(PropertySheet& sheet, std::initializer_list<std::int32_t> ids, std::int32_t value)
{
    for (const std::int32_t id : ids)
    {
        CharProperties::_AddProperty(sheet, id, value);
    }
}

}  // namespace

void CharProperties::_LoadGearStats(PropertySheet& sheet, const Structs::Item& item, bool leftHand)
{
    const std::int32_t first = item.Param1;
    const std::int32_t second = item.Param2;
    const auto damage = [&](bool offHand)
    {
        _AddProperty(sheet, offHand ? PROP_DAMAGE_MIN_OFF : PROP_DAMAGE_MIN_MAIN, first);
        _AddProperty(sheet, offHand ? PROP_DAMAGE_MAX_OFF : PROP_DAMAGE_MAX_MAIN, second);
    };
    switch (item.Type)
    {
        case 0:
        case 3:
            damage(leftHand);
            break;
        case 1:
            damage(true);
            break;
        case 2:
            damage(false);
            break;
        case 4:
        case 5:
            damage(false);
            // The element in 24.8, wrapping as the sheet's 32-bit values do.
            _AddProperty(
                sheet, PROP_ELEMENT_TYPE_MAIN,
                static_cast<std::int32_t>(static_cast<std::uint32_t>(item.BaseElement) << 8));
            break;
        case 6:
            _AddProperty(sheet, PROP_PHYSICAL_ARMOR, first);
            _AddProperty(sheet, PROP_RATING_BLOCK, second);
            break;
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
            _AddProperty(sheet, PROP_PHYSICAL_ARMOR, first);
            break;
        default:
            break;
    }
}

void CharProperties::_LoadGearPower(PropertySheet& sheet, std::int32_t type, std::int32_t value,
                                    bool leftHand)
{
    const auto hand = [leftHand](std::int32_t main, std::int32_t off)
    { return leftHand ? off : main; };
    if (type >= POWER_ELEMENT_FIRST && type <= POWER_ELEMENT_LAST)
    {
        const std::int32_t element = (type - POWER_ELEMENT_FIRST) / 2;
        const std::int32_t isMax = (type - POWER_ELEMENT_FIRST) % 2;
        const std::int32_t base = PROP_ELEMENT_DAMAGE_FIRST + element * 4 + (leftHand ? 2 : 0);
        _AddProperty(sheet, base + isMax, value);
        return;
    }
    switch (type)
    {
        case 0:
            AddAll(sheet,
                   {PROP_FIRST_STAT, PROP_FIRST_STAT + 1, PROP_FIRST_STAT + 2, PROP_FIRST_STAT + 3},
                   value);
            return;
        case 1:
        case 2:
        case 3:
        case 4:
            _AddProperty(sheet, PROP_FIRST_STAT + type - 1, value);
            return;
        case 5:
            _AddProperty(sheet, PROP_MAX_HP, value);
            return;
        case 6:
            _AddProperty(sheet, PROP_MAX_MP, value);
            return;
        case 7:
            _AddProperty(sheet, hand(PROP_ELEMENT_MIN_MAIN, PROP_ELEMENT_MIN_OFF), value);
            return;
        case 8:
            _AddProperty(sheet, hand(PROP_ELEMENT_MAX_MAIN, PROP_ELEMENT_MAX_OFF), value);
            return;
        case 9:
            _SetProperty(sheet, hand(PROP_ELEMENT_TYPE_MAIN, PROP_ELEMENT_TYPE_OFF), value);
            return;
        case 28:
            AddAll(sheet,
                   {hand(PROP_DAMAGE_MIN_MAIN, PROP_DAMAGE_MIN_OFF),
                    hand(PROP_DAMAGE_MAX_MAIN, PROP_DAMAGE_MAX_OFF)},
                   value);
            return;
        case 36:
            AddAll(sheet,
                   {Resistance(FIRE), Resistance(WATER), Resistance(LIGHTNING), Resistance(EARTH),
                    Resistance(AIR)},
                   value);
            return;
        case 41:
            AddAll(sheet,
                   {SpellBonus(FIRE), SpellBonus(WATER), SpellBonus(LIGHTNING), SpellBonus(EARTH),
                    SpellBonus(AIR)},
                   value);
            return;
        default:
            break;
    }
    const std::int32_t simple = type - POWER_SIMPLE_FIRST;
    if (simple >= 0 && simple < static_cast<std::int32_t>(std::size(SIMPLE_TARGETS)) &&
        SIMPLE_TARGETS[simple] >= 0)
    {
        _AddProperty(sheet, SIMPLE_TARGETS[simple], value);
        return;
    }
    const std::int32_t spell = type - POWER_SPELL_BONUS_FIRST;
    if (spell >= 0 && spell < static_cast<std::int32_t>(std::size(SPELL_BONUS_TARGETS)))
    {
        _AddProperty(sheet, SPELL_BONUS_TARGETS[spell], value);
    }
}

void CharProperties::LoadGearsProperties()
{
    if (m_owner == nullptr)
    {
        return;
    }
    for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
    {
        const ItemInstance* item = m_owner->GetEquippedItem(slot);
        if (item == nullptr)
        {
            continue;
        }
        const bool leftHand = slot == LEFT_HAND_SLOT;
        _LoadGearStats(m_gear, item->GetItem(), leftHand);
        for (int i = 0; i < item->GetNumPowers(); ++i)
        {
            const Structs::ItemPowerRef* power = item->GetPower(i);
            if (power == nullptr || power->AttrBonusList == nullptr)
            {
                continue;
            }
            for (std::uint32_t e = 0; e < power->AttrBonusListSize; ++e)
            {
                _LoadGearPower(m_gear, power->AttrBonusList[e].Attr, power->AttrBonusList[e].Bonus,
                               leftHand);
            }
        }
    }
}
