#pragma once

#include "Game/Items/ItemInstance.h"

#include <cstdint>
#include <vector>

/// The items a character carries, one stack per item row. Until items arrive it only finds,
/// adds and consumes stacks. Main thread only.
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
    /// Gold carried; AddGold takes a negative amount too.
    std::int32_t GetGold() const { return m_gold; }
    void AddGold(std::int32_t amount) { m_gold += amount; }

private:
    std::vector<ItemInstance> m_items;
    std::int32_t m_gold = 0;
};
