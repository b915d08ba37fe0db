#include "Game/Items/ItemInventory.h"

#include "Core/Application/Application.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Objects/GameObject.h"
#include "Game/Quests/QuestEvents.h"
#include "Utils/Singleton.h"

#include <algorithm>

namespace
{

}  // namespace

ItemInstance* ItemInventory::GetItem(int index)
{
    return index >= 0 && index < GetNumItems()
               ? m_items[static_cast<std::size_t>(index)]->item.get()
               : nullptr;
}

int ItemInventory::GetItemIndex(const ItemInstance* item) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [item](const auto& slot) { return slot->item.get() == item; });
    return found != m_items.end() && item != nullptr ? static_cast<int>(found - m_items.begin())
                                                     : -1;
}

ItemInstance* ItemInventory::FindItem(int itemId)
{
    if (m_potionStack != nullptr && m_potionStack->GetItemId() == itemId)
    {
        return m_potionStack;
    }
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [itemId](const auto& slot) { return slot->item->GetItemId() == itemId; });
    return found != m_items.end() ? (*found)->item.get() : nullptr;
}

int ItemInventory::PotionRoom(int held) const
{
    const int limit = m_potionCap < 0 ? ItemInstance::MAX_QUANTITY
                                      : std::min(m_potionCap, ItemInstance::MAX_QUANTITY);
    return std::max(limit - held, 0);
}

int ItemInventory::MergeIntoStack(std::unique_ptr<ItemInstance>& item)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        ItemInstance& stack = *m_items[i]->item;
        if (m_items[i]->IsEquipped() || !(stack == *item))
        {
            continue;
        }
        const int room = item->IsPotion() ? PotionRoom(stack.GetQty())
                                          : ItemInstance::MAX_QUANTITY - stack.GetQty();
        const int moved = std::min(item->GetQty(), room);
        (void)stack.AddQty(moved);
        (void)item->AddQty(-moved);
        if (item->GetQty() == 0)
        {
            item.reset();
        }
        else
        {
            m_status = item->IsPotion() ? Status::PotionsFull : Status::InventoryFull;
        }
        return static_cast<int>(i);
    }
    return -1;
}

int ItemInventory::AddItemInstance(std::unique_ptr<ItemInstance>& item, bool noStack,
                                   bool goldAsGold)
{
    m_status = Status::Ok;
    if (item == nullptr)
    {
        return -1;
    }
    if (item->IsPotion() && m_potionCap == 0)
    {
        m_status = Status::PotionsFull;
        return -1;
    }
    if (item->IsGold() && goldAsGold)
    {
        const long long added = AddGold(item->GetValue());
        item->SetValue(static_cast<int>(item->GetValue() - added));
        if (item->GetValue() > 0)
        {
            m_status = Status::GoldFull;
            return -1;
        }
        item.reset();
        return -1;
    }
    if (item->IsStackable() && !noStack)
    {
        const int merged = MergeIntoStack(item);
        if (merged >= 0)
        {
            return merged;
        }
    }
    if (IsInventoryFull())
    {
        m_status = Status::InventoryFull;
        return -1;
    }
    std::unique_ptr<ItemInstance> excess;
    if (item->IsPotion() && m_potionStack == nullptr)
    {
        excess = item->Split(item->GetQty() - PotionRoom(0));
        m_potionStack = item.get();
    }
    m_items.push_back(std::make_unique<ItemSlot>());
    m_items.back()->item = std::move(item);
    if (!m_unlimited && GetNumItems() >= MAX_STACKS && AwardsTrophies())
    {
        TrophyManager::UnlockNamed("full_inventory");
    }
    if (excess != nullptr)
    {
        item = std::move(excess);
        m_status = Status::PotionsFull;
    }
    return GetNumItems() - 1;
}

std::unique_ptr<ItemInstance> ItemInventory::TakeItem(int index)
{
    if (index < 0 || index >= GetNumItems())
    {
        return nullptr;
    }
    const auto at = m_items.begin() + index;
    ClearSlots(**at);
    std::unique_ptr<ItemInstance> item = std::move((*at)->item);
    m_items.erase(at);
    if (m_potionStack == item.get())
    {
        m_potionStack = nullptr;
    }
    return item;
}

bool ItemInventory::RemoveItem(int index)
{
    return TakeItem(index) != nullptr;
}

void ItemInventory::RemoveAllItems(bool deleteAll)
{
    if (deleteAll)
    {
        while (RemoveItem(0))
        {
        }
        m_gold = 0;
        return;
    }
    // Indices shift with each removal, so the walk stays on an index until a worn stack.
    for (int index = 0; index < GetNumItems();)
    {
        if (IsItemEquipped(index))
        {
            ++index;
        }
        else
        {
            (void)RemoveItem(index);
        }
    }
}

void ItemInventory::SetPotionQty(int count)
{
    if (m_potionStack != nullptr)
    {
        if (count <= 0)
        {
            (void)RemoveItem(GetItemIndex(m_potionStack));
        }
        else
        {
            (void)m_potionStack->SetQty(std::min(count, ItemInstance::MAX_QUANTITY));
        }
        return;
    }
    if (count <= 0)
    {
        return;
    }
    std::unique_ptr<ItemInstance> potions =
        ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>("Potion0"),
                             std::min(count, ItemInstance::MAX_QUANTITY));
    (void)AddItemInstance(potions, true, false);
}

void ItemInventory::UpdateInventoryLocalization()
{
    for (const auto& slot : m_items)
    {
        slot->item->UpdateLocalization();
    }
}

bool ItemInventory::TryConsuming(int itemId, int quantity)
{
    ItemInstance* item = FindItem(itemId);
    if (item == nullptr || quantity < 0 || item->GetQty() < quantity)
    {
        return false;
    }
    (void)item->AddQty(-quantity);
    if (item->GetQty() == 0)
    {
        (void)RemoveItem(GetItemIndex(item));
    }
    return true;
}

int ItemInventory::TransferItemTo(int index, ItemInventory& destination, int quantity, bool noStack,
                                  bool goldAsGold)
{
    ItemInstance* stack = GetItem(index);
    if (stack == nullptr || quantity < 1 || &destination == this)
    {
        return -1;
    }
    const int count = std::min(quantity, static_cast<int>(stack->GetQty()));
    if (count == 0)
    {
        return 0;
    }
    if (count < stack->GetQty())
    {
        std::unique_ptr<ItemInstance> piece = stack->Split(count);
        const int result = destination.AddItemInstance(piece, noStack, goldAsGold);
        if (piece != nullptr)
        {
            (void)stack->AddQty(piece->GetQty());
        }
        return result;
    }
    std::unique_ptr<ItemInstance> whole = TakeItem(index);
    const int result = destination.AddItemInstance(whole, noStack, goldAsGold);
    if (whole != nullptr)
    {
        auto holder = std::make_unique<ItemSlot>();
        holder->item = std::move(whole);
        if (holder->item->IsPotion() && m_potionStack == nullptr)
        {
            m_potionStack = holder->item.get();
        }
        m_items.insert(m_items.begin() + index, std::move(holder));
    }
    return result;
}

void ItemInventory::TransferInventoryTo(ItemInventory& destination, bool noStack, bool goldAsGold)
{
    std::vector<int> gathered;
    for (int index = 0; index < GetNumItems();)
    {
        const int before = GetNumItems();
        const int row = GetItem(index)->GetItemId();
        const int quantity = GetItem(index)->GetQty();
        (void)TransferItemTo(index, destination, quantity, noStack, goldAsGold);
        const bool moved = GetNumItems() != before || GetItem(index)->GetQty() != quantity;
        if (moved && destination.m_activeQuestGatheredItemIds.count(row) != 0)
        {
            gathered.push_back(row);
        }
        index += GetNumItems() == before ? 1 : 0;
    }
    AddGold(-destination.AddGold(m_gold));
    auto* owner = dynamic_cast<GameObject*>(&destination);
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    for (const int row : gathered)
    {
        if (level != nullptr)
        {
            level->RaiseAsync(QE_GatherLoot(owner, row));
        }
    }
}

bool ItemInventory::SetGold(long long amount)
{
    if (amount < 0)
    {
        return false;
    }
    m_gold = std::min(amount, std::max(m_goldCap, 0LL));
    if (AwardsTrophies())
    {
        const std::pair<long long, const char*> steps[] = {
            {10000, "gear_10kgold"}, {100000, "gear_100kgold"}, {1000000, "gear_1mgold"}};
        for (const auto& [least, trophy] : steps)
        {
            if (m_gold >= least)
            {
                TrophyManager::UnlockNamed(trophy);
            }
        }
    }
    return true;
}

long long ItemInventory::AddGold(long long amount)
{
    const long long before = m_gold;
    const long long room = std::max(m_goldCap - m_gold, 0LL);
    (void)SetGold(m_gold + std::clamp(amount, -m_gold, room));
    return m_gold - before;
}

bool ItemInventory::RemoveOnePotion()
{
    if (m_potionStack == nullptr)
    {
        return false;
    }
    return TryConsuming(m_potionStack->GetItemId(), 1);
}
