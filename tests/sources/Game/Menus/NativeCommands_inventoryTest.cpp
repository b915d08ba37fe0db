// The character menu's item natives in the running game over the sample hub, called as its movie
// calls them: the lists of a slot and of the valuables, equipping (the hero's model changes),
// the off hand in the main hand's list, dropping one of a stack onto the ground, the weapon
// sets, automatic equipping by the hero's class, the detail panel's prices and transmute
// values, and indices the hero does not hold.
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/HubShop.h"

#include <cmath>
#include <limits>

namespace
{

using testing_support::AddStack;

class NativeCommandsInventoryTest : public testing_support::HubShop
{
protected:
    void SetUp() override
    {
        HubShop::SetUp();
        if (!HasFatalFailure())
        {
            PrepareShop();
        }
        if (HasFatalFailure())
        {
            return;
        }
        // One hero's bag: a sword, a two-handed bow, a dagger for either hand, a ring of three
        // powers, a stack of five rubies and a shield.
        m_sword = AddStack(Bag(), "Sword_Rusty", 1, 0, 40);
        m_bow = AddStack(Bag(), "Bow_Short", 1, 0, 55);
        m_dagger = AddStack(Bag(), "Dagger_Bone", 1, 0, 35);
        m_ring = AddStack(Bag(), "Ring_Copper", 1, 3, 80);
        m_rubies = AddStack(Bag(), "Gem_Ruby", 5, 0, 150);
        m_shield = AddStack(Bag(), "Shield_Wood", 1, 0, 30);
        ASSERT_GE(std::min({m_sword, m_bow, m_dagger, m_ring, m_rubies, m_shield}), 0);
    }

    /// The list of slot for player 0 as the movie gets it.
    quire::smart_ptr<quire::as_array> List(int slot)
    {
        quire::smart_ptr<quire::as_array> list = NewArray();
        const quire::as_value result =
            Call("NativeInvGetItemsListForSlot",
                 {quire::as_value(slot), list.get(), quire::as_value(0)});
        EXPECT_EQ(result.to_object(), list.get());
        return list;
    }
    /// The entry of item index in list, or null.
    static quire::as_object* EntryOf(quire::as_array& list, int index)
    {
        for (int i = 0; i < list.size(); ++i)
        {
            quire::as_object* entry = Element(list, i);
            if (Member(entry, "ItemIndex") == std::to_string(index))
            {
                return entry;
            }
        }
        return nullptr;
    }

    int m_sword = -1;
    int m_bow = -1;
    int m_dagger = -1;
    int m_ring = -1;
    int m_rubies = -1;
    int m_shield = -1;
};

TEST_F(NativeCommandsInventoryTest, TheMenuListsEquipsAWeaponAndDropsOneOfAStack)
{
    // The main hand's list: the weapons, not the ring, the rubies or the shield.
    quire::smart_ptr<quire::as_array> hands = List(ItemInventory::SLOT_MAIN_HAND);
    EXPECT_EQ(hands->size(), 3);
    for (const int index : {m_sword, m_bow, m_dagger})
    {
        quire::as_object* entry = EntryOf(*hands, index);
        ASSERT_NE(entry, nullptr) << index;
        EXPECT_EQ(Member(entry, "ItemQuantity"), " ");
        EXPECT_EQ(Member(entry, "ItemEquipped"), "false");
        EXPECT_EQ(Member(entry, "ItemEquippable"), "true");
        EXPECT_NE(Member(entry, "ItemName").find(Bag().GetItem(index)->GetName() + "</font>"),
                  std::string::npos);
    }
    // The valuables: the rubies with their count; a ring fits the ring slots.
    quire::smart_ptr<quire::as_array> valuables = List(9);
    ASSERT_EQ(valuables->size(), 1);
    quire::as_object* rubies = Element(*valuables, 0);
    EXPECT_EQ(Member(rubies, "ItemIndex"), std::to_string(m_rubies));
    EXPECT_EQ(Member(rubies, "ItemQuantity"), "5");
    EXPECT_EQ(Member(rubies, "ItemEquippable"), "true");
    EXPECT_EQ(Member(rubies, "ItemEquipped"), "false");
    EXPECT_EQ(Member(rubies, "ItemEquippedOtherHand"), "false");

    // Equipping the sword puts a blade into the hero's hand.
    const VisualObject* visual = m_hero->GetVisualObject();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->GetWeapon(ItemInventory::SLOT_MAIN_HAND), nullptr);
    Call("NativeInvEquipItem", {quire::as_value(m_sword), quire::as_value(1), quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), Bag().GetItem(m_sword));
    EXPECT_NE(visual->GetWeapon(ItemInventory::SLOT_MAIN_HAND), nullptr);
    // The dagger in the off hand shows in the main hand's list as held by the other hand; the
    // sword, held, comes first.
    Call("NativeInvEquipItem", {quire::as_value(m_dagger), quire::as_value(2), quire::as_value(0)});
    hands = List(ItemInventory::SLOT_MAIN_HAND);
    EXPECT_EQ(Member(Element(*hands, 0), "ItemIndex"), std::to_string(m_sword));
    EXPECT_EQ(Member(EntryOf(*hands, m_sword), "ItemEquipped"), "true");
    EXPECT_EQ(Member(EntryOf(*hands, m_dagger), "ItemEquippedOtherHand"), "true");
    EXPECT_EQ(Member(EntryOf(*hands, m_dagger), "ItemEquipped"), "false");
    EXPECT_TRUE(Call("NativeInvGetHasOffHandWeapon", {quire::as_value(0)}).to_bool());
    EXPECT_FALSE(Call("NativeInvGetHasTwoHandedWeapon", {quire::as_value(0)}).to_bool());
    quire::smart_ptr<quire::as_object> held = NewObject();
    EXPECT_TRUE(
        Call("NativeInvGetEquipedItem", {quire::as_value(1), held.get(), quire::as_value(0)})
            .to_bool());
    EXPECT_EQ(Member(held.get(), "ItemIndex"), std::to_string(m_sword));

    // One ruby of five falls beside the hero.
    const std::size_t lying = testing_support::ScopedDropPool::Active().size();
    Call("NativeInvDropItem", {quire::as_value(m_rubies)});
    EXPECT_EQ(Bag().GetItem(m_rubies)->GetQty(), 4);
    EXPECT_EQ(testing_support::ScopedDropPool::Active().size(), lying + 1);

    // The other weapon set has empty hands; the bow there is two-handed.
    Call("NativeSwapEquipment", {quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), nullptr);
    EXPECT_EQ(visual->GetWeapon(ItemInventory::SLOT_MAIN_HAND), nullptr);
    Call("NativeInvEquipItem", {quire::as_value(m_bow), quire::as_value(1), quire::as_value(0)});
    EXPECT_TRUE(Call("NativeInvGetHasTwoHandedWeapon", {quire::as_value(0)}).to_bool());
    Call("NativeSwapEquipment", {quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), Bag().GetItem(m_sword));

    // Auto-equipping one slot, then every slot: the item whose value weighed for the hero's
    // class is highest wins. For the knight the shield (30 x 1.5) beats the dagger (35 x 1) and
    // the sword (40 x 1.5) the two-handed bow (55 x 1), though each is worth less; slot 9 is no
    // slot.
    ASSERT_EQ(m_hero->SG_GetPlayerClass(),
              Arrays::GetMemberIDByString<Arrays::CharacterTable>("KnightPlayerBase"));
    Call("NativeInvUnequipItem", {quire::as_value(2), quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), nullptr);
    Call("NativeInvAutoEquipSlot", {quire::as_value(9), quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), nullptr);
    Call("NativeInvAutoEquipSlot", {quire::as_value(2), quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), Bag().GetItem(m_shield));
    EXPECT_FALSE(Bag().IsItemEquipped(m_ring));
    Call("NativeInvAutoEquipSlot", {quire::as_value(-1), quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), Bag().GetItem(m_sword));
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), Bag().GetItem(m_shield));
    EXPECT_FALSE(Bag().IsItemEquipped(m_bow));
    EXPECT_TRUE(Bag().IsItemEquipped(m_ring));

    // The menus' command of the same name chooses alike, for one slot and for all of them.
    MenuBase* menu = m_menus->GetMenuByName("menu_Loading");
    ASSERT_NE(menu, nullptr);
    Call("NativeInvEquipItem", {quire::as_value(m_bow), quire::as_value(1), quire::as_value(0)});
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), nullptr);
    EXPECT_TRUE(menu->MyFSCommand("AutoEquipSlot", "1"));
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), Bag().GetItem(m_sword));
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), nullptr);
    EXPECT_TRUE(menu->MyFSCommand("AutoEquipSlot", "ALL"));
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), Bag().GetItem(m_sword));
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_OFF_HAND), Bag().GetItem(m_shield));
}

TEST_F(NativeCommandsInventoryTest, PricesAndTransmuteValuesFollowTheMerchantAndTheEfficiency)
{
    struct Case
    {
        const char* what;
        int value;
        bool sold;
        bool fromMerchant;
        bool merchantArgs;
        long long buy;
        long long sell;
        long long transmute;
    };
    const Case cases[] = {
        {"value 10 at 25/100", 10, false, false, true, 10, 2, 1},
        {"sold back, asked from the merchant", 10, true, true, true, 2, 10, 1},
        {"sold back, asked from the bag", 10, true, false, true, 10, 2, 1},
        {"value 3 raised to 1", 3, false, false, true, 3, 1, 1},
        {"value 0", 0, false, false, true, 1, 1, 1},
        {"value 100", 100, false, false, true, 100, 25, 9},
        {"no merchant", 100, false, false, false, 1, 1, 9},
    };
    ASSERT_EQ(m_hero->PROPS_Get(PROP_TRANSMUTE_EFFICIENCY), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_merchant->GetInventory().RemoveAllItems();
        ItemInventory& owner = c.fromMerchant ? m_merchant->GetInventory() : Bag();
        const int index = AddStack(owner, "Sword_Rusty", 1, 0, c.value);
        ASSERT_GE(index, 0);
        owner.GetItem(index)->m_sold = c.sold;
        quire::smart_ptr<quire::as_object> details = NewObject();
        std::vector<quire::as_value> args = {quire::as_value(index), details.get(),
                                             quire::as_value(0)};
        if (c.merchantArgs)
        {
            args.insert(args.end(), {quire::as_value(c.fromMerchant), quire::as_value("merchant"),
                                     quire::as_value(-1)});
        }
        const quire::as_value result = Call("NativeInvGetItemDetails", args);
        EXPECT_EQ(result.to_object(), details.get());
        EXPECT_EQ(Member(details.get(), "ItemValue"), std::to_string(c.value));
        EXPECT_EQ(Member(details.get(), "ItemBuyValue"), std::to_string(c.buy));
        EXPECT_EQ(Member(details.get(), "ItemSellValue"), std::to_string(c.sell));
        EXPECT_EQ(Member(details.get(), "ItemTransmuteValue"), std::to_string(c.transmute));
        EXPECT_EQ(Member(details.get(), "ItemSellValueString"), std::to_string(c.sell));
        if (!c.fromMerchant)
        {
            EXPECT_TRUE(Bag().RemoveItem(index));
        }
    }

    // Three powers: three descriptions, the next member is not set.
    quire::smart_ptr<quire::as_object> ring = NewObject();
    Call("NativeInvGetItemDetails", {quire::as_value(m_ring), ring.get(), quire::as_value(0)});
    EXPECT_EQ(Member(ring.get(), "ItemMagics"), "3");
    for (int power = 0; power < 3; ++power)
    {
        const std::string name = "ItemPowers" + std::to_string(power) + "Desc";
        EXPECT_EQ(Member(ring.get(), name.c_str()), Bag().GetItem(m_ring)->GetPowerDesc(power));
    }
    EXPECT_EQ(Member(ring.get(), "ItemPowers3Desc"), "<none>");
    EXPECT_EQ(Member(ring.get(), "ItemIcon"), "icon_ring");
    EXPECT_EQ(Member(ring.get(), "IsStackable"), "true");

    // Transmuting one ruby: four left and the panel's value in gold.
    const long long gold = Bag().GetGold();
    const long long worth = m_hero->INV_TransmuteItem(Bag().GetItem(m_rubies), true);
    Call("NativeInvTransmuteItem", {quire::as_value(m_rubies), quire::as_value(0)});
    EXPECT_EQ(Bag().GetItem(m_rubies)->GetQty(), 4);
    EXPECT_EQ(Bag().GetGold(), gold + worth);

    // The gold as text with one argument, as an object with two.
    EXPECT_EQ(std::string(Call("NativeInvGetPlayerGold", {quire::as_value(0)}).to_string()),
              std::to_string(Bag().GetGold()));
    quire::smart_ptr<quire::as_object> purse = NewObject();
    EXPECT_EQ(Call("NativeInvGetPlayerGold", {quire::as_value(0), purse.get()}).to_object(),
              purse.get());
    EXPECT_EQ(Member(purse.get(), "Gold"), std::to_string(Bag().GetGold()));
}

TEST_F(NativeCommandsInventoryTest, IndicesTheHeroDoesNotHoldChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int bag = Bag().GetNumItems();
    const long long gold = Bag().GetGold();
    struct Case
    {
        const char* native;
        std::vector<quire::as_value> args;
    };
    const Case cases[] = {
        {"NativeInvEquipItem", {quire::as_value(-1), quire::as_value(1), quire::as_value(0)}},
        {"NativeInvEquipItem", {quire::as_value(bag), quire::as_value(1), quire::as_value(0)}},
        {"NativeInvEquipItem", {quire::as_value(m_sword), quire::as_value(9), quire::as_value(0)}},
        {"NativeInvEquipItem", {quire::as_value(m_sword), quire::as_value(-1), quire::as_value(0)}},
        {"NativeInvEquipItem", {quire::as_value(m_sword), quire::as_value(1), quire::as_value(1)}},
        {"NativeInvEquipItem", {quire::as_value(m_sword), quire::as_value(1), quire::as_value(-1)}},
        {"NativeInvUnequipItem", {quire::as_value(1 << 30), quire::as_value(0)}},
        {"NativeInvDropItem", {quire::as_value(bag)}},
        {"NativeInvDropItem", {quire::as_value(-1)}},
        {"NativeInvEquipItem", {quire::as_value(nan), quire::as_value(nan), quire::as_value(nan)}},
        {"NativeInvTransmuteItem", {quire::as_value(-7), quire::as_value(0)}},
        {"NativeInvTransmuteItem", {quire::as_value(m_rubies), quire::as_value(3)}},
        {"NativeInvAutoEquipSlot", {quire::as_value(-2), quire::as_value(0)}},
        {"NativeInvAutoEquipSlot", {quire::as_value(-1), quire::as_value(2)}},
    };
    const std::size_t lying = testing_support::ScopedDropPool::Active().size();
    for (const Case& c : cases)
    {
        Call(c.native, c.args);
    }
    EXPECT_EQ(Bag().GetNumItems(), bag);
    EXPECT_EQ(Bag().GetItem(m_rubies)->GetQty(), 5);
    EXPECT_EQ(Bag().GetGold(), gold);
    EXPECT_EQ(testing_support::ScopedDropPool::Active().size(), lying);
    for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
    {
        EXPECT_EQ(Bag().GetEquippedItem(slot), nullptr) << slot;
    }

    // Queries answer their failure values.
    quire::smart_ptr<quire::as_object> target = NewObject();
    for (const int slot : {-1, 9})
    {
        EXPECT_FALSE(Call("NativeInvGetEquipedItem",
                          {quire::as_value(slot), target.get(), quire::as_value(0)})
                         .to_bool());
    }
    EXPECT_TRUE(
        Call("NativeInvGetItemDetails", {quire::as_value(bag), target.get(), quire::as_value(0)})
            .is_undefined());
    EXPECT_EQ(Member(target.get(), "ItemValue"), "<none>");
    EXPECT_TRUE(Call("NativeInvGetPlayerGold", {quire::as_value(1)}).is_undefined());
    quire::smart_ptr<quire::as_array> list = NewArray();
    for (const int slot : {-1, 10})
    {
        Call("NativeInvGetItemsListForSlot",
             {quire::as_value(slot), list.get(), quire::as_value(0)});
    }
    EXPECT_EQ(list->size(), 0);
    const quire::as_value none = Call("NativeInvGetItemsListForSlot",
                                      {quire::as_value(1), target.get(), quire::as_value(0)});
    EXPECT_TRUE(none.is_object() && none.to_object() == nullptr) << "an object that is no Array";
}

}  // namespace
