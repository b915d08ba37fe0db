// The menus' orders of a bag of the sample bundle's items, with their English names.
#include "Game/Items/ItemSorting.h"

#include "Core/Application/Application.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"
#include "support/CharacterWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

class ItemSortingTest : public CharacterWorld
{
protected:
    ItemSortingTest()
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        Singleton<Application>::s_inst.m_stringManager = &m_strings;
        m_hero = MakeCharacter("hero", "KnightPlayerBase");
    }
    ~ItemSortingTest() override { Singleton<Application>::s_inst.m_stringManager = nullptr; }

    /// Gives the hero one stack of the item named name worth value, with powers powers of the
    /// sample's "Strength" row; its index.
    int Give(const char* name, int value, int powers = 0, int quantity = 1)
    {
        std::unique_ptr<ItemInstance> item =
            ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>(name), quantity);
        EXPECT_NE(item, nullptr) << name;
        for (int i = 0; i < powers; ++i)
        {
            EXPECT_TRUE(
                item->AddPower(Arrays::GetMemberIDByString<Arrays::ItemPowerTable>("Strength"), 0));
        }
        item->SetValue(value);
        return m_hero->AddItemInstance(item, true, false);
    }
    /// The bag indices of every held stack in the order sort gives.
    template <class Sort>
    std::vector<int> Sorted(Sort sort)
    {
        std::vector<ItemInventory::Item> entries;
        for (int i = 0; i < m_hero->GetNumItems(); ++i)
        {
            entries.push_back({m_hero->GetItem(i), {}, i});
        }
        std::sort(entries.begin(), entries.end(), sort);
        std::vector<int> order;
        for (const ItemInventory::Item& entry : entries)
        {
            order.push_back(entry.index);
        }
        return order;
    }

    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    Character* m_hero = nullptr;
};

TEST_F(ItemSortingTest, EqualValuesPutMorePowersFirstThenTheNameThenTheBagOrder)
{
    m_hero->RemoveAllItems();
    ASSERT_EQ(Give("Sword_Rusty", 40), 0);
    ASSERT_EQ(Give("Axe_Iron", 40, 1), 1);
    ASSERT_EQ(Give("Dagger_Bone", 40), 2);
    ASSERT_EQ(Give("Gem_Ruby", 90), 3);
    ASSERT_EQ(Give("Sword_Rusty", 40), 4);
    ASSERT_EQ(m_hero->GetItem(2)->GetName(), "Bone Dagger");
    ASSERT_EQ(m_hero->GetItem(0)->GetName(), "Rusty Sword");
    // Plain values: the ruby, then the axe with its power, then "Bone Dagger" before
    // "Rusty Sword", the two swords in bag order.
    EXPECT_EQ(Sorted(SortByValueAndClass(nullptr)), (std::vector<int>{3, 1, 2, 0, 4}));
}

TEST_F(ItemSortingTest, OfTwoWornRingsTheOneInTheSlotAskedForComesFirst)
{
    constexpr int FIRST_RING = 5;
    constexpr int SECOND_RING = 6;
    m_hero->RemoveAllItems();
    const int cheap = Give("Ring_Copper", 10);
    const int dear = Give("Ring_Copper", 90, 1);
    const int loose = Give("Ring_Copper", 500, 2);
    m_hero->INV_EquipItemToSlot(cheap, FIRST_RING);
    m_hero->INV_EquipItemToSlot(dear, SECOND_RING);
    ASSERT_EQ(m_hero->GetEquippedItem(FIRST_RING), m_hero->GetItem(cheap));
    ASSERT_EQ(m_hero->GetEquippedItem(SECOND_RING), m_hero->GetItem(dear));
    EXPECT_EQ(Sorted(SortByEquipability(*m_hero, FIRST_RING)),
              (std::vector<int>{cheap, dear, loose}));
    EXPECT_EQ(Sorted(SortByEquipability(*m_hero, SECOND_RING)),
              (std::vector<int>{dear, cheap, loose}));
}

}  // namespace
