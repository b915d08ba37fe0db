// The armour-set achievements over the sample bundle's armour, whose rows the test marks for one
// class's set: five worn pieces of the owner's class set unlock its achievement; a piece of
// another class, an empty slot or an owner of another class unlock nothing.
#include "Core/TrophyManager/TrophyManager.h"
#include "Game/Items/ItemInventory.h"
#include "ItemWorld.h"
#include "support/Trophies.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

constexpr int PALADIN_SET = 3;

class ItemInventory_armorsetsTest : public ItemWorld
{
protected:
    ItemInventory_armorsetsTest()
    {
        TrophyManager::CreateInstance();
        // The sample has no item for slot 7: the key stands in for one.
        for (std::size_t i = 0; i < PIECES.size(); ++i)
        {
            Structs::Item& row = Arrays::ItemTable::members[Row(PIECES[i])];
            m_saved[i] = {row.EquipmentSlottingType, row.ClassRequirement};
            row.EquipmentSlottingType = SLOTS[i];
            row.ClassRequirement = PALADIN_SET;
        }
    }
    ~ItemInventory_armorsetsTest() override
    {
        for (std::size_t i = 0; i < PIECES.size(); ++i)
        {
            Structs::Item& row = Arrays::ItemTable::members[Row(PIECES[i])];
            row.EquipmentSlottingType = m_saved[i][0];
            row.ClassRequirement = m_saved[i][1];
        }
        TrophyManager::DeleteInstance();
    }
    static int ClassRow(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::CharacterTable>(name);
    }
    static bool Unlocked(const char* name)
    {
        return TrophyManager::s_instance->m_unlocked.count(
                   Arrays::GetMemberIDByString<Arrays::TrophyTable>(name)) != 0;
    }

    static constexpr std::array<const char*, 5> PIECES = {
        "Boots_Leather", "Gloves_Leather", "Helm_Iron", "Armor_Leather", "Key_Cellar"};
    static constexpr std::array<int, 5> SLOTS = {3, 4, 8, 0, 7};
    std::array<std::array<std::int32_t, 2>, 5> m_saved{};
};

TEST_F(ItemInventory_armorsetsTest, TheOwnersClassSetUnlocksItsAchievementOnlyWhenComplete)
{
    struct Case
    {
        const char* what;
        const char* owner;
        int missingSlot;   ///< -1: all five worn
        int otherClassAt;  ///< a piece of another class's set at this index, -1 none
        bool unlocked;
    };
    const Case cases[] = {
        {"the paladin's five pieces", "KnightPlayerBase_Paladin", -1, -1, true},
        {"no helm", "KnightPlayerBase_Paladin", 2, -1, false},
        {"a berserker's glove", "KnightPlayerBase_Paladin", -1, 1, false},
        {"a berserker in the paladin's set", "KnightPlayerBase_Berserker", -1, -1, false},
        {"an owner without a class", nullptr, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetTrophies();
        Structs::Item* other = c.otherClassAt >= 0
                                   ? &Arrays::ItemTable::members[Row(PIECES[c.otherClassAt])]
                                   : nullptr;
        if (other != nullptr)
        {
            other->ClassRequirement = PALADIN_SET - 1;
        }
        ItemInventory inventory;
        for (std::size_t i = 0; i < PIECES.size(); ++i)
        {
            std::unique_ptr<ItemInstance> piece = Make(PIECES[i]);
            const int index = inventory.AddItemInstance(piece, true, false);
            ASSERT_GE(index, 0);
            if (static_cast<int>(i) != c.missingSlot)
            {
                inventory.EquipItemToSlot(SLOTS[i], index);
                ASSERT_NE(inventory.GetEquippedItem(SLOTS[i]), nullptr) << SLOTS[i];
            }
        }
        inventory.TrophyCheckArmorSet(c.owner != nullptr ? ClassRow(c.owner) : -1);
        EXPECT_EQ(Unlocked("gear_paladin"), c.unlocked);
        EXPECT_FALSE(Unlocked("gear_berserker"));
        EXPECT_FALSE(Unlocked("gear_warrior"));
        if (other != nullptr)
        {
            other->ClassRequirement = PALADIN_SET;
        }
    }
}

}  // namespace
