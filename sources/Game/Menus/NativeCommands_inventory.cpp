// The character menu's equipment natives: equipping, unequipping and auto-equipping, the two
// weapon sets, the weapon queries, the item in a slot, dropping and transmuting an item, and the
// gold. The movie's item indices and slots are checked before they reach the inventory.
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemObject.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Menus/NativeItems.h"
#include "Game/Objects/Characters/Character.h"
#include "Online/messages/GameMessages.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

#include <vector>

namespace
{

/// The argument count of the gold query that fills an object, and of its remote form.
constexpr int GOLD_OBJECT_ARGS = 2;
constexpr int GOLD_REMOTE_ARGS = 3;
constexpr int ALL_SLOTS = -1;

bool IsSlot(int slot)
{
    return slot >= 0 && slot < ItemInventory::EQUIPMENT_SLOTS;
}

/// The hero's item at index, or null for an index that holds none.
ItemInstance* HeldItem(Character* hero, int index)
{
    return hero != nullptr ? hero->GetInventory().GetItem(index) : nullptr;
}

/// Tells the room that hero dropped item: its row, the dropper's network id and its powers.
void AnnounceDrop(Character& hero, const ItemInstance& item)
{
    auto* message = static_cast<CMsgDropLoot*>(CMessage::CreateMessage("CMsgDropLoot", true));
    CMessaging* messaging = CMessaging::Get();
    ObjectManager* objects = ObjectManager::GetInstance();
    std::vector<std::int32_t> powers;
    for (int power = 0; power < item.GetNumPowers(); ++power)
    {
        powers.push_back(item.GetPowerId(power));
    }
    if (message == nullptr || messaging == nullptr || objects == nullptr ||
        !message->SetPowers(powers))
    {
        delete message;
        return;
    }
    message->m_singleItem = 1;
    message->m_itemOrTable = item.GetItemId();
    message->m_dropperId = objects->GetNetworkIdByObjectBase(&hero);
    message->m_secondId = 0;
    message->m_tableParameter = 0;
    messaging->SendMsg(message);
}

}  // namespace

/// Arguments: item index, equipment slot, player index.
void NativeInvEquipItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativePlayerCharacter(frame.Int(2));
    const int index = frame.Int(0);
    const int slot = frame.Int(1);
    if (HeldItem(hero, index) != nullptr && IsSlot(slot))
    {
        hero->INV_EquipItemToSlot(index, slot);
    }
}

/// Arguments: equipment slot, player index.
void NativeInvUnequipItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativePlayerCharacter(frame.Int(1));
    const int slot = frame.Int(0);
    if (hero != nullptr && IsSlot(slot))
    {
        hero->INV_UnEquipItemFromSlot(slot);
    }
}

/// Arguments: slot (-1: every slot), player index.
void NativeInvAutoEquipSlot(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativePlayerCharacter(frame.Int(1));
    const int slot = frame.Int(0);
    if (hero == nullptr)
    {
        return;
    }
    if (slot == ALL_SLOTS)
    {
        hero->EquipAllSlotsAuto();
    }
    else if (IsSlot(slot))
    {
        hero->INV_UnEquipItemFromSlot(slot);
        (void)hero->EquipSlotAuto(slot);
    }
}

/// Argument: player index. The hands change to the other weapon set; the HUD shows it.
void NativeSwapEquipment(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (Character* hero = NativePlayerCharacter(frame.Int(0)))
    {
        hero->GetInventory().SwapEquipmentSet();
        hero->UpdateGearsProperties();
        hero->INV_CheckItemsRequirements();
        hero->INV_UpdateSkin();
        hero->ValidateHPMP();
    }
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->InvokeHUDCallback("DisplayRightHud", nullptr, 0);
        const quire::as_value icon(static_cast<double>(menus->m_actionIconType));
        menus->InvokeHUDCallback("FillActionIcon", &icon, 1);
    }
}

/// Argument: player index. Whether the off hand holds a weapon.
void NativeInvGetHasOffHandWeapon(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const Character* hero = NativePlayerCharacter(frame.Int(0));
    frame.ReturnBool(hero != nullptr && hero->HasOffHandWeapon());
}

/// Argument: player index. Whether the main hand holds a two-handed weapon.
void NativeInvGetHasTwoHandedWeapon(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const Character* hero = NativePlayerCharacter(frame.Int(0));
    frame.ReturnBool(hero != nullptr && hero->HasTwoHander(false));
}

/// Arguments: slot (0 to 8), target (object), player index. True once the target describes
/// the item in the slot.
void NativeInvGetEquipedItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int slot = frame.Int(0);
    quire::as_object* target = frame.Object(1);
    Character* hero = NativePlayerCharacter(frame.Int(2));
    ItemInstance* item =
        hero != nullptr && IsSlot(slot) ? hero->GetInventory().GetEquippedItem(slot) : nullptr;
    if (item == nullptr || target == nullptr)
    {
        frame.ReturnBool(false);
        return;
    }
    SetNativeMember(*target, "ItemName", quire::as_value(ColouredItemName(*item).c_str()));
    SetNativeMember(*target, "ItemIndex",
                    quire::as_value(static_cast<double>(hero->GetInventory().GetItemIndex(item))));
    SetNativeMember(*target, "ItemColor",
                    quire::as_value(static_cast<double>(item->GetNumPowers())));
    frame.ReturnBool(true);
}

/// Argument: item index of the first local player. One piece falls on the ground beside the
/// hero; an online game hears of it.
void NativeInvDropItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = FirstLocalCharacter();
    const int index = frame.Int(0);
    ItemInstance* item = HeldItem(hero, index);
    if (item == nullptr)
    {
        return;
    }
    if (GetOnline()->m_isOnlineGame)
    {
        AnnounceDrop(*hero, *item);
    }
    ItemInventory dropped;
    if (item->GetQty() <= 1)
    {
        hero->INV_UnEquipItemAuto(index);
    }
    (void)hero->GetInventory().TransferItemTo(index, dropped, 1, false, false);
    ItemObject::DropInventory(dropped, hero, hero, nullptr);
}

/// Arguments: item index, player index. One piece becomes gold; the model follows.
void NativeInvTransmuteItem(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = NativePlayerCharacter(frame.Int(1));
    const int index = frame.Int(0);
    if (HeldItem(hero, index) == nullptr)
    {
        return;
    }
    if (hero->GetInventory().GetItem(index)->GetQty() <= 1)
    {
        hero->INV_UnEquipItemAuto(index);
    }
    (void)hero->INV_TransmuteItem(index, false);
    hero->INV_UpdateSkin();
}

/// Arguments: player index; or player index and target (object); or player index, an ignored
/// argument and remote (bool). The gold as text, or the target with "Gold" and "GoldString".
void NativeInvGetPlayerGold(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const bool remote = frame.Count() == GOLD_REMOTE_ARGS && frame.Bool(2);
    quire::as_object* target = frame.Count() == GOLD_OBJECT_ARGS ? frame.Object(1) : nullptr;
    const Character* hero = NativePlayerCharacter(frame.Int(0), remote);
    if (hero == nullptr)
    {
        return;
    }
    const std::string text = NumberText(hero->GetGold());
    if (target == nullptr)
    {
        frame.ReturnString(text.c_str());
        return;
    }
    SetNativeMember(*target, "Gold", quire::as_value(static_cast<double>(hero->GetGold())));
    SetNativeMember(*target, "GoldString", quire::as_value(text.c_str()));
    frame.ReturnObject(target);
}
