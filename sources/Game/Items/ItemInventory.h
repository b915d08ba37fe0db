#pragma once

#include "Game/Items/ItemInstance.h"

#include <memory>
#include <vector>

/// The items one owner carries: its stacks in insertion order (the index of a stack is the item
/// index every operation uses), its gold and its potion stack. A full inventory, a full potion
/// stack and the gold cap never swallow an item: what does not fit stays with the caller and the
/// status tells why. Main thread only.
class ItemInventory
{
public:
    /// Why the last add left something with the caller.
    enum class Status
    {
        Ok,
        InventoryFull,
        PotionsFull,
        GoldFull,
    };

    /// The most stacks a limited inventory holds.
    static constexpr int MAX_STACKS = 100;
    /// The most gold a character carries.
    static constexpr long long GOLD_CAP = 999999999;

    ItemInventory() = default;
    virtual ~ItemInventory() = default;
    ItemInventory(const ItemInventory&) = delete;
    ItemInventory& operator=(const ItemInventory&) = delete;

    /// Stacks held.
    int GetNumItems() const { return static_cast<int>(m_items.size()); }
    /// The stack at index, or null; owned by the inventory, valid until the next change.
    ItemInstance* GetItem(int index);
    /// The index of item, or -1 when it is not held.
    int GetItemIndex(const ItemInstance* item) const;
    /// The potion stack when it is of itemId, else the first stack of itemId, else null.
    ItemInstance* FindItem(int itemId);
    /// True from MAX_STACKS stacks on, never for an unlimited inventory.
    bool IsInventoryFull() const { return !m_unlimited && GetNumItems() >= MAX_STACKS; }

    /// Takes item in: gold (with goldAsGold) becomes gold, a stackable item joins the first equal
    /// unworn stack (unless noStack), anything else becomes a new stack. Answers the index of the
    /// stack that took it, or -1. What did not fit (a full inventory, the potion limit, the gold
    /// cap) stays in item, non-null, and GetStatus says why; otherwise item is left null.
    int AddItemInstance(std::unique_ptr<ItemInstance>& item, bool noStack, bool goldAsGold);
    /// Why the last AddItemInstance left something over (Ok when it took everything).
    Status GetStatus() const { return m_status; }
    /// Removes and deletes the stack at index; false for an index out of range.
    [[nodiscard]] bool RemoveItem(int index);
    /// Takes the stack at index out of the inventory (null for an index out of range).
    std::unique_ptr<ItemInstance> TakeItem(int index);
    /// Takes quantity from the stack FindItem gives (removing an emptied stack); false, nothing
    /// taken, when there is none or it holds fewer.
    [[nodiscard]] bool TryConsuming(int itemId, int quantity);

    /// Moves up to quantity pieces of the stack at index into destination: part of a stack is
    /// split off, a whole stack moves as the same object. Answers the destination's index, -1
    /// when nothing arrived as a stack (index or quantity out of range, gold taken as gold, or
    /// the destination refused; refused pieces stay here).
    int TransferItemTo(int index, ItemInventory& destination, int quantity, bool noStack,
                       bool goldAsGold);
    /// Moves every stack and then the gold into destination; what it cannot take stays here.
    void TransferInventoryTo(ItemInventory& destination, bool noStack, bool goldAsGold);

    /// Adds the fixed entries of loot row lootRow (Arrays::LootTable): every entry of each of
    /// their item lists with its quantity, gold items as gold. The other arguments are the
    /// item layer's. A row outside the table adds nothing.
    void AddLoot(int lootRow, int param1, int param2, int param3, bool flag);

    /// Whether the stack at index is worn.
    bool IsItemEquipped(int index) const;
    /// Wears the stack at index when its item goes into an equipment slot; false otherwise.
    bool EquipItemAuto(int index);

    long long GetGold() const { return m_gold; }
    /// Sets the gold, cut to the gold cap; false, nothing changed, for a negative amount.
    [[nodiscard]] bool SetGold(long long amount);
    /// Adds amount (may be negative), kept between 0 and the gold cap; answers what was added.
    long long AddGold(long long amount);

    /// Pieces in the potion stack; 0 without one.
    int GetNumPotions() const { return m_potionStack != nullptr ? m_potionStack->GetQty() : 0; }
    /// Drinks one potion: a stack of one goes; false without potions.
    [[nodiscard]] bool RemoveOnePotion();

    long long m_gold = 0;
    long long m_goldCap = GOLD_CAP;
    /// Potions the inventory may hold; 0 refuses them, negative means no limit.
    int m_potionCap = -1;
    /// Never full.
    bool m_unlimited = false;

private:
    struct ItemSlot
    {
        std::unique_ptr<ItemInstance> item;
        bool equipped = false;
    };

    /// Joins item into the first unworn stack equal to it; the index, or -1 when there is none.
    int MergeIntoStack(std::unique_ptr<ItemInstance>& item);
    /// How many more potions fit besides held.
    int PotionRoom(int held) const;

    std::vector<ItemSlot> m_items;
    /// The stack of potions among m_items, or null.
    ItemInstance* m_potionStack = nullptr;
    Status m_status = Status::Ok;
};
