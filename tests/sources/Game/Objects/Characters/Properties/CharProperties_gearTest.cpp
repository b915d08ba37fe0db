// What equipped items add to their wearer: each power type's target properties (the off hand's
// where it has its own), and a sample hero's sheet as it equips and takes off a sword, a dagger in
// the off hand and a sword of strength.
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/CharacterWorld.h"
#include "support/ItemDrops.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

class CharProperties_gearTest : public CharacterWorld
{
};

/// The ids of sheet that differ from the defaults, with their values.
std::map<std::int32_t, std::int32_t> Changed(const PropertySheet& sheet)
{
    const PropertySheet defaults = CharProperties::GetDefaults();
    std::map<std::int32_t, std::int32_t> changed;
    for (std::int32_t id = 0; id < PROPERTY_COUNT; ++id)
    {
        if (sheet[static_cast<std::size_t>(id)] != defaults[static_cast<std::size_t>(id)])
        {
            changed[id] = sheet[static_cast<std::size_t>(id)];
        }
    }
    return changed;
}

TEST_F(CharProperties_gearTest, EachPowerTypeAddsToItsProperties)
{
    constexpr std::int32_t V = 7 * 256;
    struct Case
    {
        std::int32_t type;
        bool leftHand;
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        {0, false, {149, 150, 151, 152}},
        {3, false, {151}},
        {5, false, {38}},
        {6, false, {43}},
        {7, false, {95}},
        {7, true, {98}},
        {8, true, {99}},
        {10, false, {101}},
        {11, false, {102}},
        {11, true, {104}},
        {12, false, {105}},
        {19, true, {120}},
        {20, false, {39}},
        {21, false, {44}},
        {22, false, {40}},
        {23, false, {45}},
        {24, false, {63}},
        {27, false, {71}},
        {28, false, {79, 80}},
        {28, true, {81, 82}},
        {29, false, {50}},
        {30, false, {59}},
        {31, false, {74}},
        {32, false, {77}},
        {33, false, {75}},
        {35, false, {76}},
        {36, false, {74, 75, 76, 77, 78}},
        {38, false, {133}},
        {39, false, {165}},
        {40, false, {158}},
        {41, false, {166, 167, 168, 169, 170}},
        {42, false, {170}},
        {46, false, {166}},
        {47, false, {195}},
        {48, false, {196}},
        {49, false, {}},
        {-1, false, {}},
    };
    for (const Case& c : cases)
    {
        PropertySheet sheet = CharProperties::GetDefaults();
        CharProperties::_LoadGearPower(sheet, c.type, V, c.leftHand);
        std::map<std::int32_t, std::int32_t> expected;
        for (const std::int32_t id : c.ids)
        {
            expected[id] = V;
        }
        EXPECT_EQ(Changed(sheet), expected) << "type " << c.type << (c.leftHand ? " left" : "");
    }
    // Type 9 sets the element, where type 7 adds to what another item gave.
    PropertySheet sheet = CharProperties::GetDefaults();
    CharProperties::_LoadGearPower(sheet, 7, 256, false);
    CharProperties::_LoadGearPower(sheet, 7, 256, false);
    CharProperties::_LoadGearPower(sheet, 9, 512, false);
    CharProperties::_LoadGearPower(sheet, 9, 768, false);
    EXPECT_EQ(sheet[PROP_ELEMENT_MIN_MAIN], 512);
    EXPECT_EQ(sheet[PROP_ELEMENT_TYPE_MAIN], 768);
}

TEST_F(CharProperties_gearTest, EquippingAndTakingOffChangesTheHerosSheet)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    // The hero starts in its class's gear: take it all off first.
    const auto undress = [hero]
    {
        for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
        {
            hero->INV_UnEquipItemFromSlot(slot);
        }
    };
    undress();
    const std::int32_t minMain = hero->PROPS_Get(PROP_DAMAGE_MIN_MAIN);
    const std::int32_t strength = hero->PROPS_Get(PROP_FIRST_STAT);
    const std::int32_t armour = hero->PROPS_Get(PROP_PHYSICAL_ARMOR);

    // A sword's damage range replaces the bare hand's.
    const int sword = testing_support::AddStack(*hero, "Sword_Rusty");
    ASSERT_GE(sword, 0);
    hero->INV_EquipItemToSlot(sword, ItemInventory::SLOT_MAIN_HAND);
    const Structs::Item& rusty = hero->GetEquippedItem(ItemInventory::SLOT_MAIN_HAND)->GetItem();
    EXPECT_EQ(hero->PROPS_Get(PROP_DAMAGE_MIN_MAIN), rusty.Param1);
    EXPECT_EQ(hero->PROPS_Get(PROP_DAMAGE_MAX_MAIN), rusty.Param2);

    // A dagger in the off hand gives the off hand's range, not the main hand's.
    const int dagger = testing_support::AddStack(*hero, "Dagger_Bone");
    ASSERT_GE(dagger, 0);
    hero->INV_EquipItemToSlot(dagger, ItemInventory::SLOT_OFF_HAND);
    ASSERT_NE(hero->GetEquippedItem(ItemInventory::SLOT_OFF_HAND), nullptr);
    const Structs::Item& bone = hero->GetEquippedItem(ItemInventory::SLOT_OFF_HAND)->GetItem();
    EXPECT_EQ(hero->PROPS_Get(PROP_DAMAGE_MIN_OFF), bone.Param1);
    EXPECT_EQ(hero->PROPS_Get(PROP_DAMAGE_MIN_MAIN), rusty.Param1);

    // Armour adds to the hero's own.
    const int boots = testing_support::AddStack(*hero, "Boots_Leather");
    ASSERT_GE(boots, 0);
    ASSERT_TRUE(hero->EquipItemAuto(boots));
    const Structs::Item& leather = hero->GetItem(boots)->GetItem();
    EXPECT_EQ(hero->PROPS_Get(PROP_PHYSICAL_ARMOR), armour == CharProperties::GetDefaults()[71]
                                                        ? leather.Param1
                                                        : armour + leather.Param1);

    // The first sample power is strength: two points on top of the hero's.
    hero->INV_UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
    const int strong = testing_support::AddStack(*hero, "Sword_Rusty", 1, 1);
    ASSERT_GE(strong, 0);
    hero->INV_EquipItemToSlot(strong, ItemInventory::SLOT_MAIN_HAND);
    EXPECT_EQ(hero->PROPS_Get(PROP_FIRST_STAT), strength + 2 * 256);

    // Taking everything off gives the bare sheet back.
    undress();
    EXPECT_EQ(hero->PROPS_Get(PROP_DAMAGE_MIN_MAIN), minMain);
    EXPECT_EQ(hero->PROPS_Get(PROP_FIRST_STAT), strength);
    EXPECT_EQ(hero->PROPS_Get(PROP_PHYSICAL_ARMOR), armour);
}

}  // namespace
