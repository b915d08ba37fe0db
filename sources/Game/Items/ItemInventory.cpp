#include "Game/Items/ItemInventory.h"

#include <algorithm>

ItemInstance* ItemInventory::FindItem(int itemId)
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [itemId](const ItemInstance& item) { return item.m_itemId == itemId; });
    return found != m_items.end() ? &*found : nullptr;
}

void ItemInventory::AddItem(int itemId, int count)
{
    if (ItemInstance* item = FindItem(itemId))
    {
        item->m_stackCount += count;
        return;
    }
    m_items.emplace_back(itemId, count);
}

bool ItemInventory::TryConsuming(int itemId, int quantity)
{
    ItemInstance* item = FindItem(itemId);
    if (item == nullptr || quantity < 0 || item->m_stackCount < quantity)
    {
        return false;
    }
    item->m_stackCount -= quantity;
    if (item->m_stackCount == 0)
    {
        m_items.erase(m_items.begin() + (item - m_items.data()));
    }
    return true;
}
