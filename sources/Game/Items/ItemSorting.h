#pragma once

#include "Game/Items/ItemInventory.h"

class Character;

/// Orders menu entries by value, the higher first, each value weighted by the item's equip value
/// for the character's player class (the plain value for any other class); equal keys put the
/// item with more powers first, then the name first in byte order, then the inventory order.
/// The character is not owned and may be null (plain values).
class SortByValueAndClass
{
public:
    explicit SortByValueAndClass(const Character* character);
    bool operator()(const ItemInventory::Item& a, const ItemInventory::Item& b) const;
    /// The ranking key of item.
    long long Key(const ItemInstance& item) const;

private:
    /// The player class among the nine, -1 for any other.
    int m_classIndex = -1;
};

/// Orders the entries of one slot's list for character (not owned): the items worn in the slot
/// or its partner slot first (the slot's own first), then those the character may equip, then
/// by value and class.
class SortByEquipability
{
public:
    SortByEquipability(const Character& character, int slot);
    bool operator()(const ItemInventory::Item& a, const ItemInventory::Item& b) const;

private:
    bool IsWorn(const ItemInventory::Item& entry) const;

    const Character& m_character;
    int m_slot;
    int m_partner;
    SortByValueAndClass m_byValue;
};

/// The merchant's order: items sold to it by the player first, then the higher value, then the
/// inventory order.
bool II_Item_sortbybuyback(const ItemInventory::Item& a, const ItemInventory::Item& b);

/// The slot that pairs with slot (main and off hand, the two ring slots); -1 for the others.
int PartnerSlot(int slot);
