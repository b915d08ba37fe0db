// The orders of the menus' item lists. Each breaks its last ties by the inventory index, so a
// sort gives the same list whatever the algorithm.
#include "Game/Items/ItemSorting.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"

#include <array>

namespace
{

/// The character-table rows of the nine player classes, in the order of the items' equip
/// values.
constexpr std::array<const char*, 9> CLASS_ROWS = {"KnightPlayerBase",
                                                   "MagePlayerBase",
                                                   "RoguePlayerBase",
                                                   "KnightPlayerBase_Paladin",
                                                   "KnightPlayerBase_Berserker",
                                                   "RoguePlayerBase_Assassin",
                                                   "RoguePlayerBase_Archer",
                                                   "MagePlayerBase_Necromancer",
                                                   "MagePlayerBase_Illusionist"};

float EquipValue(const Structs::Item& row, int classIndex)
{
    const std::array<float, 9> values = {
        row.WarriorEquipValue,  row.MageEquipValue,        row.RogueEquipValue,
        row.PaladdinEquipValue, row.BerserkerEquipValue,   row.AssassinEquipValue,
        row.ArcherEquipValue,   row.NecromancerEquipValue, row.IllusionistEquipValue};
    return values[static_cast<std::size_t>(classIndex)];
}

constexpr int SLOT_RING_1 = 5;
constexpr int SLOT_RING_2 = 6;

/// Equal keys: the item with more powers, then the name first in byte order (the items' own
/// ordering), then the lower inventory index.
bool BeforeOnTie(const ItemInventory::Item& a, const ItemInventory::Item& b)
{
    if (a.item != nullptr && b.item != nullptr && (*a.item < *b.item || *b.item < *a.item))
    {
        return *a.item < *b.item;
    }
    return a.index < b.index;
}

}  // namespace

int PartnerSlot(int slot)
{
    switch (slot)
    {
        case ItemInventory::SLOT_MAIN_HAND:
            return ItemInventory::SLOT_OFF_HAND;
        case ItemInventory::SLOT_OFF_HAND:
            return ItemInventory::SLOT_MAIN_HAND;
        case SLOT_RING_1:
            return SLOT_RING_2;
        case SLOT_RING_2:
            return SLOT_RING_1;
        default:
            return -1;
    }
}

SortByValueAndClass::SortByValueAndClass(const Character* character)
{
    const std::int32_t row = character != nullptr ? character->SG_GetPlayerClass() : -1;
    for (std::size_t i = 0; row >= 0 && i < CLASS_ROWS.size(); ++i)
    {
        if (Arrays::GetMemberIDByString<Arrays::CharacterTable>(CLASS_ROWS[i]) == row)
        {
            m_classIndex = static_cast<int>(i);
        }
    }
}

long long SortByValueAndClass::Key(const ItemInstance& item) const
{
    if (m_classIndex < 0)
    {
        return item.GetValue();
    }
    return static_cast<long long>(static_cast<float>(item.GetValue()) *
                                  EquipValue(item.GetItem(), m_classIndex));
}

bool SortByValueAndClass::operator()(const ItemInventory::Item& a,
                                     const ItemInventory::Item& b) const
{
    const long long keyA = a.item != nullptr ? Key(*a.item) : 0;
    const long long keyB = b.item != nullptr ? Key(*b.item) : 0;
    return keyA != keyB ? keyA > keyB : BeforeOnTie(a, b);
}

SortByEquipability::SortByEquipability(const Character& character, int slot)
    : m_character(character), m_slot(slot), m_partner(PartnerSlot(slot)), m_byValue(&character)
{
}

bool SortByEquipability::IsWorn(const ItemInventory::Item& entry) const
{
    const ItemInventory& inventory = m_character;
    return entry.item != nullptr &&
           (inventory.GetEquippedItem(m_slot) == entry.item ||
            (m_partner >= 0 && inventory.GetEquippedItem(m_partner) == entry.item));
}

bool SortByEquipability::operator()(const ItemInventory::Item& a,
                                    const ItemInventory::Item& b) const
{
    const bool wornA = IsWorn(a);
    const bool wornB = IsWorn(b);
    if (wornA != wornB)
    {
        return wornA;
    }
    // Both worn (one in each hand or each ring slot): the one in the slot itself first.
    const ItemInventory& inventory = m_character;
    const bool hereA = wornA && inventory.GetEquippedItem(m_slot) == a.item;
    const bool hereB = wornB && inventory.GetEquippedItem(m_slot) == b.item;
    if (hereA != hereB)
    {
        return hereA;
    }
    const bool usableA = a.item != nullptr && a.item->IsEquippableBy(&m_character);
    const bool usableB = b.item != nullptr && b.item->IsEquippableBy(&m_character);
    if (usableA != usableB)
    {
        return usableA;
    }
    return m_byValue(a, b);
}

bool II_Item_sortbybuyback(const ItemInventory::Item& a, const ItemInventory::Item& b)
{
    const bool soldA = a.item != nullptr && a.item->m_sold;
    const bool soldB = b.item != nullptr && b.item->m_sold;
    if (soldA != soldB)
    {
        return soldA;
    }
    const int valueA = a.item != nullptr ? a.item->GetValue() : 0;
    const int valueB = b.item != nullptr ? b.item->GetValue() : 0;
    return valueA != valueB ? valueA > valueB : a.index < b.index;
}
