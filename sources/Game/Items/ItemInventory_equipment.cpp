#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInventory.h"

#include <array>

namespace
{

constexpr int SLOTTING_NONE = -1;
constexpr int SLOTTING_RING = -2;
constexpr int SLOTTING_EITHER_HAND = -3;
constexpr int SLOTTING_TWO_HANDS = -4;
constexpr int SLOT_RING_1 = 5;
constexpr int SLOT_RING_2 = 6;
constexpr std::int32_t TYPE_SHIELD = 6;
constexpr std::int32_t FAMILY_BOW = 4;
constexpr std::int32_t FAMILY_STAFF = 5;

bool IsRanged(const ItemInstance& item)
{
    return item.GetItem().Type == 4 || item.GetItem().Type == 5;
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < ItemInventory::EQUIPMENT_SLOTS;
}

}  // namespace

int ItemInventory::GetCurrentEquipSet(int slot) const
{
    return slot == SLOT_MAIN_HAND || slot == SLOT_OFF_HAND || slot < 0 ? m_currentEquipSet : 0;
}

int ItemInventory::GetItemEquipSet(const ItemInstance& item) const
{
    const int type = item.GetItem().EquipmentSlottingType;
    const bool setZero =
        type == SLOTTING_RING || (type >= 0 && type != SLOT_MAIN_HAND && type != SLOT_OFF_HAND);
    return setZero ? 0 : m_currentEquipSet;
}

int ItemInventory::EffectiveSlotting(const ItemInstance& item) const
{
    const int type = item.GetItem().EquipmentSlottingType;
    return type == SLOTTING_TWO_HANDS && !IsRanged(item) && CanWieldTwoHandersInOneHand()
               ? SLOT_MAIN_HAND
               : type;
}

bool ItemInventory::IsItemEquipped(int index) const
{
    if (index < 0 || index >= GetNumItems())
    {
        return false;
    }
    const ItemSlot& holder = *m_items[static_cast<std::size_t>(index)];
    return holder.slot[GetItemEquipSet(*holder.item)] != -1;
}

bool ItemInventory::IsItemEquippable(int index, int slot) const
{
    if (index < 0 || index >= GetNumItems() || !IsSlot(slot))
    {
        return false;
    }
    const ItemInstance& item = *m_items[static_cast<std::size_t>(index)]->item;
    const int type = item.GetItem().EquipmentSlottingType;
    if (!IsRanged(item))
    {
        if (type == SLOT_MAIN_HAND && CanDualWield() && slot == SLOT_OFF_HAND)
        {
            return true;
        }
    }
    if (type >= 0)
    {
        return type == slot;
    }
    switch (type)
    {
        case SLOTTING_TWO_HANDS:
            return slot == SLOT_MAIN_HAND;
        case SLOTTING_EITHER_HAND:
            return slot == SLOT_MAIN_HAND || slot == SLOT_OFF_HAND;
        case SLOTTING_RING:
            return slot == SLOT_RING_1 || slot == SLOT_RING_2;
        default:
            return false;
    }
}

bool ItemInventory::MainHandBlocksOffHand() const
{
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    return main != nullptr && main->GetItem().EquipmentSlottingType == SLOTTING_TWO_HANDS &&
           (IsRanged(*main) || !CanWieldTwoHandersInOneHand());
}

void ItemInventory::ClearSlots(const ItemSlot& holder)
{
    for (EquipmentSet& set : m_equipmentSlots)
    {
        for (ItemSlot*& slot : set)
        {
            slot = slot == &holder ? nullptr : slot;
        }
    }
}

void ItemInventory::EquipItemToSlot(int slot, int index, bool keepOffHand)
{
    if (index < 0 || index >= GetNumItems() || !IsSlot(slot))
    {
        return;
    }
    ItemSlot* holder = m_items[static_cast<std::size_t>(index)].get();
    const int set = GetCurrentEquipSet(slot);
    const int type = EffectiveSlotting(*holder->item);
    if (!IsItemEquippable(index, slot) || holder->slot[set] == slot)
    {
        return;
    }
    UnEquipItemFromSlot(slot, set);
    if (holder->slot[set] != -1)
    {
        m_equipmentSlots[static_cast<std::size_t>(set)]
                        [static_cast<std::size_t>(holder->slot[set])] = nullptr;
        holder->slot[set] = -1;
    }
    int target = slot;
    if (type == SLOTTING_TWO_HANDS)
    {
        if (!keepOffHand)
        {
            UnEquipItemFromSlot(SLOT_OFF_HAND, set);
        }
        UnEquipItemFromSlot(SLOT_MAIN_HAND, set);
        target = SLOT_MAIN_HAND;
    }
    if (target == SLOT_OFF_HAND && MainHandBlocksOffHand() && !keepOffHand)
    {
        UnEquipItemFromSlot(SLOT_MAIN_HAND, set);
    }
    std::unique_ptr<ItemInstance> rest = holder->item->Split(holder->item->GetQty() - 1);
    m_equipmentSlots[static_cast<std::size_t>(set)][static_cast<std::size_t>(target)] = holder;
    holder->slot[set] = static_cast<std::int8_t>(target);
    if (rest != nullptr && AddItemInstance(rest, true, true) < 0 && rest != nullptr)
    {
        // No room for the other pieces: they stay on the worn stack.
        (void)holder->item->AddQty(rest->GetQty());
    }
}

bool ItemInventory::EquipItemAuto(int index)
{
    const ItemInstance* item = GetItem(index);
    if (item == nullptr || !item->IsEquippable())
    {
        return false;
    }
    const bool ranged = IsRanged(*item);
    int type = item->GetItem().EquipmentSlottingType;
    if (!ranged && type == SLOT_MAIN_HAND && CanDualWield())
    {
        type = SLOTTING_EITHER_HAND;
    }
    if (!ranged && type == SLOTTING_TWO_HANDS && CanWieldTwoHandersInOneHand())
    {
        type = SLOT_MAIN_HAND;
    }
    int target = -1;
    if (type >= 0 && type < EQUIPMENT_SLOTS)
    {
        if (type == SLOT_OFF_HAND && MainHandBlocksOffHand())
        {
            UnEquipItemFromSlot(SLOT_MAIN_HAND);
        }
        target = type;
    }
    else if (type == SLOTTING_EITHER_HAND || type == SLOTTING_RING)
    {
        const int first = type == SLOTTING_RING ? SLOT_RING_1 : SLOT_MAIN_HAND;
        const int second = type == SLOTTING_RING ? SLOT_RING_2 : SLOT_OFF_HAND;
        target = !IsEquipmentSlotTaken(first) ? first : !IsEquipmentSlotTaken(second) ? second : -1;
    }
    else if (type == SLOTTING_TWO_HANDS)
    {
        UnEquipItemFromSlot(SLOT_OFF_HAND);
        target = SLOT_MAIN_HAND;
    }
    if (target < 0)
    {
        return false;
    }
    EquipItemToSlot(target, GetItemIndex(item));
    return true;
}

void ItemInventory::UnEquipItemFromSlot(int slot, int set)
{
    if (!IsSlot(slot))
    {
        return;
    }
    set = set < 0 ? GetCurrentEquipSet(slot) : set;
    ItemSlot*& place =
        m_equipmentSlots[static_cast<std::size_t>(set & 1)][static_cast<std::size_t>(slot)];
    ItemSlot* holder = place;
    if (holder == nullptr)
    {
        return;
    }
    place = nullptr;
    holder->slot[set & 1] = -1;
    if (holder->IsEquipped() || !holder->item->IsStackable())
    {
        return;
    }
    for (const std::unique_ptr<ItemSlot>& other : m_items)
    {
        if (other.get() != holder && !other->IsEquipped() && *other->item == *holder->item &&
            other->item->AddQty(holder->item->GetQty()))
        {
            (void)RemoveItem(GetItemIndex(holder->item.get()));
            return;
        }
    }
}

void ItemInventory::UnEquipItemAuto(int index)
{
    if (!IsItemEquipped(index))
    {
        return;
    }
    const ItemSlot& holder = *m_items[static_cast<std::size_t>(index)];
    const int type = holder.item->GetItem().EquipmentSlottingType;
    const int set = type == SLOTTING_RING ? 0
                    : type == SLOTTING_TWO_HANDS || type == SLOTTING_EITHER_HAND
                        ? m_currentEquipSet
                        : GetItemEquipSet(*holder.item);
    UnEquipItemFromSlot(holder.slot[set], set);
}

ItemInstance* ItemInventory::GetEquippedItem(int slot) const
{
    if (!IsSlot(slot))
    {
        return nullptr;
    }
    const ItemSlot* holder = m_equipmentSlots[static_cast<std::size_t>(GetCurrentEquipSet(slot))]
                                             [static_cast<std::size_t>(slot)];
    return holder != nullptr ? holder->item.get() : nullptr;
}

bool ItemInventory::HasOffHandWeapon() const
{
    const ItemInstance* off = GetEquippedItem(SLOT_OFF_HAND);
    return off != nullptr && off->GetItem().Type != TYPE_SHIELD;
}

bool ItemInventory::HasShield() const
{
    const ItemInstance* off = GetEquippedItem(SLOT_OFF_HAND);
    return off != nullptr && off->GetItem().Type == TYPE_SHIELD;
}

bool ItemInventory::HasRangedWeapon() const
{
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    return main != nullptr && IsRanged(*main);
}

bool ItemInventory::HasBow() const
{
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    return main != nullptr && main->GetItem().Param3 == FAMILY_BOW;
}

bool ItemInventory::HasStaff() const
{
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    return main != nullptr && main->GetItem().Param3 == FAMILY_STAFF;
}

bool ItemInventory::HasTwoHander(bool considerAll) const
{
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    return main != nullptr && main->GetItem().EquipmentSlottingType == SLOTTING_TWO_HANDS &&
           (considerAll || IsRanged(*main) || !CanWieldTwoHandersInOneHand());
}

bool ItemInventory::CanRangeAttack(int& first, int& second, int& third) const
{
    if (!CanRangeAttack())
    {
        return false;
    }
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    first = main != nullptr ? main->GetItem().Param4 : 0;
    second = main != nullptr ? main->GetItem().Param5 : 0;
    third = main != nullptr ? main->GetItem().Param6 : 0;
    return true;
}

bool ItemInventory::CanMeleeAttack(int& reach) const
{
    if (CanRangeAttack())
    {
        return false;
    }
    const ItemInstance* main = GetEquippedItem(SLOT_MAIN_HAND);
    reach = main != nullptr ? main->GetItem().Param5 : 0;
    return true;
}

const char* ItemInventory::GetModularCategoryName(int slot)
{
    constexpr std::array<const char*, EQUIPMENT_SLOTS> NAMES = {
        "MC_Torso", "MC_RWeapon", "MC_LWeapon", "MC_Feet", "MC_Hands",
        nullptr,    nullptr,      nullptr,      "MC_Head"};
    return IsSlot(slot) ? NAMES[static_cast<std::size_t>(slot)] : nullptr;
}

// ---- Menu lists ----

void ItemInventory::GetItemListForSlot(std::vector<Item>& list, int slot)
{
    list.clear();
    for (int index = 0; IsSlot(slot) && index < GetNumItems(); ++index)
    {
        if (IsItemEquippable(index, slot))
        {
            list.push_back(Item{m_items[static_cast<std::size_t>(index)]->item.get(), {}, index});
        }
    }
}

void ItemInventory::GetValuableItems(std::vector<Item>& list)
{
    list.clear();
    for (int index = 0; index < GetNumItems(); ++index)
    {
        ItemInstance* item = m_items[static_cast<std::size_t>(index)]->item.get();
        bool fits = false;
        for (int slot = 0; slot < EQUIPMENT_SLOTS && !fits; ++slot)
        {
            fits = IsItemEquippable(index, slot);
        }
        if (!fits && !item->IsPotion())
        {
            list.push_back(Item{item, {}, index});
        }
    }
}
