// The shop's natives (the merchant's wares, buying and selling with their achievements), the
// potions of the HUD and the buff icons. A sale never pays for an item that did not leave the
// hero, and the running totals stop at their maximum instead of wrapping.
#include "Core/Application/Application.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemSorting.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Menus/NativeItems.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Singleton.h"

#include "quire/as_array.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

/// The largest whole number a character property holds (24.8 fixed point in 32 bits).
constexpr long long PROPERTY_MAX = INT32_MAX >> 8;
constexpr long long SELL_TROPHY_COUNT = 100;
constexpr long long SPEND_TROPHY_GOLD = 1000;
constexpr long long SPEND_BIG_TROPHY_GOLD = 10000;
constexpr std::int32_t SHEET_GAME = 19;
constexpr std::int32_t TEXT_POTIONS = 394;
/// The argument count of the buff list's remote form.
constexpr int BUFFS_REMOTE_ARGS = 3;

/// The buy result codes.
enum BuyResult
{
    BUY_DONE = 0,
    BUY_NO_GOLD = 1,
    BUY_INVENTORY_FULL = 2,
    BUY_POTIONS_FULL = 3,
};

/// Adds amount to a count property of character, kept at the property's maximum; the new count.
long long AddToCount(Character& character, std::int32_t property, long long amount)
{
    const long long held = std::max<long long>(0, character.PROPS_GetInt(property));
    const long long count = std::min(PROPERTY_MAX, held + amount);
    character.PROPS_AddInt(property, static_cast<std::int32_t>(count - held));
    return count;
}

/// Moves one piece of the stack at index of source into destination (stacking allowed, gold
/// taken as gold); whether a piece left source. arrived: the stack that took it in destination,
/// -1 when none did (gold).
bool MoveOnePiece(ItemInventory& source, int index, ItemInventory& destination, int& arrived)
{
    const int stacks = source.GetNumItems();
    const int quantity = source.GetItem(index)->GetQty();
    arrived = source.TransferItemTo(index, destination, 1, false, true);
    return source.GetNumItems() < stacks || source.GetItem(index)->GetQty() < quantity;
}

/// The sale guard of the open shop: true (the guard set) when this update has had no sale yet.
bool ClaimShopSale()
{
    const MenuManager* menus = MenuManager::GetInstance();
    auto* shop = menus != nullptr
                     ? dynamic_cast<MenuMerchant*>(menus->GetMenuByName(MenuMerchant::NAME))
                     : nullptr;
    return shop != nullptr && shop->ClaimSale();
}

}  // namespace

// ---- Merchant ----

/// Arguments: slot (0 to 8, 9 the valuables), list (Array), player index, merchant name and
/// number. The list comes back with the merchant's wares of the slot, bought-back ones first.
void NativeMerchantGetItemsListForSlot(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int slot = frame.Int(0);
    quire::as_array* list = frame.Array(1);
    Character* hero = NativePlayerCharacter(frame.Int(2));
    Character* merchant = NativeMerchant(frame.String(3), frame.Int(4));
    if (list != nullptr && hero != nullptr && merchant != nullptr && slot >= 0 &&
        slot <= ItemInventory::VALUABLES_LIST)
    {
        std::vector<ItemInventory::Item> wares;
        merchant->GetInventory().GetMenuList(wares, slot);
        std::sort(wares.begin(), wares.end(), II_Item_sortbybuyback);
        for (const ItemInventory::Item& ware : wares)
        {
            quire::as_object* object = ware.item != nullptr ? frame.PushNewObject(*list) : nullptr;
            if (object == nullptr)
            {
                continue;
            }
            const bool valuable = slot == ItemInventory::VALUABLES_LIST;
            SetNativeMember(*object, "ItemName",
                            quire::as_value(ColouredItemName(*ware.item).c_str()));
            SetNativeMember(*object, "ItemIndex", quire::as_value(static_cast<double>(ware.index)));
            SetNativeMember(*object, "ItemEquippable",
                            quire::as_value(valuable || ware.item->IsEquippableBy(hero)));
            SetNativeMember(*object, "ItemEquipped", quire::as_value(false));
            SetNativeMember(*object, "ItemBuyback", quire::as_value(ware.item->m_sold));
            const std::string quantity = valuable ? std::to_string(ware.item->GetQty()) : " ";
            SetNativeMember(*object, "ItemQuantity", quire::as_value(quantity.c_str()));
        }
    }
    frame.ReturnObject(list);
}

/// Arguments: item index in the merchant's inventory, player index, merchant name and number.
/// The result: 0 bought (or nothing to buy), 1 not enough gold, 2 the bag is full, 3 the
/// potions are at their maximum.
void NativeMerchantBuyItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int index = frame.Int(0);
    Character* hero = NativePlayerCharacter(frame.Int(1));
    Character* merchant = NativeMerchant(frame.String(2), frame.Int(3));
    ItemInstance* ware = merchant != nullptr ? merchant->GetInventory().GetItem(index) : nullptr;
    if (hero == nullptr || ware == nullptr)
    {
        frame.ReturnNumber(BUY_DONE);
        return;
    }
    ItemInventory& bag = hero->GetInventory();
    const long long price = MerchantBuyPrice(*ware, merchant);
    if (price > bag.GetGold())
    {
        frame.ReturnNumber(BUY_NO_GOLD);
        return;
    }
    if (bag.IsInventoryFull() && !ware->IsPotion())
    {
        frame.ReturnNumber(BUY_INVENTORY_FULL);
        return;
    }
    if (ware->IsPotion() && bag.m_potionCap >= 0 && bag.GetNumPotions() >= bag.m_potionCap)
    {
        frame.ReturnNumber(BUY_POTIONS_FULL);
        return;
    }
    int arrived = -1;
    if (!MoveOnePiece(merchant->GetInventory(), index, bag, arrived))
    {
        frame.ReturnNumber(BUY_DONE);
        return;
    }
    if (ItemInstance* bought = bag.GetItem(arrived))
    {
        bought->m_sold = false;
    }
    (void)bag.AddGold(-price);
    const long long spent = AddToCount(*hero, PROP_ACHIEVEMENT_SPENT_COUNT, price);
    if (spent >= SPEND_TROPHY_GOLD)
    {
        TrophyManager::UnlockNamed("spend_1000_gold");
    }
    if (spent >= SPEND_BIG_TROPHY_GOLD)
    {
        TrophyManager::UnlockNamed("spend_10000_gold");
    }
    frame.ReturnNumber(BUY_DONE);
}

/// Arguments: item index in the hero's inventory, player index, merchant name and number. One
/// piece goes to the merchant for its price, at most once per update of the shop. The result
/// is false.
void NativeMerchantSellItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    frame.ReturnBool(false);
    if (!ClaimShopSale())
    {
        return;
    }
    const int index = frame.Int(0);
    Character* seller = NativePlayerCharacter(frame.Int(1));
    Character* merchant = NativeMerchant(frame.String(2), frame.Int(3));
    ItemInstance* item = seller != nullptr ? seller->GetInventory().GetItem(index) : nullptr;
    if (item == nullptr || merchant == nullptr)
    {
        return;
    }
    ItemInventory& bag = seller->GetInventory();
    const long long price = MerchantPrices(*item, merchant).sell;
    if (item->GetQty() <= 1)
    {
        seller->INV_UnEquipItemAuto(index);
    }
    int arrived = -1;
    if (!MoveOnePiece(bag, index, merchant->GetInventory(), arrived))
    {
        return;
    }
    if (ItemInstance* sold = merchant->GetInventory().GetItem(arrived))
    {
        sold->m_sold = true;
    }
    (void)bag.AddGold(price);
    seller->INV_UpdateSkin();
    if (AddToCount(*seller, PROP_ACHIEVEMENT_SELL_COUNT, 1) >= SELL_TROPHY_COUNT)
    {
        TrophyManager::UnlockNamed("sell_100_items");
    }
}

// ---- Potions ----

/// Argument: player index. Drinks a potion when health or mana is below its maximum.
void NativeUsePotion(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativePlayerCharacter(frame.Int(0));
    if (hero == nullptr || hero->GetNumPotions() < 1 || hero->GetController() == nullptr ||
        (static_cast<int>(hero->GetHPPercent()) >= 1 &&
         static_cast<int>(hero->GetMPPercent()) >= 1))
    {
        return;
    }
    hero->GetController()->Cmd_UsePotion();
    if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
    {
        (void)sounds->Play(Arrays::GetMemberIDByString<Arrays::Sounds>("PotionDrink"), false, 0, 0,
                           false);
    }
}

/// Argument: target (object). Sets "NumPotions" and "MaxNumPotions" of the first local player.
void NativeGetNumPotions(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    const Character* hero = FirstLocalCharacter();
    if (target == nullptr || hero == nullptr)
    {
        return;
    }
    SetNativeMember(*target, "NumPotions", quire::as_value(hero->GetNumPotions()));
    SetNativeMember(*target, "MaxNumPotions", quire::as_value(hero->m_potionCap));
}

/// Arguments: target (object), player index. Sets "StrNumPotions": the potions held over their
/// maximum as text.
void NativeGetStringNumPotions(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    const Character* hero = NativePlayerCharacter(frame.Int(1));
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    if (target == nullptr || hero == nullptr || strings == nullptr)
    {
        return;
    }
    std::string text;
    (void)strings->parse(text, strings->getStringIdx(SHEET_GAME, TEXT_POTIONS),
                         hero->GetNumPotions(), hero->m_potionCap);
    SetNativeMember(*target, "StrNumPotions", quire::as_value(text.c_str()));
}

// ---- Buffs ----

/// Arguments: list (Array), player index; with exactly three arguments also remote (bool). The
/// list comes back with one object per buff that has active instances, in buff order.
void NativeGetBuffs(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_array* list = frame.Array(0);
    const bool remote = frame.Count() == BUFFS_REMOTE_ARGS && frame.Bool(2);
    const Character* hero = NativePlayerCharacter(frame.Int(1), remote);
    if (hero == nullptr || list == nullptr)
    {
        frame.ReturnObject(list);
        return;
    }
    for (const auto& [id, buff] : hero->GetBuffs())
    {
        (void)id;
        quire::as_object* object = buff.instances.empty() ? nullptr : frame.PushNewObject(*list);
        if (object == nullptr)
        {
            continue;
        }
        std::uint32_t elapsedMs = 0;
        std::uint32_t periodMs = 0;
        if (buff.instances.size() == 1 &&
            buff.instances.front()->timerID != CharTimers::INVALID_TIMER &&
            !hero->TMR_TimeLeft(buff.instances.front()->timerID, elapsedMs, periodMs))
        {
            elapsedMs = 0;
            periodMs = 0;
        }
        SetNativeMember(*object, "BuffCount",
                        quire::as_value(static_cast<double>(buff.instances.size())));
        SetNativeMember(*object, "BuffIcon", quire::as_value(buff.name.c_str()));
        SetNativeMember(*object, "BuffTime", quire::as_value(static_cast<double>(elapsedMs)));
        SetNativeMember(*object, "BuffTotalTime", quire::as_value(static_cast<double>(periodMs)));
    }
    frame.ReturnObject(list);
}
