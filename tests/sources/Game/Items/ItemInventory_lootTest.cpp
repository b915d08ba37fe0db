// Loot generation from the sample bundle's loot rows with a pinned random sequence.
#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemInventory.h"
#include "ItemWorld.h"
#include "Utils/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

class ItemInventory_lootTest : public ItemWorld
{
protected:
    static int LootRow(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::LootTable>(name);
    }
    /// "row xQty =value [powers]" for every stack, one per line.
    static std::string Listing(ItemInventory& inventory)
    {
        std::string text;
        for (int i = 0; i < inventory.GetNumItems(); ++i)
        {
            const ItemInstance& item = *inventory.GetItem(i);
            text += std::string(Arrays::ItemTable::m_memberNames[item.GetItemId()]) + " x" +
                    std::to_string(item.GetQty()) + " =" + std::to_string(item.GetValue());
            for (int p = 0; p < item.GetNumPowers(); ++p)
            {
                text +=
                    std::string(" ") + Arrays::ItemPowerTable::m_memberNames[item.GetPowerId(p)];
            }
            text += "\n";
        }
        return text;
    }
};

TEST_F(ItemInventory_lootTest, TheSkeletonsLootRowDropsTheGoldenListForAPinnedSeed)
{
    const Structs::CharacterProperties* skeleton = Arrays::RowAt<Arrays::CharacterTable>(
        Arrays::GetMemberIDByString<Arrays::CharacterTable>("Skeleton"));
    ASSERT_NE(skeleton, nullptr);
    std::string listing;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u})
    {
        Random::s_seed = seed;
        ItemInventory drop;
        drop.AddLoot(skeleton->Loot, 0, 0, -1, false);
        listing += "seed " + std::to_string(seed) + "\n" + Listing(drop);
    }
    EXPECT_EQ(listing,
              "seed 1\nGold x1 =10\n"
              "seed 2\nGold x1 =9\nDagger_Bone x1 =35\n"
              "seed 3\nGold x1 =19\n"
              "seed 4\nGold x1 =13\nArmor_Leather x1 =55 FireDamage\n"
              "seed 5\nGold x1 =19\n");
    // Every item is its own stack and gold stays an item.
    Random::s_seed = 1;
    ItemInventory drop;
    drop.AddLoot(skeleton->Loot, 0, 0, -1, false);
    drop.AddLoot(skeleton->Loot, 0, 0, -1, false);
    ASSERT_EQ(drop.GetNumItems(), 2);
    EXPECT_EQ(drop.GetItem(1)->GetItemId(), drop.GetItem(0)->GetItemId());
    EXPECT_EQ(drop.GetGold(), 0);
}

TEST_F(ItemInventory_lootTest, AskingForMorePowersThanTheListHoldsAddsTheWholeList)
{
    ItemInventory reward;
    reward.AddLoot(LootRow("Quest_Reward"), 0, 0, 5, true);
    // Knight's sword: its value x 1 plus the gold bonus of each power (10 x 1).
    EXPECT_EQ(Listing(reward),
              "Sword_Knight x1 =" +
                  std::to_string(reward.GetItem(0)->GetItem().Value *
                                     reward.GetItem(0)->GetItem().GoldValueMultiplier +
                                 3 * 10) +
                  " HP FireDamage Strength\n");
}

TEST_F(ItemInventory_lootTest, RolledPowersNeverGrantOneAttributeTwice)
{
    // Two of the reward's three powers: strength with either health or fire damage, never two
    // powers of one exclusion list, whatever the draw.
    std::set<std::string> pairs;
    for (std::uint32_t seed = 0; seed < 200; ++seed)
    {
        Random::s_seed = seed;
        ItemInventory reward;
        reward.AddLoot(LootRow("Quest_Reward"), 0, 0, 2, true);
        ASSERT_EQ(reward.GetNumItems(), 1);
        const ItemInstance& item = *reward.GetItem(0);
        std::string names;
        std::set<std::int32_t> attributes;
        for (int p = 0; p < item.GetNumPowers(); ++p)
        {
            const Structs::ItemPowerRef& power =
                *Arrays::RowAt<Arrays::ItemPowerTable>(item.GetPowerId(p));
            names += std::string(" ") + Arrays::ItemPowerTable::m_memberNames[item.GetPowerId(p)];
            for (std::uint32_t i = 0; i < power.AttrBonusListSize; ++i)
            {
                EXPECT_TRUE(attributes.insert(power.AttrBonusList[i].Attr).second)
                    << "seed " << seed << ":" << names;
            }
        }
        EXPECT_EQ(item.GetNumPowers(), 2) << "seed " << seed << ":" << names;
        pairs.insert(names);
    }
    EXPECT_EQ(pairs, (std::set<std::string>{" HP Strength", " FireDamage Strength"}));
}

TEST_F(ItemInventory_lootTest, GoldIsDrawnBetweenItsBoundsAndScaledByTheBonus)
{
    // The sample gold row: 5 to 20 pieces; a bonus of 50 percent in 24.8.
    int lowest = 1000;
    int highest = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed)
    {
        Random::s_seed = seed;
        std::unique_ptr<ItemInstance> gold = Make("Gold");
        ItemInventory::CalcLootItemValue(*gold, 50 << 8);
        lowest = std::min(lowest, gold->GetValue());
        highest = std::max(highest, gold->GetValue());
    }
    EXPECT_EQ(lowest, 7);
    EXPECT_EQ(highest, 30);
}

TEST_F(ItemInventory_lootTest, RowsOutsideTheTableAddNothingAndTheAllItemsFlagMakesEveryItem)
{
    ItemInventory drop;
    drop.AddLoot(-1, 0, 0, -1, false);
    drop.AddLoot(static_cast<int>(Arrays::LootTable::size), 0, 0, -1, false);
    EXPECT_EQ(drop.GetNumItems(), 0);
    drop.m_unlimited = true;
    drop.m_allItems = true;
    drop.AddLoot(LootRow("All_Items"), 0, 0, -1, false);
    EXPECT_EQ(drop.GetNumItems(), static_cast<int>(Arrays::ItemTable::size));
}

TEST_F(ItemInventory_lootTest, DroppingAllLootsMakesEveryItemOnceAndClearsTheFlag)
{
    ItemInventory bag;
    bag.m_unlimited = true;
    bag.DBG_DropAllLoots();
    EXPECT_EQ(bag.GetNumItems(), static_cast<int>(Arrays::ItemTable::size));
    EXPECT_FALSE(bag.m_allItems);
}

}  // namespace
