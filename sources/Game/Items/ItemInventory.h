#pragma once

#include "Game/Items/ItemInstance.h"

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

private:
    std::vector<ItemInstance> m_items;
};
