// The shop's natives in the running game over the sample hub: buying and selling with the gold
// shown changing, the bought-back item heading the merchant's list, the buy result codes, the
// sale and spending achievements, one sale per update of the shop, and the potions and buffs of
// the HUD.
#include "Core/TrophyManager/TrophyManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Menus/MenuLanguage.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/HubShop.h"

namespace
{

using testing_support::AddStack;

constexpr std::int32_t STAT_STRENGTH = 149;

class NativeCommandsMerchantTest : public testing_support::HubShop
{
protected:
    void SetUp() override
    {
        HubShop::SetUp();
        if (!HasFatalFailure())
        {
            PrepareShop();
        }
    }
    void TearDown() override
    {
        if (m_shopOpen)
        {
            m_menus->PopMenu(MenuMerchant::NAME);
        }
    }
    /// Opens the shop, whose update allows one sale.
    void OpenShop()
    {
        m_menus->PushMenu(MenuMerchant::NAME);
        m_shopOpen = true;
        Frame();
    }

    /// Buys ware index of the merchant for player 0; the result code.
    int Buy(int index)
    {
        return static_cast<int>(
            Call("NativeMerchantBuyItem", {quire::as_value(index), quire::as_value(0),
                                           quire::as_value("merchant"), quire::as_value(-1)})
                .to_number());
    }
    /// Sells bag item index to the merchant for player 0.
    void Sell(int index)
    {
        EXPECT_FALSE(
            Call("NativeMerchantSellItem", {quire::as_value(index), quire::as_value(0),
                                            quire::as_value("merchant"), quire::as_value(-1)})
                .to_bool());
    }
    /// The merchant's list of slot for player 0.
    quire::smart_ptr<quire::as_array> Wares(int slot)
    {
        quire::smart_ptr<quire::as_array> list = NewArray();
        Call("NativeMerchantGetItemsListForSlot",
             {quire::as_value(slot), list.get(), quire::as_value(0), quire::as_value("merchant"),
              quire::as_value(-1)});
        return list;
    }
    static bool Unlocked(const char* name)
    {
        return TrophyManager::s_instance != nullptr &&
               TrophyManager::s_instance->m_unlocked.count(
                   Arrays::GetMemberIDByString<Arrays::TrophyTable>(name)) != 0;
    }

    bool m_shopOpen = false;
};

TEST_F(NativeCommandsMerchantTest, TheShopBuysAndSellsWithTheGoldChangingAndBuysBack)
{
    OpenShop();
    ASSERT_TRUE(Bag().SetGold(100));
    const int sword = AddStack(m_merchant->GetInventory(), "Sword_Rusty", 1, 0, 40);
    const int axe = AddStack(m_merchant->GetInventory(), "Axe_Iron", 1, 0, 60);
    ASSERT_GE(std::min(sword, axe), 0);
    // The dearer axe first.
    quire::smart_ptr<quire::as_array> wares = Wares(ItemInventory::SLOT_MAIN_HAND);
    ASSERT_EQ(wares->size(), 2);
    EXPECT_EQ(Member(Element(*wares, 0), "ItemIndex"), std::to_string(axe));
    EXPECT_EQ(Member(Element(*wares, 0), "ItemBuyback"), "false");
    EXPECT_EQ(Member(Element(*wares, 0), "ItemEquipped"), "false");
    EXPECT_EQ(Member(Element(*wares, 0), "ItemQuantity"), " ");

    // Buying the sword at its whole value (sell multiplier 100).
    EXPECT_EQ(Buy(sword), 0);
    EXPECT_EQ(Bag().GetGold(), 60);
    EXPECT_EQ(std::string(Call("NativeInvGetPlayerGold", {quire::as_value(0)}).to_string()), "60");
    ASSERT_EQ(Bag().GetNumItems(), 1);
    EXPECT_EQ(m_merchant->GetInventory().GetNumItems(), 1);

    // A ruby of value 3 sells for 1 (0.75 raised to 1) and heads the list as bought back.
    const int ruby = AddStack(Bag(), "Gem_Ruby", 2, 0, 3);
    Sell(ruby);
    EXPECT_EQ(Bag().GetGold(), 61);
    EXPECT_EQ(Bag().GetItem(ruby)->GetQty(), 1);
    Frame();
    quire::smart_ptr<quire::as_array> valuables = Wares(9);
    ASSERT_EQ(valuables->size(), 1);
    quire::as_object* back = Element(*valuables, 0);
    EXPECT_EQ(Member(back, "ItemBuyback"), "true");
    EXPECT_EQ(Member(back, "ItemQuantity"), "1");
    EXPECT_EQ(Member(back, "ItemEquippable"), "true");
    const int merchantRuby = std::stoi(Member(back, "ItemIndex"));
    EXPECT_EQ(Buy(merchantRuby), 0);
    EXPECT_EQ(Bag().GetGold(), 60) << "bought back for what it fetched";
    EXPECT_EQ(Bag().GetItem(ruby)->GetQty(), 2);
    EXPECT_FALSE(Bag().GetItem(ruby)->m_sold);

    // Selling the worn sword takes it off the hero's hand, and its bonuses off the hero.
    const std::int32_t strength = m_hero->PROPS_Get(STAT_STRENGTH);
    const std::int32_t damage = m_hero->PROPS_Get(PROP_DAMAGE_MAX_MAIN);
    ASSERT_TRUE(Bag().GetItem(0)->AddPower(
        Arrays::GetMemberIDByString<Arrays::ItemPowerTable>("Strength"), -1));
    Call("NativeInvEquipItem", {quire::as_value(0), quire::as_value(1), quire::as_value(0)});
    ASSERT_NE(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), nullptr);
    Frame();
    EXPECT_EQ(m_hero->PROPS_Get(STAT_STRENGTH), strength + 2 * 256) << "the power, worn";
    EXPECT_NE(m_hero->PROPS_Get(PROP_DAMAGE_MAX_MAIN), damage) << "the blade, worn";
    Sell(0);
    EXPECT_EQ(Bag().GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), nullptr);
    EXPECT_EQ(m_hero->GetVisualObject()->GetWeapon(ItemInventory::SLOT_MAIN_HAND), nullptr);
    EXPECT_EQ(Bag().GetGold(), 70);
    EXPECT_EQ(m_hero->PROPS_Get(STAT_STRENGTH), strength);
    EXPECT_EQ(m_hero->PROPS_Get(PROP_DAMAGE_MAX_MAIN), damage);
    Frame();
    EXPECT_EQ(m_hero->PROPS_Get(STAT_STRENGTH), strength) << "and after the next update";
}

TEST_F(NativeCommandsMerchantTest, TalkingToTheMerchantStocksItsWaresOnceAndOpensItsShop)
{
    ASSERT_EQ(m_merchant->GetInventory().GetNumItems(), 0);
    m_merchant->Interact(m_hero);
    m_shopOpen = true;
    Frame();
    const int stocked = m_merchant->GetInventory().GetNumItems();
    EXPECT_GT(stocked, 0) << "the wares are rolled from the merchant's stock tables";
    EXPECT_TRUE(MenuMerchant::GetInstance()->IsVisible()) << "the HUD opened the shop";
    quire::character* shop = m_movie->Find("menu_Merchant");
    EXPECT_EQ(Member(shop, "merchantName"), "merchant");
    EXPECT_EQ(Member(shop, "merchantNumber"), std::to_string(m_merchant->GetId()));
    m_merchant->Interact(m_hero);
    EXPECT_EQ(m_merchant->GetInventory().GetNumItems(), stocked)
        << "no new wares while it has some";
}

TEST_F(NativeCommandsMerchantTest, TheShopShowsTheHerosGoldEachTimeItOpens)
{
    const auto shownGold = [this] { return Text("menu_Merchant.gold"); };
    ASSERT_TRUE(Bag().SetGold(121));
    m_merchant->Interact(m_hero);
    m_shopOpen = true;
    Frame();
    ASSERT_TRUE(MenuMerchant::GetInstance()->IsVisible());
    EXPECT_EQ(shownGold(), "Gold 121");
    // Gold the hero gains while the shop is open (a pickup, a quest's reward) shows at once.
    ASSERT_TRUE(Bag().SetGold(136));
    Frame();
    EXPECT_EQ(shownGold(), "Gold 136");
    // Gold gained while the shop is closed shows once it opens again.
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_Merchant.btn_back", "on_clicked", nullptr, 0));
    m_shopOpen = false;
    Frame();
    ASSERT_FALSE(MenuMerchant::GetInstance()->IsVisible());
    ASSERT_TRUE(Bag().SetGold(150));
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame();
    }
    m_merchant->Interact(m_hero);
    m_shopOpen = true;
    Frame();
    ASSERT_TRUE(MenuMerchant::GetInstance()->IsVisible());
    EXPECT_EQ(shownGold(), "Gold 150");
}

TEST_F(NativeCommandsMerchantTest, TheShopNamesEachWareWithItsPriceAndEachBagItemWithWhatItFetches)
{
    // The merchant asks an item's whole value and pays a quarter of it.
    ASSERT_GE(AddStack(m_merchant->GetInventory(), "Axe_Iron", 1, 0, 60), 0);
    ASSERT_GE(AddStack(Bag(), "Sword_Rusty", 1, 0, 40), 0);
    m_merchant->Interact(m_hero);
    m_shopOpen = true;
    Frame();
    const std::string ware = Text("menu_Merchant.btn_ware0.text");
    const std::string item = Text("menu_Merchant.btn_sell0.text");
    EXPECT_NE(ware.find("60 gold"), std::string::npos) << ware;
    EXPECT_NE(item.find("10 gold"), std::string::npos) << item;
    EXPECT_EQ(ware.find("buy back"), std::string::npos) << ware;
    // Sold, the sword heads the wares at the price the merchant paid, marked as bought back.
    ASSERT_TRUE(m_movie->InvokeASCallback("menu_Merchant.btn_sell0", "on_clicked", nullptr, 0));
    EXPECT_NE(Text("menu_Merchant.btn_ware0.text").find("  10 gold (buy back)"), std::string::npos)
        << Text("menu_Merchant.btn_ware0.text");
}

TEST_F(NativeCommandsMerchantTest, TheShopListsValuablesAfterTheGearAndSpeaksTheGameLanguage)
{
    // Valuables fit no slot: the shop lists them after the gear, so they can be bought and sold.
    ASSERT_GE(AddStack(m_merchant->GetInventory(), "Axe_Iron", 1, 0, 60), 0);
    ASSERT_GE(AddStack(m_merchant->GetInventory(), "Gem_Ruby", 2, 0, 5), 0);
    ASSERT_GE(AddStack(Bag(), "Gem_Ruby", 1, 0, 8), 0);
    m_merchant->Interact(m_hero);
    m_shopOpen = true;
    Frame();
    EXPECT_NE(Text("menu_Merchant.btn_ware0.text").find("60 gold"), std::string::npos);
    EXPECT_NE(Text("menu_Merchant.btn_ware1.text").find("5 gold"), std::string::npos)
        << "the gem, after the axe: " << Text("menu_Merchant.btn_ware1.text");
    EXPECT_NE(Text("menu_Merchant.btn_sell0.text").find("2 gold"), std::string::npos)
        << "the bag's gem, for a quarter of its value: " << Text("menu_Merchant.btn_sell0.text");

    // French, then back: the shop's titles and its labels follow the language.
    constexpr int FRENCH = 1;
    const struct
    {
        int language;
        const char* title;
        const char* price;
    } cases[] = {{FRENCH, "Achat", "60 or"}, {0, "Wares: tap to buy", "60 gold"}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(MenuLanguage::Apply(c.language));
        m_menus->PopMenu(MenuMerchant::NAME);
        m_merchant->Interact(m_hero);
        Frame();
        EXPECT_EQ(Text("menu_Merchant.MENUS_WARES_BUY").rfind(c.title, 0), 0u)
            << Text("menu_Merchant.MENUS_WARES_BUY");
        EXPECT_NE(Text("menu_Merchant.btn_ware0.text").find(c.price), std::string::npos)
            << Text("menu_Merchant.btn_ware0.text");
    }
}

TEST_F(NativeCommandsMerchantTest, TheShopFindsTheMerchantByTheObjectIdATradeTellsIt)
{
    OpenShop();
    ASSERT_GE(AddStack(m_merchant->GetInventory(), "Axe_Iron", 1, 0, 60), 0);
    const int id = m_merchant->GetId();
    ASSERT_NE(m_merchant->GetModuleIndex(), id) << "the id must not also name its module";
    const auto wares = [this](const char* name, int number)
    {
        quire::smart_ptr<quire::as_array> list = NewArray();
        Call("NativeMerchantGetItemsListForSlot",
             {quire::as_value(ItemInventory::SLOT_MAIN_HAND), list.get(), quire::as_value(0),
              quire::as_value(name), quire::as_value(number)});
        return list->size();
    };
    EXPECT_EQ(wares("merchant", id), 1) << "the name and object id the movie is told";
    EXPECT_EQ(wares("elder", id), 0) << "an id whose object bears another name";
    EXPECT_EQ(wares("merchant", -1), 1) << "the name in any module";
}

TEST_F(NativeCommandsMerchantTest, BuyCodesTellWhatStoodInTheWay)
{
    constexpr int SWORD = 0;
    constexpr int POTION = 1;
    struct Case
    {
        const char* what;
        long long gold;
        int held;  ///< stacks in the bag beforehand
        int potionsHeld;
        int potionCap;
        int ware;
        int code;
        long long goldAfter;
    };
    const Case cases[] = {
        {"exactly the price", 40, 0, 0, 5, SWORD, 0, 0},
        {"one gold less", 39, 0, 0, 5, SWORD, 1, 39},
        {"a full bag", 40, 100, 0, 5, SWORD, 2, 40},
        {"a potion into a full bag", 25, 100, 1, 5, POTION, 0, 0},
        {"potions at their maximum", 25, 0, 5, 5, POTION, 3, 25},
        {"no such ware", 25, 0, 0, 5, 17, 0, 25},
        {"no such ware below 0", 25, 0, 0, 5, -1, 0, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_merchant->GetInventory().RemoveAllItems();
        ASSERT_EQ(AddStack(m_merchant->GetInventory(), "Sword_Rusty", 1, 0, 40), SWORD);
        ASSERT_EQ(AddStack(m_merchant->GetInventory(), "Potion0", 9, 0, 25), POTION);
        Bag().RemoveAllItems();
        ASSERT_TRUE(Bag().SetGold(c.gold));
        m_hero->m_potionCap = c.potionCap;
        if (c.potionsHeld > 0)
        {
            ASSERT_GE(AddStack(Bag(), "Potion0", c.potionsHeld), 0);
        }
        while (Bag().GetNumItems() < c.held)
        {
            ASSERT_GE(AddStack(Bag(), "Key_Cellar"), 0);
        }
        const int before = Bag().GetNumItems();
        const int potions = Bag().GetNumPotions();
        EXPECT_EQ(Buy(c.ware), c.code);
        EXPECT_EQ(Bag().GetGold(), c.goldAfter);
        const bool bought = c.code == 0 && c.goldAfter != c.gold;
        EXPECT_EQ(Bag().GetNumItems() + Bag().GetNumPotions(), before + potions + (bought ? 1 : 0));
    }
}

TEST_F(NativeCommandsMerchantTest, SalesAndSpendingUnlockTheirAchievementsAndOneSalePerUpdate)
{
    OpenShop();
    const int rubies = AddStack(Bag(), "Gem_Ruby", 10, 0, 20);
    ASSERT_GE(rubies, 0);
    SetWhole(*m_hero, PROP_ACHIEVEMENT_SELL_COUNT, 98);
    Sell(rubies);
    Sell(rubies);
    EXPECT_EQ(Bag().GetItem(rubies)->GetQty(), 9) << "one sale in one update";
    EXPECT_FALSE(Unlocked("sell_100_items"));
    Frame();
    Sell(rubies);
    EXPECT_EQ(Bag().GetItem(rubies)->GetQty(), 8);
    EXPECT_EQ(m_hero->PROPS_GetInt(PROP_ACHIEVEMENT_SELL_COUNT), 100);
    EXPECT_TRUE(Unlocked("sell_100_items"));

    // From 990 spent to 1010: the first spending achievement only.
    const int helm = AddStack(m_merchant->GetInventory(), "Helm_Iron", 1, 0, 20);
    ASSERT_TRUE(Bag().SetGold(20));
    SetWhole(*m_hero, PROP_ACHIEVEMENT_SPENT_COUNT, 990);
    EXPECT_EQ(Buy(helm), 0);
    EXPECT_EQ(m_hero->PROPS_GetInt(PROP_ACHIEVEMENT_SPENT_COUNT), 1010);
    EXPECT_TRUE(Unlocked("spend_1000_gold"));
    EXPECT_FALSE(Unlocked("spend_10000_gold"));
    // The running total stops at the largest count a property holds.
    const int crown = AddStack(m_merchant->GetInventory(), "Gem_Ruby", 1, 0, 1000);
    ASSERT_TRUE(Bag().SetGold(1000));
    SetWhole(*m_hero, PROP_ACHIEVEMENT_SPENT_COUNT, (INT32_MAX >> 8) - 5);
    EXPECT_EQ(Buy(crown), 0);
    EXPECT_EQ(m_hero->PROPS_GetInt(PROP_ACHIEVEMENT_SPENT_COUNT), INT32_MAX >> 8);
    EXPECT_TRUE(Unlocked("spend_10000_gold"));
}

TEST_F(NativeCommandsMerchantTest, APotionIsDrunkBelowFullHealthOrManaAndCountsShow)
{
    m_hero->m_potionCap = 5;
    ASSERT_GE(AddStack(Bag(), "Potion0", 3), 0);
    quire::smart_ptr<quire::as_object> counts = NewObject();
    Call("NativeGetNumPotions", {counts.get()});
    EXPECT_EQ(Member(counts.get(), "NumPotions"), "3");
    EXPECT_EQ(Member(counts.get(), "MaxNumPotions"), "5");
    Call("NativeGetStringNumPotions", {counts.get(), quire::as_value(0)});
    EXPECT_NE(Member(counts.get(), "StrNumPotions").find('3'), std::string::npos);

    BackToGameView();
    m_hero->ValidateHPMP();
    m_hero->RegenHP(-1);
    m_hero->RegenMP(-1);
    Call("NativeUsePotion", {quire::as_value(0)});
    Frame();
    EXPECT_EQ(Bag().GetNumPotions(), 3) << "full health and mana";
    for (const int player : {1, -1})
    {
        Call("NativeUsePotion", {quire::as_value(player)});
    }
    Call("NativeGetNumPotions", {quire::as_value(3)});
    m_hero->PROPS_Set(PROP_HP, m_hero->PROPS_Get(PROP_MAX_HP) / 2);
    Call("NativeUsePotion", {quire::as_value(0)});
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame();
    }
    EXPECT_EQ(Bag().GetNumPotions(), 2);
    EXPECT_GT(m_hero->GetHPPercent(), 0.5f);
}

TEST_F(NativeCommandsMerchantTest, BuffsAreListedWithTheirCountAndTheTimerOfASingleOne)
{
    BackToGameView();
    m_hero->PROPS_RemoveAllBuffs();
    ASSERT_NE(m_hero->PROPS_AddBuff(12, 4000, 0, 1, -1, "icon_slow"), nullptr);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(m_hero->PROPS_AddBuff(13, 0, 0, 1, -1, "icon_cleanup"), nullptr);
    }
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
    }
    quire::smart_ptr<quire::as_array> list = NewArray();
    EXPECT_EQ(Call("NativeGetBuffs", {list.get(), quire::as_value(0)}).to_object(), list.get());
    ASSERT_EQ(list->size(), 2);
    quire::as_object* slow = Element(*list, 0);
    EXPECT_EQ(Member(slow, "BuffCount"), "1");
    EXPECT_EQ(Member(slow, "BuffIcon"), "icon_slow");
    EXPECT_EQ(Member(slow, "BuffTotalTime"), "4000");
    const int elapsed = std::stoi(Member(slow, "BuffTime"));
    EXPECT_GT(elapsed, 0);
    EXPECT_LT(elapsed, 4000);
    quire::as_object* cleanup = Element(*list, 1);
    EXPECT_EQ(Member(cleanup, "BuffCount"), "3");
    EXPECT_EQ(Member(cleanup, "BuffTime"), "0");
    EXPECT_EQ(Member(cleanup, "BuffTotalTime"), "0");
    m_hero->PROPS_RemoveAllBuffs();
}

}  // namespace
