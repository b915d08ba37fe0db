// The inventory with items of the sample bundle: stacking, potions, gold, transfers and the
// limits that leave what does not fit with the caller.
#include "Game/Items/ItemInventory.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "ItemWorld.h"

#include <gtest/gtest.h>

namespace
{

class ItemInventoryTest : public ItemWorld
{
protected:
    /// Adds a new stack of quantity pieces of row name; the index, or -1.
    int Add(ItemInventory& inventory, const char* name, int quantity, bool noStack = false)
    {
        std::unique_ptr<ItemInstance> item = Make(name, quantity);
        return inventory.AddItemInstance(item, noStack, true);
    }

    ItemInventory m_bag;
};

TEST_F(ItemInventoryTest, StackableItemsJoinTheFirstEqualUnwornStack)
{
    EXPECT_EQ(Add(m_bag, "Gem_Ruby", 3), 0);
    EXPECT_EQ(Add(m_bag, "Gem_Ruby", 3), 0);
    EXPECT_EQ(m_bag.GetItem(0)->GetQty(), 6);
    EXPECT_EQ(Add(m_bag, "Gem_Ruby", 1, true), 1) << "noStack appends";
    EXPECT_EQ(Add(m_bag, "Sword_Rusty", 1), 2);
    EXPECT_EQ(Add(m_bag, "Sword_Rusty", 1), 3) << "not stackable";
    // A stack with other powers is another item.
    std::unique_ptr<ItemInstance> strong = Make("Gem_Ruby", 2);
    ASSERT_TRUE(strong->AddPower(PowerRow("Strength"), 0));
    EXPECT_EQ(m_bag.AddItemInstance(strong, false, false), 4);
    EXPECT_EQ(m_bag.GetNumItems(), 5);
    EXPECT_EQ(m_bag.FindItem(Row("Gem_Ruby")), m_bag.GetItem(0));
    EXPECT_EQ(m_bag.GetItemIndex(m_bag.GetItem(3)), 3);
    EXPECT_EQ(m_bag.GetItemIndex(nullptr), -1);
}

TEST_F(ItemInventoryTest, AFullInventoryLeavesTheItemWithTheCaller)
{
    for (int i = 0; i < ItemInventory::MAX_STACKS; ++i)
    {
        ASSERT_EQ(Add(m_bag, "Sword_Rusty", 1), i);
    }
    EXPECT_TRUE(m_bag.IsInventoryFull());
    std::unique_ptr<ItemInstance> axe = Make("Axe_Iron");
    const ItemInstance* kept = axe.get();
    EXPECT_EQ(m_bag.AddItemInstance(axe, false, false), -1);
    EXPECT_EQ(axe.get(), kept);
    EXPECT_EQ(m_bag.GetStatus(), ItemInventory::Status::InventoryFull);
    EXPECT_EQ(m_bag.GetNumItems(), ItemInventory::MAX_STACKS);
    m_bag.m_unlimited = true;
    EXPECT_EQ(m_bag.AddItemInstance(axe, false, false), ItemInventory::MAX_STACKS);
    EXPECT_EQ(axe, nullptr);
    EXPECT_EQ(m_bag.GetStatus(), ItemInventory::Status::Ok);
}

TEST_F(ItemInventoryTest, PotionsStopAtTheLimitAndTheRestStaysWithTheCaller)
{
    m_bag.m_potionCap = 0;
    std::unique_ptr<ItemInstance> potions = Make("Potion0", 3);
    EXPECT_EQ(m_bag.AddItemInstance(potions, false, false), -1);
    ASSERT_NE(potions, nullptr);
    EXPECT_EQ(m_bag.GetStatus(), ItemInventory::Status::PotionsFull);

    m_bag.m_potionCap = 5;
    EXPECT_EQ(Add(m_bag, "Potion0", 4), 0);
    EXPECT_EQ(m_bag.AddItemInstance(potions, false, false), 0);
    EXPECT_EQ(m_bag.GetNumPotions(), 5);
    ASSERT_NE(potions, nullptr);
    EXPECT_EQ(potions->GetQty(), 2);
    EXPECT_EQ(m_bag.GetStatus(), ItemInventory::Status::PotionsFull);

    // A first stack above the limit keeps the limit; the rest is handed back.
    ItemInventory other;
    other.m_potionCap = 1;
    EXPECT_EQ(other.AddItemInstance(potions, false, false), 0);
    EXPECT_EQ(other.GetNumPotions(), 1);
    ASSERT_NE(potions, nullptr);
    EXPECT_EQ(potions->GetQty(), 1);

    for (int left : {4, 3, 2, 1, 0})
    {
        ASSERT_TRUE(m_bag.RemoveOnePotion());
        EXPECT_EQ(m_bag.GetNumPotions(), left);
    }
    EXPECT_FALSE(m_bag.RemoveOnePotion());
    EXPECT_EQ(m_bag.GetNumItems(), 0);
}

TEST_F(ItemInventoryTest, GoldStaysBetweenZeroAndTheCap)
{
    m_bag.m_goldCap = 1000;
    ASSERT_TRUE(m_bag.SetGold(30));
    EXPECT_EQ(m_bag.AddGold(-50), -30);
    EXPECT_EQ(m_bag.GetGold(), 0);
    ASSERT_TRUE(m_bag.SetGold(950));
    EXPECT_EQ(m_bag.AddGold(100), 50);
    EXPECT_EQ(m_bag.GetGold(), 1000);
    EXPECT_FALSE(m_bag.SetGold(-1));
    EXPECT_TRUE(m_bag.SetGold(5000));
    EXPECT_EQ(m_bag.GetGold(), 1000);

    // Gold items become gold up to the cap; the rest stays in the item.
    ASSERT_TRUE(m_bag.SetGold(990));
    std::unique_ptr<ItemInstance> gold = Make("Gold");
    gold->SetValue(25);
    EXPECT_EQ(m_bag.AddItemInstance(gold, false, true), -1);
    EXPECT_EQ(m_bag.GetGold(), 1000);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetValue(), 15);
    EXPECT_EQ(m_bag.GetStatus(), ItemInventory::Status::GoldFull);
    // Without goldAsGold gold stays an item.
    EXPECT_EQ(m_bag.AddItemInstance(gold, false, false), 0);
    EXPECT_EQ(m_bag.GetItem(0)->GetValue(), 15);
}

TEST_F(ItemInventoryTest, TransfersSplitOrMoveTheSameObject)
{
    ItemInventory chest;
    ASSERT_EQ(Add(m_bag, "Gem_Ruby", 5), 0);
    EXPECT_EQ(m_bag.TransferItemTo(0, chest, 2, false, false), 0);
    EXPECT_EQ(m_bag.GetItem(0)->GetQty(), 3);
    EXPECT_EQ(chest.GetItem(0)->GetQty(), 2);
    const ItemInstance* moved = m_bag.GetItem(0);
    EXPECT_EQ(m_bag.TransferItemTo(0, chest, 9, true, false), 1);
    EXPECT_EQ(chest.GetItem(1), moved);
    EXPECT_EQ(m_bag.GetNumItems(), 0);
    EXPECT_EQ(chest.TransferItemTo(0, m_bag, 0, false, false), -1);
    EXPECT_EQ(chest.TransferItemTo(7, m_bag, 1, false, false), -1);

    // A destination without room leaves the stack where it was.
    ItemInventory full;
    full.m_potionCap = 0;
    ASSERT_EQ(Add(chest, "Potion0", 2), 2);
    EXPECT_EQ(chest.TransferItemTo(2, full, 1, false, false), -1);
    EXPECT_EQ(chest.GetItem(2)->GetQty(), 2);
    EXPECT_EQ(chest.TransferItemTo(2, full, 2, false, false), -1);
    EXPECT_EQ(chest.GetNumPotions(), 2);
    EXPECT_EQ(chest.GetNumItems(), 3);
}

TEST_F(ItemInventoryTest, TransferringAnInventoryMovesItsItemsAndTheGoldThatFits)
{
    ItemInventory drop;
    ASSERT_EQ(Add(drop, "Sword_Rusty", 1), 0);
    ASSERT_EQ(Add(drop, "Potion0", 2), 1);
    ASSERT_TRUE(drop.SetGold(300));
    m_bag.m_potionCap = 0;
    m_bag.m_goldCap = 100;
    drop.TransferInventoryTo(m_bag, false, true);
    EXPECT_EQ(m_bag.GetNumItems(), 1);
    EXPECT_EQ(m_bag.GetGold(), 100);
    EXPECT_EQ(drop.GetGold(), 200);
    ASSERT_EQ(drop.GetNumItems(), 1) << "the refused potions stay";
    EXPECT_EQ(drop.GetNumPotions(), 2);
}

TEST_F(ItemInventoryTest, ConsumingTakesFromTheStackAndRemovesItWhenEmpty)
{
    ASSERT_EQ(Add(m_bag, "Gem_Ruby", 3), 0);
    EXPECT_FALSE(m_bag.TryConsuming(Row("Gem_Ruby"), 4));
    EXPECT_FALSE(m_bag.TryConsuming(Row("Axe_Iron"), 1));
    EXPECT_TRUE(m_bag.TryConsuming(Row("Gem_Ruby"), 2));
    EXPECT_EQ(m_bag.GetItem(0)->GetQty(), 1);
    EXPECT_TRUE(m_bag.TryConsuming(Row("Gem_Ruby"), 1));
    EXPECT_EQ(m_bag.GetNumItems(), 0);
    EXPECT_FALSE(m_bag.RemoveItem(0));
}

TEST_F(ItemInventoryTest, RemovingAllItemsKeepsTheWornOnesAndTheGoldUnlessAllGo)
{
    for (const bool deleteAll : {false, true})
    {
        SCOPED_TRACE(deleteAll ? "every item" : "the unworn items");
        ItemInventory bag;
        ASSERT_TRUE(bag.SetGold(70));
        // Worn stacks between unworn ones: the walk must pass over each worn one.
        ASSERT_EQ(Add(bag, "Gem_Ruby", 2), 0);
        ASSERT_EQ(Add(bag, "Sword_Rusty", 1), 1);
        ASSERT_EQ(Add(bag, "Potion0", 3), 2);
        ASSERT_EQ(Add(bag, "Helm_Iron", 1), 3);
        ASSERT_EQ(Add(bag, "Sword_Rusty", 1), 4);
        ASSERT_EQ(Add(bag, "Gem_Ruby", 1, true), 5);
        ASSERT_TRUE(bag.EquipItemAuto(1));
        ASSERT_TRUE(bag.EquipItemAuto(3));
        const ItemInstance* sword = bag.GetItem(1);
        const ItemInstance* helm = bag.GetItem(3);
        ASSERT_TRUE(bag.IsItemEquipped(1) && bag.IsItemEquipped(3) && !bag.IsItemEquipped(4));
        bag.RemoveAllItems(deleteAll);
        EXPECT_EQ(bag.GetNumPotions(), 0);
        if (deleteAll)
        {
            EXPECT_EQ(bag.GetNumItems(), 0);
            EXPECT_EQ(bag.GetGold(), 0);
            EXPECT_EQ(bag.GetEquippedItem(1), nullptr);
            continue;
        }
        ASSERT_EQ(bag.GetNumItems(), 2);
        EXPECT_EQ(bag.GetItem(0), sword);
        EXPECT_EQ(bag.GetItem(1), helm);
        EXPECT_TRUE(bag.IsItemEquipped(0) && bag.IsItemEquipped(1));
        EXPECT_EQ(bag.GetGold(), 70);
    }
}

TEST_F(ItemInventoryTest, SettingThePotionsMakesChangesOrRemovesTheStack)
{
    struct Case
    {
        const char* name;
        int held;
        int cap;
        int set;
        int potions;
        int stacks;
    };
    const Case cases[] = {
        {"none held: a new stack", 0, 5, 4, 4, 1},
        {"none held: no stack of nothing", 0, 5, 0, 0, 0},
        {"none held: no stack of less than nothing", 0, 5, -3, 0, 0},
        {"a new stack stops at the cap", 0, 5, 9, 5, 1},
        {"a held stack takes the count", 2, 5, 4, 4, 1},
        {"a held stack set to none goes", 2, 5, 0, 0, 0},
        {"no potions where none may be held", 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ItemInventory bag;
        bag.m_potionCap = c.cap;
        if (c.held > 0)
        {
            ASSERT_EQ(Add(bag, "Potion0", c.held), 0);
        }
        bag.SetPotionQty(c.set);
        EXPECT_EQ(bag.GetNumPotions(), c.potions);
        EXPECT_EQ(bag.GetNumItems(), c.stacks);
        if (c.potions > 0)
        {
            EXPECT_EQ(bag.FindItem(Row("Potion0")), bag.GetItem(0));
        }
    }
}

}  // namespace

namespace
{

/// The inventory of the local player.
class LocalPlayersInventory : public ItemInventory
{
public:
    bool AwardsTrophies() const override { return true; }
};

int TrophyRow(const char* name)
{
    return Arrays::GetMemberIDByString<Arrays::TrophyTable>(name);
}

TEST_F(ItemInventoryTest, TheLocalPlayersGoldAndFullInventoryUnlockAchievements)
{
    TrophyManager::CreateInstance();
    std::set<int>& unlocked = TrophyManager::s_instance->m_unlocked;
    ASSERT_TRUE(m_bag.SetGold(2000000));
    EXPECT_TRUE(unlocked.empty()) << "not the local player's";
    LocalPlayersInventory mine;
    ASSERT_TRUE(mine.SetGold(9999));
    EXPECT_TRUE(unlocked.empty());
    ASSERT_TRUE(mine.SetGold(100000));
    EXPECT_EQ(unlocked, (std::set<int>{TrophyRow("gear_10kgold"), TrophyRow("gear_100kgold")}));
    ASSERT_TRUE(mine.SetGold(1000000));
    EXPECT_EQ(unlocked.count(TrophyRow("gear_1mgold")), 1u);
    for (int i = 0; i < ItemInventory::MAX_STACKS - 1; ++i)
    {
        ASSERT_EQ(Add(mine, "Sword_Rusty", 1), i);
    }
    EXPECT_EQ(unlocked.count(TrophyRow("full_inventory")), 0u);
    ASSERT_EQ(Add(mine, "Sword_Rusty", 1), ItemInventory::MAX_STACKS - 1);
    EXPECT_EQ(unlocked.count(TrophyRow("full_inventory")), 1u);
    TrophyManager::DeleteInstance();
}

}  // namespace
