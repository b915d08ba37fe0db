#pragma once

#include "Game/Items/ItemInstance.h"

#include <cstdint>
#include <vector>

/// The items a character carries, one stack per item row, and its gold. Until items arrive it
/// finds, adds and consumes stacks, takes the fixed part of a loot row and marks the stacks of
/// equipment as worn. Main thread only.
class ItemInventory
{
public:
    /// The stack of itemId, or null; owned by the inventory, valid until the next change.
    ItemInstance* FindItem(int itemId);
    /// Adds count to the stack of itemId (a new stack when there is none).
    void AddItem(int itemId, int count);
    /// Takes quantity from the stack of itemId (removing an emptied stack); false, nothing
    /// taken, when the stack holds fewer.
    [[nodiscard]] bool TryConsuming(int itemId, int quantity);

    /// Adds the fixed entries of loot row lootRow (Arrays::LootTable): every entry of each of
    /// their item lists with its quantity, gold items as gold. The other arguments are the
    /// item layer's. A row outside the table adds nothing.
    void AddLoot(int lootRow, int param1, int param2, int param3, bool flag);
    /// Stacks held.
    int GetNumItems() const { return static_cast<int>(m_items.size()); }
    /// The stack at index, or null; owned by the inventory, valid until the next change.
    ItemInstance* GetItem(int index);
    /// Wears the stack at index when its item goes into an equipment slot; false otherwise.
    bool EquipItemAuto(int index);
    /// Adds amount (may be negative) to the gold, kept between 0 and the gold cap.
    void AddGold(long long amount);

    /// The most gold a character carries.
    static constexpr long long GOLD_CAP = 999999999;
    long long m_gold = 0;
    long long m_goldCap = GOLD_CAP;
    /// Potions the inventory may hold; 0 refuses them.
    int m_potionCap = 0;

    // ---- Combat queries; until equipment arrives the character fights bare-handed ----

    /// Whether the character can strike in melee; writes the weapon reach (world units).
    bool CanMeleeAttack(int& reach) const
    {
        reach = 0;
        return true;
    }
    /// The weapon category of the item in equipment slot (1 main hand, 2 off hand), -1 none.
    int GetEquippedWeaponCategory(int slot) const
    {
        (void)slot;
        return -1;
    }
    bool HasShield() const { return false; }
    bool IsDualWielding() const { return false; }
    /// Gold carried.
    long long GetGold() const { return m_gold; }

private:
    std::vector<ItemInstance> m_items;
};
