#include "Game/Items/ItemInventory.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"

#include <algorithm>

namespace
{

/// The item kind of gold.
constexpr int ITEM_TYPE_GOLD = 13;

}  // namespace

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

ItemInstance* ItemInventory::GetItem(int index)
{
    return index >= 0 && index < GetNumItems() ? &m_items[static_cast<std::size_t>(index)]
                                               : nullptr;
}

bool ItemInventory::EquipItemAuto(int index)
{
    ItemInstance* item = GetItem(index);
    const Structs::Item* row =
        item != nullptr ? Arrays::RowAt<Arrays::ItemTable>(item->m_itemId) : nullptr;
    if (row == nullptr || row->EquipmentSlottingType < 0)
    {
        return false;
    }
    item->m_equipped = true;
    return true;
}

void ItemInventory::AddGold(long long amount)
{
    m_gold = std::clamp(m_gold + amount, 0LL, std::max(m_goldCap, 0LL));
}

void ItemInventory::AddLoot(int lootRow, int param1, int param2, int param3, bool flag)
{
    (void)param1;
    (void)param2;
    (void)param3;
    (void)flag;
    const Structs::Loot* loot = Arrays::RowAt<Arrays::LootTable>(lootRow);
    if (loot == nullptr)
    {
        return;
    }
    for (std::uint32_t e = 0; e < loot->FixedLootEntriesSize; ++e)
    {
        const Structs::ItemListEntryList* list =
            Arrays::RowAt<Arrays::ItemList>(loot->FixedLootEntries[e].ItemListID);
        for (std::uint32_t i = 0; list != nullptr && i < list->list_entriesSize; ++i)
        {
            const Structs::ItemListEntry& entry = list->list_entries[i];
            const Structs::Item* item = Arrays::RowAt<Arrays::ItemTable>(entry.ItemID);
            if (item != nullptr && item->Type == ITEM_TYPE_GOLD)
            {
                AddGold(entry.Qty);
            }
            else if (item != nullptr)
            {
                AddItem(entry.ItemID, std::max<int>(entry.Qty, 1));
            }
        }
    }
}
