// The inventory and merchant natives of the character menu and the shop: equipping an item and
// selling one to a merchant.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include "quire/fn_call.h"

namespace
{

/// The character of the local player at index, or null for an index out of range.
Character* PlayerCharacter(int index)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const PlayerInfo* player =
        players != nullptr ? &players->GetLocalPlayer(index, false) : nullptr;
    return player != nullptr ? player->m_character : nullptr;
}

/// The merchant named name (and number), or null when it names no merchant.
Character* Merchant(const char* name, int number)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr || name == nullptr || *name == '\0')
    {
        return nullptr;
    }
    Character* merchant = objects->GetObjectByName(name, number, false, nullptr);
    return merchant != nullptr && merchant->IsMerchant() ? merchant : nullptr;
}

/// What the merchant pays for item: its value times the merchant's buy multiplier in percent,
/// truncated, at least 1.
long long SellPrice(const ItemInstance& item, const Character& merchant)
{
    const Structs::Merchant* row = Arrays::RowAt<Arrays::MerchantTable>(merchant.GetLoot());
    const float percent = row != nullptr ? static_cast<float>(row->BuyMultiplier) : 0.0f;
    const auto price =
        static_cast<long long>(static_cast<float>(item.GetValue()) * percent / 100.0f);
    return price < 1 ? 1 : price;
}

}  // namespace

/// Arguments: item index, equipment slot, player index.
void NativeInvEquipItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = PlayerCharacter(frame.Int(2));
    const int index = frame.Int(0);
    const int slot = frame.Int(1);
    // The movie's indices are checked here: an item the hero does not hold equips nothing.
    if (hero != nullptr && hero->GetInventory().GetItem(index) != nullptr && slot >= 0 &&
        slot < ItemInventory::EQUIPMENT_SLOTS)
    {
        hero->INV_EquipItemToSlot(index, slot);
    }
}

/// Arguments: item index in the seller's inventory, player index, merchant name and number.
/// One sale at most per update of the shop; the result is false.
void NativeMerchantSellItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    frame.ReturnBool(false);
    const MenuManager* menus = MenuManager::GetInstance();
    auto* shop = menus != nullptr
                     ? dynamic_cast<MenuMerchant*>(menus->GetMenuByName(MenuMerchant::NAME))
                     : nullptr;
    if (shop == nullptr || !shop->ClaimSale())
    {
        return;
    }
    const int index = frame.Int(0);
    Character* seller = PlayerCharacter(frame.Int(1));
    Character* merchant = Merchant(frame.String(2), frame.Int(3));
    ItemInstance* item = seller != nullptr ? seller->GetInventory().GetItem(index) : nullptr;
    if (item == nullptr || merchant == nullptr)
    {
        return;
    }
    (void)seller->GetInventory().AddGold(SellPrice(*item, *merchant));
    if (item->GetQty() <= 1)
    {
        seller->INV_UnEquipItemAuto(index);
    }
    (void)seller->GetInventory().TransferItemTo(index, merchant->GetInventory(), 1, false, true);
    seller->INV_UpdateSkin();
}
