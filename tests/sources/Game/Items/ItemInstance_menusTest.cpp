// What the menus show of the sample bundle's items beside their names: the stats line by kind,
// the requirement lines, the icon and the text colour of the quality palette.
#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemInstance.h"
#include "ItemWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ItemInstance_menusTest = ItemWorld;

TEST_F(ItemInstance_menusTest, StatsAndRequirementLinesFollowTheItemsKindAndRow)
{
    struct Case
    {
        const char* item;
        const char* stats;
        const char* requirements;
    };
    const Case cases[] = {
        {"Sword_Rusty", "Damage 2-5", "Requires: Level 1"},
        {"Axe_Iron", "Damage 3-7", "Requires: Level 1, Strength 12"},
        {"Sword_Knight", "Damage 4-9", "Requires: Level 5, Class: Warrior"},
        {"Shield_Wood", "Armour 0 Block 0", "Requires: Level 1"},
        {"Helm_Iron", "Armour 0", "Requires: Level 1"},
        {"Gem_Ruby", "", "Requires: Level 1"},
        {"Potion0", "", ""},
        {"Gold", "", "Requires: Level 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        const std::unique_ptr<ItemInstance> item = Make(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetStatsDesc(), c.stats);
        EXPECT_EQ(item->GetReqsDesc(), c.requirements);
    }
}

TEST_F(ItemInstance_menusTest, TheIconAndTheTextColourOfTheQualityPalette)
{
    std::unique_ptr<ItemInstance> ring = Make("Ring_Copper");
    EXPECT_STREQ(ring->GetIconName(), "icon_ring");
    for (int powers = 0; powers < 6; ++powers)
    {
        const Structs::FontColorDef* row =
            Arrays::RowAt<Arrays::FontPalette>(ItemInstance::GetFontDef(powers));
        ASSERT_NE(row, nullptr) << powers;
        if (powers > 0)
        {
            ASSERT_TRUE(ring->AddPower(powers % 3, 0));
        }
        EXPECT_EQ(ring->GetTextColor(), row->textcolor) << powers;
    }
}

}  // namespace
