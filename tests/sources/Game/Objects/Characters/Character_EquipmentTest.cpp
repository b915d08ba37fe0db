// What a character adds around its inventory, on the sample bundle's items: the requirement
// check after a change of equipment (until nothing changes), the automatic choice of every
// slot, the reduced models of remote players, and transmutation.
#include "Game/Objects/Characters/Character_Equipment.h"

#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/CharacterWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

class Character_EquipmentTest : public CharacterWorld
{
protected:
    /// Gives c one stack of the item named name; its index.
    static int Give(Character& c, const char* name, int quantity = 1, int value = -1)
    {
        std::unique_ptr<ItemInstance> item =
            ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>(name), quantity);
        EXPECT_NE(item, nullptr) << name;
        if (value >= 0)
        {
            item->SetValue(value);
        }
        return c.AddItemInstance(item, true, false);
    }
    static std::string Worn(const Character& c, int slot)
    {
        const ItemInstance* item = c.GetEquippedItem(slot);
        return item != nullptr ? item->GetItem().ModularModule : "-";
    }
    /// Sets the character's own share of property id so that its final integer value is
    /// wanted.
    static void SetFinalInt(Character& c, std::int32_t id, std::int32_t wanted)
    {
        c.GetAddedSheet()[static_cast<std::size_t>(id)] += (wanted - c.PROPS_GetInt(id)) << 8;
        c.UpdateGearsProperties();
        ASSERT_EQ(c.PROPS_GetInt(id), wanted);
    }
};

TEST_F(Character_EquipmentTest, AnItemAboveTheLevelIsTakenOffByTheNextCheckedChange)
{
    Character& hero = *MakeCharacter("hero", "KnightPlayerBase");
    SetFinalInt(hero, PROP_LEVEL, 1);
    const int knightly = Give(hero, "Sword_Knight");
    const int boots = Give(hero, "Boots_Leather");
    hero.INV_EquipItemToSlot(knightly, 1);
    EXPECT_EQ(Worn(hero, 1), "-") << "checked at once";
    ASSERT_TRUE(hero.EquipItemAuto(knightly));
    EXPECT_EQ(Worn(hero, 1), "sword_knight") << "the automatic equip does not check";
    hero.INV_EquipItemToSlot(boots, 3);
    EXPECT_EQ(Worn(hero, 1), "-") << "the next checked change drops it";
    EXPECT_EQ(Worn(hero, 3), "boots_leather");
    SetFinalInt(hero, PROP_LEVEL, 5);
    hero.INV_EquipItemToSlot(knightly, 1);
    EXPECT_EQ(Worn(hero, 1), "sword_knight") << "at its level it stays";
}

TEST_F(Character_EquipmentTest, OneCheckTakesOffEveryItemWhoseRequirementIsNoLongerMet)
{
    Character& hero = *MakeCharacter("hero", "KnightPlayerBase");
    const std::int32_t strength = PROP_FIRST_STAT;
    SetFinalInt(hero, PROP_LEVEL, 5);
    SetFinalInt(hero, strength, 12);
    const int axe = Give(hero, "Axe_Iron");
    const int boots = Give(hero, "Boots_Leather");
    hero.INV_EquipItemToSlot(axe, 1);
    hero.INV_EquipItemToSlot(Give(hero, "Helm_Iron"), 8);
    EXPECT_EQ(Worn(hero, 1), "axe_iron") << "strength 12";
    SetFinalInt(hero, strength, 11);
    hero.INV_EquipItemToSlot(boots, 3);
    EXPECT_EQ(Worn(hero, 1), "-") << "strength 11";
    EXPECT_EQ(Worn(hero, 3), "boots_leather");
    EXPECT_EQ(Worn(hero, 8), "helm_iron");
    EXPECT_FALSE(hero.IsItemEquipped(axe));
}

TEST_F(Character_EquipmentTest, AllSlotsTakeTheBestItemTheCharacterMayUse)
{
    Character& hero = *MakeCharacter("hero", "KnightPlayerBase");
    SetFinalInt(hero, PROP_LEVEL, 1);
    (void)Give(hero, "Sword_Rusty");
    (void)Give(hero, "Sword_Knight");
    (void)Give(hero, "Dagger_Bone");
    (void)Give(hero, "Helm_Iron");
    (void)Give(hero, "Boots_Leather");
    hero.EquipAllSlotsAuto();
    EXPECT_EQ(Worn(hero, 1), "sword_rusty") << "the best sword of its level";
    EXPECT_EQ(Worn(hero, 3), "boots_leather");
    EXPECT_EQ(Worn(hero, 8), "helm_iron");
    EXPECT_EQ(Worn(hero, 4), "-");
}

TEST_F(Character_EquipmentTest, RefillingEverySlotStartsBareAndFillsTheOffHandFirst)
{
    // Both refills of every slot, the menus' and the character's: the better of two daggers
    // worth more than what the rogue starts with, worn in the main hand, comes off first, and
    // the off hand, filled before the main hand, takes it.
    const struct
    {
        const char* what;
        void (*refill)(Character&);
    } cases[] = {
        {"the menus' refill", &ReequipAllSlots},
        {"the character's refill", [](Character& c) { c.EquipAllSlotsAuto(); }},
    };
    for (const auto& c : cases)
    {
        Character& rogue = *MakeCharacter(c.what, "RoguePlayerBase");
        SetFinalInt(rogue, PROP_LEVEL, 1);
        SetFinalInt(rogue, PROP_FIRST_STAT + 1, 10);
        const int plain = Give(rogue, "Dagger_Bone", 1, 300);
        const int fine = Give(rogue, "Dagger_Bone", 1, 500);
        rogue.INV_EquipItemToSlot(fine, ItemInventory::SLOT_MAIN_HAND);
        ASSERT_EQ(rogue.GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), rogue.GetItem(fine));
        c.refill(rogue);
        EXPECT_EQ(rogue.GetEquippedItem(ItemInventory::SLOT_OFF_HAND), rogue.GetItem(fine))
            << c.what;
        EXPECT_EQ(rogue.GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), rogue.GetItem(plain))
            << c.what;
    }
}

TEST_F(Character_EquipmentTest, ASlotFilledAutomaticallyTakesTheBestUnwornItemForTheClass)
{
    // Each case: the class, the items given in this order, the slots filled in turn, and the
    // row worn in the last slot afterwards ("-": none, the last fill answering false).
    const struct
    {
        const char* what;
        const char* characterClass;
        std::vector<const char*> items;
        std::vector<int> slots;
        const char* worn;
    } cases[] = {
        {"a knight weighs swords up",
         "KnightPlayerBase",
         {"Staff_Oak", "Dagger_Bone", "Sword_Rusty"},
         {1},
         "Sword_Rusty"},
        {"a mage weighs staves up",
         "MagePlayerBase",
         {"Sword_Rusty", "Dagger_Bone", "Staff_Oak"},
         {1},
         "Staff_Oak"},
        {"a rogue weighs daggers up",
         "RoguePlayerBase",
         {"Staff_Oak", "Sword_Rusty", "Dagger_Bone"},
         {1},
         "Dagger_Bone"},
        {"above the hero's level",
         "KnightPlayerBase",
         {"Sword_Knight", "Dagger_Bone"},
         {1},
         "Dagger_Bone"},
        {"the second ring skips the worn one",
         "KnightPlayerBase",
         {"Ring_Copper", "Ring_Copper"},
         {5, 6},
         "Ring_Copper"},
        {"the only ring is worn already", "KnightPlayerBase", {"Ring_Copper"}, {5, 6}, "-"},
        {"nothing for the slot", "KnightPlayerBase", {"Sword_Rusty"}, {8}, "-"},
    };
    for (const auto& c : cases)
    {
        Character& hero = *MakeCharacter(c.what, c.characterClass);
        hero.InitializePlayerSavegame();
        hero.SG_SetPlayerClass(
            Arrays::GetMemberIDByString<Arrays::CharacterTable>(c.characterClass));
        SetFinalInt(hero, PROP_LEVEL, 1);
        // Each item at its record's value, as loot brings it; the hero already wears its
        // class's starting weapon, which the fill passes over.
        for (const char* name : c.items)
        {
            ItemInstance* given = hero.GetItem(Give(hero, name));
            ASSERT_NE(given, nullptr) << name;
            given->SetValue(given->GetItem().Value);
        }
        bool filled = false;
        for (const int slot : c.slots)
        {
            filled = hero.EquipSlotAuto(slot);
        }
        const ItemInstance* worn = hero.GetEquippedItem(c.slots.back());
        EXPECT_EQ(worn != nullptr ? worn->GetItemId() : -1,
                  Arrays::GetMemberIDByString<Arrays::ItemTable>(c.worn))
            << c.what;
        EXPECT_EQ(filled, worn != nullptr) << c.what;
    }
}

TEST_F(Character_EquipmentTest, TheWeaponInHandDecidesHowAPlayerAttacksUnlessTheRowShoots)
{
    // Each case: the character row, the weapon put in its main hand ("" none), and what the
    // character answers, asked as itself and through its inventory: whether it shoots, its
    // range and projectile row, and its melee reach (-1: it cannot melee).
    const struct
    {
        const char* row;
        const char* weapon;
        bool shoots;
        int min, max;
        const char* projectile;
        int reach;
    } cases[] = {
        {"KnightPlayerBase", "Sword_Rusty", false, 0, 0, nullptr, 40},
        {"RoguePlayerBase", "Bow_Short", true, 512, 5120, "Arrow", -1},
        {"MagePlayerBase", "Staff_Oak", true, 512, 3840, "Fireball", -1},
        {"Goblin_Slinger", "", true, 300, 1500, "Rock", -1},
        {"Goblin_Slinger", "Sword_Rusty", true, 300, 1500, "Rock", -1},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.row) + " with " + c.weapon;
        Character& character = *MakeCharacter(what.c_str(), c.row);
        if (*c.weapon != '\0')
        {
            character.UnEquipItemFromSlot(ItemInventory::SLOT_MAIN_HAND);
            ASSERT_TRUE(character.EquipItemAuto(Give(character, c.weapon))) << what;
        }
        const ItemInventory& inventory = character;
        int min = 0, max = 0, projectile = -1, reach = -1;
        EXPECT_EQ(character.CanRangeAttack(), c.shoots) << what;
        EXPECT_EQ(inventory.CanRangeAttack(), c.shoots) << what << ", through the inventory";
        ASSERT_EQ(inventory.CanRangeAttack(min, max, projectile), c.shoots) << what;
        if (c.shoots)
        {
            EXPECT_EQ(min, c.min) << what;
            EXPECT_EQ(max, c.max) << what;
            EXPECT_EQ(projectile,
                      Arrays::GetMemberIDByString<Arrays::ProjectileTable>(c.projectile))
                << what;
        }
        EXPECT_EQ(character.CanMeleeAttack(reach) ? reach : -1, c.reach) << what;
    }
}

TEST_F(Character_EquipmentTest, APlayersWeaponsChooseTheAnimationStance)
{
    // The sample items hold no two-handed melee weapon: the rusty sword takes both hands
    // in the row that asks for it.
    Structs::Item& sword = *Arrays::RowAt<Arrays::ItemTable>(
        Arrays::GetMemberIDByString<Arrays::ItemTable>("Sword_Rusty"));
    const std::int32_t swordSlotting = sword.EquipmentSlottingType;
    constexpr std::int32_t TWO_HANDS = -4;
    struct Worn
    {
        const char* item;
        int slot;
    };
    const struct
    {
        const char* row;
        std::vector<Worn> worn;
        bool twoHanded;
        std::int32_t stance;
    } cases[] = {
        {"KnightPlayerBase", {}, false, 0},
        {"KnightPlayerBase", {{"Sword_Rusty", 1}, {"Shield_Wood", 2}}, false, 0},
        {"KnightPlayerBase", {{"Sword_Rusty", 1}}, true, 1},
        {"RoguePlayerBase", {{"Dagger_Bone", 1}, {"Dagger_Bone", 2}}, false, 2},
        {"MagePlayerBase", {{"Staff_Oak", 1}}, false, 3},
        {"RoguePlayerBase", {{"Bow_Short", 1}}, false, 4},
        {"Goblin", {{"Staff_Oak", 1}}, false, 0},
        {"Goblin", {{"Bow_Short", 1}}, false, 0},
    };
    int made = 0;
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.row) + " wearing " + std::to_string(c.worn.size());
        Character& character = *MakeCharacter(("stance " + std::to_string(made++)).c_str(), c.row);
        for (const int slot : {ItemInventory::SLOT_MAIN_HAND, ItemInventory::SLOT_OFF_HAND})
        {
            character.UnEquipItemFromSlot(slot);
        }
        sword.EquipmentSlottingType = c.twoHanded ? TWO_HANDS : swordSlotting;
        for (const Worn& w : c.worn)
        {
            character.INV_EquipItemToSlot(Give(character, w.item), w.slot);
            ASSERT_NE(character.GetEquippedItem(w.slot), nullptr) << what << ": " << w.item;
        }
        EXPECT_EQ(character.GetAnimStance(), c.stance) << what;
        sword.EquipmentSlottingType = swordSlotting;
    }
}

TEST_F(Character_EquipmentTest, TransmutationGivesATenthRaisedByEfficiencyWithoutOverflow)
{
    Character& hero = *MakeCharacter("hero", "KnightPlayerBase");
    struct Case
    {
        int price;
        std::int32_t efficiency;
        std::int64_t gold;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{100, 0, 9}, Case{100, 256, 19},
                          Case{32768, 0, 3200}, Case{40000, 256, 7812}, Case{2000000, 0, 195312}})
    {
        hero.GetAddedSheet()[PROP_TRANSMUTE_EFFICIENCY] = c.efficiency;
        hero.UpdateGearsProperties();
        ASSERT_EQ(hero.PROPS_Get(PROP_TRANSMUTE_EFFICIENCY), c.efficiency);
        const int index = Give(hero, "Gem_Ruby", 1, c.price);
        EXPECT_EQ(hero.INV_TransmuteItem(index, true), c.gold) << c.price << " " << c.efficiency;
        EXPECT_TRUE(hero.RemoveItem(index));
    }
    EXPECT_EQ(hero.INV_TransmuteItem(nullptr, false), 0);

    hero.GetAddedSheet()[PROP_TRANSMUTE_EFFICIENCY] = 0;
    hero.UpdateGearsProperties();
    const long long gold = hero.GetGold();
    const std::int32_t count = hero.PROPS_GetInt(PROP_ACHIEVEMENT_TRANSMUTE_COUNT);
    const int stack = Give(hero, "Gem_Ruby", 2, 100);
    EXPECT_EQ(hero.INV_TransmuteItem(stack, false), 9);
    EXPECT_EQ(hero.GetItem(stack)->GetQty(), 1);
    EXPECT_EQ(hero.INV_TransmuteItem(stack, false), 9);
    EXPECT_EQ(hero.GetItem(stack), nullptr) << "the last piece goes";
    EXPECT_EQ(hero.GetGold(), gold + 18);
    EXPECT_EQ(hero.PROPS_GetInt(PROP_ACHIEVEMENT_TRANSMUTE_COUNT), count + 2);
}

TEST_F(Character_EquipmentTest, EachPlayerFamilyHasItsReducedModel)
{
    struct Case
    {
        std::int32_t classRow;
        std::int32_t model;
    };
    for (const Case& c : {Case{289, -1}, Case{290, 75}, Case{292, 75}, Case{293, -1}, Case{325, 76},
                          Case{327, 76}, Case{263, 77}, Case{265, 77}, Case{266, -1}})
    {
        EXPECT_EQ(Character::ReducedModelRow(c.classRow), c.model) << c.classRow;
    }
    for (const std::int32_t row : {75, 76, 77})
    {
        EXPECT_NE(Arrays::RowAt<Arrays::ModelDict>(row), nullptr) << "the bundle has row " << row;
    }
}

}  // namespace
