#pragma once

#include "Game/Items/ItemInstance.h"

#include <array>
#include <cstdint>
#include <map>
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

    /// One entry of a menu list: a held stack (owned by the inventory), two flag bytes and the
    /// stack's index.
    struct Item
    {
        ItemInstance* item = nullptr;
        std::uint8_t flags[2] = {};
        int index = -1;
    };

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
    /// With deleteAll, deletes every stack (worn ones too) and the gold; without it, only the
    /// stacks that are not worn, keeping the gold. Either way no potion stack is left.
    void RemoveAllItems(bool deleteAll = true);
    /// Renames every stack in the current language.
    void UpdateInventoryLocalization();
    /// Clears list and lists, in inventory order, every stack that may go into slot (0 to
    /// EQUIPMENT_SLOTS - 1; none for another slot).
    void GetItemListForSlot(std::vector<Item>& list, int slot);
    /// Clears list and lists, in inventory order, the valuables: every stack that fits no
    /// equipment slot, the potions left out (they are shown apart).
    void GetValuableItems(std::vector<Item>& list);
    /// The menus' list number of the valuables, after the equipment slots.
    static constexpr int VALUABLES_LIST = 9;
    /// GetValuableItems for VALUABLES_LIST, else GetItemListForSlot.
    void GetMenuList(std::vector<Item>& list, int slot)
    {
        if (slot == VALUABLES_LIST)
        {
            GetValuableItems(list);
        }
        else
        {
            GetItemListForSlot(list, slot);
        }
    }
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
    /// Each moved row on destination's gathered-item watch list raises the gather quest event
    /// for destination's owner on the running level.
    void TransferInventoryTo(ItemInventory& destination, bool noStack, bool goldAsGold);

    /// Makes the loot of loot row lootRow (Arrays::LootTable) into new stacks, drawing from
    /// Random::s_seed: the fixed entries, the drawn and percentage random entries and those of
    /// its sub-loots; one item of each entry's item list with its quantity, difficulty variant
    /// (unless ignoreDifficulty), powers (numPowers each, or drawn per item with -1, pushed up by
    /// powerLuck in 24.8) and value (gold scaled by goldBonus, a percentage in 24.8). Every item
    /// is its own stack and gold stays an item. A row outside the table adds nothing.
    void AddLoot(int lootRow, int goldBonus, int powerLuck, int numPowers, bool ignoreDifficulty);
    /// Sets the value of a freshly made loot item (a drawn amount for gold).
    static void CalcLootItemValue(ItemInstance& item, int goldBonus);
    /// Makes every item of every entry instead of one drawn item per entry (debug).
    bool m_allItems = false;
    /// Adds every item of loot row DEBUG_ALL_LOOTS_ROW, each entry's whole item list, with no
    /// bonuses, drawn powers and difficulty variants (debug).
    void DBG_DropAllLoots();
    /// The loot row whose entries reach every item of the game.
    static constexpr int DEBUG_ALL_LOOTS_ROW = 5;

    // ---- Equipment: two sets of EQUIPMENT_SLOTS slots; the hands (slots 1 and 2) belong to
    // the current set, every other slot to set 0 and so to both. ----

    static constexpr int EQUIPMENT_SLOTS = 9;
    static constexpr int SLOT_MAIN_HAND = 1;
    static constexpr int SLOT_OFF_HAND = 2;

    /// Whether the stack at index is worn in the set its slotting type uses.
    bool IsItemEquipped(int index) const;
    /// Whether the stack at index may go into slot.
    bool IsItemEquippable(int index, int slot) const;
    /// Puts the stack at index into slot by the placement rules (one piece of a larger stack;
    /// a two-hander empties the off hand unless keepOffHand). Nothing for a bad index or slot or
    /// an item the slot does not take.
    void EquipItemToSlot(int slot, int index, bool keepOffHand = false);
    /// Puts the stack at index into the slot its slotting type names or the free one of its
    /// family; false, nothing changed, when it cannot be equipped or finds no free place.
    virtual bool EquipItemAuto(int index);
    /// Empties slot of set (-1: the slot's current set); an unworn stack merges back into an
    /// equal unworn stack.
    virtual void UnEquipItemFromSlot(int slot, int set = -1);
    /// Takes the stack at index out of the slot it holds in the set of its slotting type.
    void UnEquipItemAuto(int index);
    /// The stack in slot of the slot's current set; null when empty or out of range.
    ItemInstance* GetEquippedItem(int slot) const;
    bool IsEquipmentSlotTaken(int slot) const { return GetEquippedItem(slot) != nullptr; }
    /// The set a slot lives in: the current one for the hands and negative slots, else 0.
    int GetCurrentEquipSet(int slot) const;
    /// Switches the hands between the two sets.
    void SwapEquipmentSet() { m_currentEquipSet = m_currentEquipSet == 0 ? 1 : 0; }
    /// The current equipment set, 0 or 1.
    int GetEquipSet() const { return m_currentEquipSet; }
    /// Makes set (its lowest bit) the current equipment set.
    void SetEquipSet(int set) { m_currentEquipSet = static_cast<std::int8_t>(set & 1); }
    /// The slot the stack at index takes in equipment set (0 or 1); -1 when none or out of range.
    int GetItemSlot(int index, int set) const
    {
        return index >= 0 && index < GetNumItems()
                   ? m_items[static_cast<std::size_t>(index)]->slot[set & 1]
                   : -1;
    }

    bool HasMainHandWeapon() const { return IsEquipmentSlotTaken(SLOT_MAIN_HAND); }
    /// The off hand holds something that is not a shield.
    bool HasOffHandWeapon() const;
    bool IsDualWielding() const { return HasOffHandWeapon(); }
    bool HasShield() const;
    bool HasRangedWeapon() const;
    bool HasBow() const;
    bool HasStaff() const;
    /// The main hand holds a two-hander that (unless considerAll) also blocks the off hand.
    bool HasTwoHander(bool considerAll) const;
    /// The main hand holds a ranged weapon.
    virtual bool CanRangeAttack() const { return HasRangedWeapon(); }
    /// The same, with the ranged weapon's three attack values.
    virtual bool CanRangeAttack(int& first, int& second, int& third) const;
    bool CanMeleeAttack() const { return !CanRangeAttack(); }
    /// The same, with the main-hand weapon's reach (0 with an empty hand).
    bool CanMeleeAttack(int& reach) const;
    /// The modular mesh category that shows slot, or null.
    static const char* GetModularCategoryName(int slot);

    /// Unlocks the armour-set achievement the worn feet, hands, head, torso and slot-7 pieces
    /// complete: the class set of ownerClassRow (the owner's character-table row, -1 none)
    /// first, then the warrior, rogue and mage sets. Nothing unless those five slots are worn.
    void TrophyCheckArmorSet(std::int32_t ownerClassRow) const;
    /// The owner is the local player, whose gold and full inventory unlock achievements.
    virtual bool AwardsTrophies() const { return false; }
    /// The owner may hold a main-hand melee weapon in the off hand too.
    virtual bool CanDualWield() const { return false; }
    /// The owner holds melee two-handers in one hand.
    virtual bool CanWieldTwoHandersInOneHand() const { return false; }

    long long GetGold() const { return m_gold; }
    /// Sets the gold, cut to the gold cap; false, nothing changed, for a negative amount.
    [[nodiscard]] bool SetGold(long long amount);
    /// Adds amount (may be negative), kept between 0 and the gold cap; answers what was added.
    long long AddGold(long long amount);

    /// Pieces in the potion stack; 0 without one.
    int GetNumPotions() const { return m_potionStack != nullptr ? m_potionStack->GetQty() : 0; }
    /// Tops the potions held up to count pieces, a new stack when none is left; nothing when
    /// more are held.
    void RaisePotionsTo(int count)
    {
        if (GetNumPotions() < count)
        {
            SetPotionQty(count);
        }
    }
    /// Makes count the potions held: without a stack, a new stack of the "Potion0" row holds
    /// count (nothing for count 0 or less); with one, count 0 or less removes it, any other
    /// count (capped at ItemInstance::MAX_QUANTITY) becomes its quantity.
    void SetPotionQty(int count);
    /// Drinks one potion: a stack of one goes; false without potions.
    [[nodiscard]] bool RemoveOnePotion();

    long long m_gold = 0;
    long long m_goldCap = GOLD_CAP;
    /// Item rows that gather objectives of the owner's active quests wait for, each with the
    /// number of objectives waiting; items of these rows arriving by TransferInventoryTo raise
    /// the gather quest event.
    std::map<int, std::uint8_t> m_activeQuestGatheredItemIds;
    /// Potions the inventory may hold; 0 refuses them, negative means no limit.
    int m_potionCap = -1;
    /// Never full.
    bool m_unlimited = false;

    /// The weapon category of the item in equipment slot (1 main hand, 2 off hand); -1 until
    /// the item records carry one, so blows count as bare-handed in the weapon bonuses.
    int GetEquippedWeaponCategory(int slot) const
    {
        (void)slot;
        return -1;
    }

private:
    /// One held stack and the slot it takes in set 0 and set 1 (-1: none).
    struct ItemSlot
    {
        std::unique_ptr<ItemInstance> item;
        std::int8_t slot[2] = {-1, -1};
        bool IsEquipped() const { return slot[0] != -1 || slot[1] != -1; }
    };
    using EquipmentSet = std::array<ItemSlot*, EQUIPMENT_SLOTS>;

    /// The set an item of this slotting type is worn in.
    int GetItemEquipSet(const ItemInstance& item) const;
    /// The slotting type that rules item for this owner (a one-handed two-hander counts as 1).
    int EffectiveSlotting(const ItemInstance& item) const;
    /// The main hand holds a two-hander that keeps the off hand empty.
    bool MainHandBlocksOffHand() const;
    /// Takes holder out of every slot of both sets.
    void ClearSlots(const ItemSlot& holder);

    /// Joins item into the first unworn stack equal to it; the index, or -1 when there is none.
    int MergeIntoStack(std::unique_ptr<ItemInstance>& item);
    /// How many more potions fit besides held.
    int PotionRoom(int held) const;

    std::vector<std::unique_ptr<ItemSlot>> m_items;
    std::array<EquipmentSet, 2> m_equipmentSlots{};
    std::int8_t m_currentEquipSet = 0;
    /// The stack of potions among m_items, or null.
    ItemInstance* m_potionStack = nullptr;
    Status m_status = Status::Ok;
};
