// Equipment with the sample bundle's weapons and armour: placement rules, the owner's two
// abilities, stacks, the two sets and the weapon queries.
#include "Game/Items/ItemInventory.h"
#include "ItemWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// An inventory whose owner's abilities the test chooses (the character supplies them in play).
class Wearer : public ItemInventory
{
public:
    bool CanDualWield() const override { return m_dualWield; }
    bool CanWieldTwoHandersInOneHand() const override { return m_oneHanded; }

    bool m_dualWield = false;
    bool m_oneHanded = false;
};

class ItemInventory_equipmentTest : public ItemWorld
{
protected:
    /// Adds one stack of name; its index.
    static int Give(ItemInventory& inventory, const char* name, int quantity = 1)
    {
        std::unique_ptr<ItemInstance> item = Make(name, quantity);
        return inventory.AddItemInstance(item, true, false);
    }
    int Give(const char* name, int quantity = 1) { return Give(m_hero, name, quantity); }
    /// The item rows in slots 0 to 8 of the current set, "-" for empty ones.
    static std::string Worn(const ItemInventory& inventory)
    {
        std::string worn;
        for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
        {
            const ItemInstance* item = inventory.GetEquippedItem(slot);
            worn += std::string(slot > 0 ? " " : "") +
                    (item != nullptr ? Arrays::ItemTable::m_memberNames[item->GetItemId()] : "-");
        }
        return worn;
    }
    std::string Worn() const { return Worn(m_hero); }

    Wearer m_hero;
};

TEST_F(ItemInventory_equipmentTest, AutomaticPlacementFollowsTheSlottingType)
{
    struct Case
    {
        const char* label;
        bool dualWield;
        bool oneHanded;
        std::vector<const char*> items;
        const char* worn;
        std::vector<bool> equipped;
    } cases[] = {
        {"armour and a shield",
         false,
         false,
         {"Armor_Leather", "Sword_Rusty", "Shield_Wood", "Boots_Leather", "Gloves_Leather",
          "Helm_Iron"},
         "Armor_Leather Sword_Rusty Shield_Wood Boots_Leather Gloves_Leather - - - Helm_Iron",
         {true, true, true, true, true, true}},
        {"rings fill 5 then 6, a third is refused",
         false,
         false,
         {"Ring_Copper", "Ring_Copper", "Ring_Copper"},
         "- - - - - Ring_Copper Ring_Copper - -",
         {true, true, false}},
        {"either-hand weapons fill main then off, a third is refused",
         false,
         false,
         {"Dagger_Bone", "Dagger_Bone", "Dagger_Bone"},
         "- Dagger_Bone Dagger_Bone - - - - - -",
         {true, true, false}},
        {"a second sword replaces the first",
         false,
         false,
         {"Sword_Rusty", "Axe_Iron"},
         "- Axe_Iron - - - - - - -",
         {false, true}},
        {"a dual wielder's second sword goes to the off hand",
         true,
         false,
         {"Sword_Rusty", "Axe_Iron"},
         "- Sword_Rusty Axe_Iron - - - - - -",
         {true, true}},
        {"a bow empties both hands",
         false,
         false,
         {"Sword_Rusty", "Shield_Wood", "Bow_Short"},
         "- Bow_Short - - - - - - -",
         {false, false, true}},
        {"a bow keeps both hands for itself even one-handed",
         false,
         true,
         {"Shield_Wood", "Bow_Short"},
         "- Bow_Short - - - - - - -",
         {false, true}},
        {"a shield takes the off hand from a bow",
         false,
         true,
         {"Bow_Short", "Shield_Wood"},
         "- - Shield_Wood - - - - - -",
         {false, true}},
        {"gems and potions are not worn",
         false,
         false,
         {"Gem_Ruby", "Potion0"},
         "- - - - - - - - -",
         {false, false}},
    };
    for (const Case& c : cases)
    {
        Wearer hero;
        SCOPED_TRACE(c.label);
        hero.m_dualWield = c.dualWield;
        hero.m_oneHanded = c.oneHanded;
        std::vector<bool> answers;
        for (const char* name : c.items)
        {
            answers.push_back(hero.EquipItemAuto(Give(hero, name)));
        }
        EXPECT_EQ(Worn(hero), c.worn);
        std::vector<bool> equipped;
        for (int i = 0; i < hero.GetNumItems(); ++i)
        {
            equipped.push_back(hero.IsItemEquipped(i));
        }
        EXPECT_EQ(equipped, c.equipped);
        EXPECT_EQ(answers.back(), c.equipped.back());
    }
}

TEST_F(ItemInventory_equipmentTest, AStackWearsOnePieceAndMergesBackWhenTakenOff)
{
    const int rings = Give("Ring_Copper", 3);
    ASSERT_TRUE(m_hero.EquipItemAuto(rings));
    ASSERT_EQ(m_hero.GetNumItems(), 2);
    EXPECT_EQ(m_hero.GetEquippedItem(5)->GetQty(), 1);
    EXPECT_EQ(m_hero.GetItem(1)->GetQty(), 2);
    EXPECT_FALSE(m_hero.IsItemEquipped(1));
    m_hero.UnEquipItemAuto(rings);
    ASSERT_EQ(m_hero.GetNumItems(), 1);
    EXPECT_EQ(m_hero.GetItem(0)->GetQty(), 3);
    EXPECT_FALSE(m_hero.IsItemEquipped(0));
}

TEST_F(ItemInventory_equipmentTest, TheHandsSwapWithTheSetAndTheRestStays)
{
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Sword_Rusty")));
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Helm_Iron")));
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Ring_Copper")));
    m_hero.SwapEquipmentSet();
    EXPECT_EQ(Worn(), "- - - - - Ring_Copper - - Helm_Iron");
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Bow_Short")));
    EXPECT_TRUE(m_hero.HasRangedWeapon());
    m_hero.SwapEquipmentSet();
    EXPECT_EQ(Worn(), "- Sword_Rusty - - - Ring_Copper - - Helm_Iron");
    EXPECT_EQ(m_hero.GetCurrentEquipSet(1), 0);
    EXPECT_EQ(m_hero.GetCurrentEquipSet(8), 0);
    m_hero.SwapEquipmentSet();
    EXPECT_EQ(m_hero.GetCurrentEquipSet(2), 1);
    EXPECT_EQ(m_hero.GetCurrentEquipSet(-1), 1);
    EXPECT_EQ(m_hero.GetCurrentEquipSet(5), 0);
}

TEST_F(ItemInventory_equipmentTest, WeaponQueriesReadTheMainAndOffHand)
{
    int reach = -1;
    EXPECT_TRUE(m_hero.CanMeleeAttack(reach));
    EXPECT_EQ(reach, 0) << "bare hands";
    const int sword = Give("Sword_Rusty");
    ASSERT_TRUE(m_hero.EquipItemAuto(sword));
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Shield_Wood")));
    EXPECT_TRUE(m_hero.HasMainHandWeapon());
    EXPECT_TRUE(m_hero.HasShield());
    EXPECT_FALSE(m_hero.HasOffHandWeapon());
    EXPECT_FALSE(m_hero.IsDualWielding());
    EXPECT_TRUE(m_hero.CanMeleeAttack(reach));
    EXPECT_EQ(reach, 40) << "the rusty sword's Param5";
    int a = 0;
    int b = 0;
    int c = 0;
    EXPECT_FALSE(m_hero.CanRangeAttack(a, b, c));

    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Bow_Short")));
    EXPECT_TRUE(m_hero.HasBow());
    EXPECT_FALSE(m_hero.HasStaff());
    EXPECT_TRUE(m_hero.HasTwoHander(false));
    EXPECT_FALSE(m_hero.CanMeleeAttack());
    EXPECT_TRUE(m_hero.CanRangeAttack(a, b, c));
    EXPECT_EQ(a, 512);
    EXPECT_EQ(b, 5120);
    EXPECT_FALSE(m_hero.HasShield());

    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Staff_Oak")));
    EXPECT_TRUE(m_hero.HasStaff());
    EXPECT_STREQ(ItemInventory::GetModularCategoryName(1), "MC_RWeapon");
    EXPECT_EQ(ItemInventory::GetModularCategoryName(5), nullptr);
    EXPECT_EQ(ItemInventory::GetModularCategoryName(9), nullptr);
    EXPECT_EQ(m_hero.GetEquippedItem(9), nullptr);
}

TEST_F(ItemInventory_equipmentTest, RemovingOrMovingAWornStackEmptiesItsSlot)
{
    ItemInventory chest;
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Sword_Rusty")));
    ASSERT_TRUE(m_hero.EquipItemAuto(Give("Helm_Iron")));
    EXPECT_EQ(m_hero.TransferItemTo(0, chest, 1, false, false), 0);
    EXPECT_FALSE(m_hero.HasMainHandWeapon());
    ASSERT_TRUE(m_hero.RemoveItem(0));
    EXPECT_EQ(Worn(), "- - - - - - - - -");
}

}  // namespace
