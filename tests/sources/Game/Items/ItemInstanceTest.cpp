// Item instances made from the sample bundle's item and power rows.
#include "Game/Items/ItemInstance.h"

#include "ItemWorld.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{

class ItemInstanceTest : public ItemWorld
{
protected:
    static std::vector<int> PowerIds(const ItemInstance& item)
    {
        std::vector<int> ids;
        for (int i = 0; i < item.GetNumPowers(); ++i)
        {
            ids.push_back(item.GetPowerId(i));
        }
        return ids;
    }
};

TEST_F(ItemInstanceTest, RowsOutsideTheItemTableAndBadQuantitiesMakeNoItem)
{
    EXPECT_EQ(ItemInstance::Create(-1, 1), nullptr);
    EXPECT_EQ(ItemInstance::Create(static_cast<int>(Arrays::ItemTable::size), 1), nullptr);
    EXPECT_EQ(Make("Potion0", -1), nullptr);
    EXPECT_EQ(Make("Potion0", ItemInstance::MAX_QUANTITY + 1), nullptr);
    ASSERT_NE(Make("Potion0", ItemInstance::MAX_QUANTITY), nullptr);
}

TEST_F(ItemInstanceTest, NamesFollowTheLanguageWithTheirGrammaticalForms)
{
    std::unique_ptr<ItemInstance> sword = Make("Sword_Rusty");
    std::unique_ptr<ItemInstance> gold = Make("Gold");
    EXPECT_EQ(sword->GetName(), "Rusty Sword");
    EXPECT_EQ(gold->GetName(), "Gold");
    ASSERT_TRUE(m_strings.switchPack(1, true));
    sword->UpdateLocalization();
    EXPECT_EQ(sword->GetName(), "Épée rouillée");
}

TEST_F(ItemInstanceTest, MaterialsAgreeWithTheirNounAndStandWhereTheLanguagePutsThem)
{
    // Language packs in the bundle's order: 1 French, 2 German, 3 Italian, 7 Spanish. German
    // adjectives come first in the noun's gender (neuter and plural have forms of their own);
    // the Romance languages put the material after the noun.
    struct Case
    {
        const char* item;
        int pack;
        const char* name;
    };
    const Case cases[] = {
        {"Helm_Iron", 1, "Heaume de fer"},        {"Boots_Leather", 1, "Bottes de cuir"},
        {"Sword_Rusty", 2, "Rostiges Schwert"},   {"Axe_Iron", 2, "Eiserne Axt"},
        {"Helm_Iron", 2, "Eiserner Helm"},        {"Gloves_Leather", 2, "Lederne Handschuhe"},
        {"Sword_Rusty", 3, "Spada arrugginita"},  {"Dagger_Bone", 3, "Pugnale d'osso"},
        {"Boots_Leather", 3, "Stivali di cuoio"}, {"Sword_Rusty", 7, "Espada oxidada"},
        {"Staff_Oak", 7, "Báculo de roble"}};
    int pack = 0;
    for (const Case& c : cases)
    {
        if (c.pack != pack)
        {
            ASSERT_TRUE(m_strings.switchPack(c.pack, true)) << c.pack;
            pack = c.pack;
        }
        std::unique_ptr<ItemInstance> item = Make(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(item->GetName(), c.name) << c.item << " in pack " << c.pack;
    }
}

TEST_F(ItemInstanceTest, TheMonstersSwordIsNamedInEverySampleLanguage)
{
    // Language packs in the bundle's order; the feminine tag of the Romance names picks the
    // material's second form and its "[a]" puts it after the name.
    const char* const expected[] = {"Notched Shortsword",
                                    "Épée courte ébréchée",
                                    "Schartiges Kurzschwert",
                                    "Spada corta scheggiata",
                                    "刃こぼれした ショートソード",
                                    "이 빠진 숏소드",
                                    "缺口的 短剑",
                                    "Espada corta mellada"};
    std::unique_ptr<ItemInstance> sword = Make("Sword_Notched");
    ASSERT_NE(sword, nullptr);
    for (int pack = 0; pack < static_cast<int>(std::size(expected)); ++pack)
    {
        ASSERT_TRUE(m_strings.switchPack(pack, true)) << pack;
        sword->UpdateLocalization();
        EXPECT_EQ(sword->GetName(), expected[pack]) << pack;
    }
}

TEST_F(ItemInstanceTest, PowersKeepTheirSortingOrderAndDifficultyVariants)
{
    // Sorting orders in the sample rows: strength 5, fire damage 2, health 1.
    std::unique_ptr<ItemInstance> sword = Make("Sword_Rusty");
    ASSERT_TRUE(sword->AddPower(PowerRow("Strength"), 0));
    ASSERT_TRUE(sword->AddPower(PowerRow("FireDamage"), -1));
    ASSERT_TRUE(sword->AddPower(PowerRow("Strength"), 2));
    ASSERT_TRUE(sword->AddPower(PowerRow("HP"), 1));
    // A variant row asked for at a difficulty it does not name stays itself.
    ASSERT_TRUE(sword->AddPower(PowerRow("Strength_Hard"), 1));
    EXPECT_FALSE(sword->AddPower(-1, 0));
    EXPECT_FALSE(sword->AddPower(static_cast<int>(Arrays::ItemPowerTable::size), 0));
    const std::vector<int> expected = {PowerRow("HP_Hard"), PowerRow("FireDamage"),
                                       PowerRow("Strength"), PowerRow("Strength_VeryHard"),
                                       PowerRow("Strength_Hard")};
    EXPECT_EQ(PowerIds(*sword), expected);
    EXPECT_EQ(sword->GetPowerDesc(0), "+20 health");
    EXPECT_EQ(sword->GetPowerDesc(2), "+2 strength");
    EXPECT_EQ(sword->GetPowerId(5), -1);
    EXPECT_EQ(sword->GetPowerDesc(-1), "");
    EXPECT_EQ(sword->GetPower(5), nullptr);
}

TEST_F(ItemInstanceTest, SplittingNeedsAStackableItemAndFewerPiecesThanTheStack)
{
    std::unique_ptr<ItemInstance> gems = Make("Gem_Ruby", 3);
    gems->SetValue(70);
    ASSERT_TRUE(gems->AddPower(PowerRow("HP"), 0));
    gems->m_saved = false;
    EXPECT_EQ(gems->Split(3), nullptr);
    EXPECT_EQ(gems->Split(0), nullptr);
    EXPECT_EQ(gems->GetQty(), 3);
    std::unique_ptr<ItemInstance> one = gems->Split(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(gems->GetQty(), 2);
    EXPECT_EQ(one->GetQty(), 1);
    EXPECT_EQ(one->GetValue(), 70);
    EXPECT_FALSE(one->m_saved);
    EXPECT_TRUE(*one == *gems);
    EXPECT_EQ(Make("Sword_Rusty", 3)->Split(1), nullptr) << "not stackable";
}

TEST_F(ItemInstanceTest, EqualityNeedsThePowersInOrderAndOrderingPrefersMorePowers)
{
    std::unique_ptr<ItemInstance> a = Make("Sword_Rusty");
    std::unique_ptr<ItemInstance> b = Make("Sword_Rusty");
    EXPECT_TRUE(*a == *b);
    ASSERT_TRUE(a->AddPower(PowerRow("Strength"), 0));
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(*a < *b);
    EXPECT_FALSE(*b < *a);
    ASSERT_TRUE(b->AddPower(PowerRow("Strength"), 0));
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*Make("Sword_Rusty") == *Make("Axe_Iron"));
    // Same power count: names byte by byte.
    EXPECT_TRUE(*Make("Axe_Iron") < *Make("Sword_Rusty"));
}

TEST_F(ItemInstanceTest, QuantitiesStayWithinTheStackRange)
{
    std::unique_ptr<ItemInstance> potions = Make("Potion0", 2);
    EXPECT_FALSE(potions->AddQty(-3));
    EXPECT_EQ(potions->GetQty(), 2);
    EXPECT_FALSE(potions->SetQty(ItemInstance::MAX_QUANTITY + 1));
    EXPECT_TRUE(potions->AddQty(-2));
    EXPECT_EQ(potions->GetQty(), 0);
}

TEST(ItemInstanceFontTest, PowerCountsPickTheirPaletteRow)
{
    const int expected[] = {6, 4, 1, 5, 3, 2, 2, 2};
    for (int powers = 0; powers < 8; ++powers)
    {
        EXPECT_EQ(ItemInstance::GetFontDef(powers), expected[powers]) << powers;
    }
}

}  // namespace
