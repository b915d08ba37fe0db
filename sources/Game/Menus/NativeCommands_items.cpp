// The character menu's item lists and an item's detail panel. Every index the movie passes is
// checked against the inventory or the slot count before it is used.
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Items/ItemSorting.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Menus/NativeItems.h"
#include "Game/Objects/Characters/Character.h"

#include "quire/as_array.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

/// The argument count of the detail panel's merchant form.
constexpr int MERCHANT_FORM_ARGS = 6;

/// The entries of slot (or the valuables) in inventory, in the order sort gives.
template <class Sort>
std::vector<ItemInventory::Item> SlotEntries(ItemInventory& inventory, int slot, const Sort& sort)
{
    std::vector<ItemInventory::Item> entries;
    inventory.GetMenuList(entries, slot);
    std::sort(entries.begin(), entries.end(), sort);
    return entries;
}

std::string QuantityText(int slot, const ItemInstance& item)
{
    return slot == ItemInventory::VALUABLES_LIST ? std::to_string(item.GetQty()) : std::string(" ");
}

void SetNumber(quire::as_object& target, const char* name, long long value)
{
    SetNativeMember(target, name, quire::as_value(static_cast<double>(value)));
}

void SetText(quire::as_object& target, const char* name, const std::string& text)
{
    SetNativeMember(target, name, quire::as_value(text.c_str()));
}

}  // namespace

/// Arguments: slot (0 to 8, 9 the valuables), list (Array), player index. The list comes back,
/// one entry appended per item of the slot.
void NativeInvGetItemsListForSlot(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int slot = frame.Int(0);
    quire::as_array* list = frame.Array(1);
    Character* hero = NativePlayerCharacter(frame.Int(2));
    if (list != nullptr && hero != nullptr && slot >= 0 && slot <= ItemInventory::VALUABLES_LIST)
    {
        ItemInventory& inventory = hero->GetInventory();
        const int partner = PartnerSlot(slot);
        for (const ItemInventory::Item& entry :
             SlotEntries(inventory, slot, SortByEquipability(*hero, slot)))
        {
            quire::as_object* object = entry.item != nullptr ? frame.PushNewObject(*list) : nullptr;
            if (object == nullptr)
            {
                continue;
            }
            const bool valuable = slot == ItemInventory::VALUABLES_LIST;
            SetText(*object, "ItemName", ColouredItemName(*entry.item));
            SetNumber(*object, "ItemIndex", entry.index);
            SetNativeMember(*object, "ItemEquippable",
                            quire::as_value(valuable || entry.item->IsEquippableBy(hero)));
            SetNativeMember(
                *object, "ItemEquipped",
                quire::as_value(!valuable && inventory.GetEquippedItem(slot) == entry.item));
            SetNativeMember(
                *object, "ItemEquippedOtherHand",
                quire::as_value(partner >= 0 && inventory.GetEquippedItem(partner) == entry.item));
            SetText(*object, "ItemQuantity", QuantityText(slot, *entry.item));
        }
    }
    frame.ReturnObject(list);
}

/// Arguments: item index, details (object), player index; with exactly six arguments also
/// from-merchant (bool), the merchant's name (string) and number. The details come back filled;
/// an index that holds no item leaves the result undefined.
void NativeInvGetItemDetails(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const int index = frame.Int(0);
    quire::as_object* details = frame.Object(1);
    Character* hero = NativePlayerCharacter(frame.Int(2));
    const bool merchantForm = frame.Count() == MERCHANT_FORM_ARGS && frame.IsBool(3) &&
                              frame.IsString(4) && frame.IsNumber(5);
    Character* merchant = merchantForm ? NativeMerchant(frame.String(4), frame.Int(5)) : nullptr;
    const bool fromMerchant = merchantForm && frame.Bool(3) && merchant != nullptr;
    if (hero == nullptr || details == nullptr)
    {
        frame.ReturnObject(details);
        return;
    }
    ItemInstance* item = fromMerchant ? merchant->GetInventory().GetItem(index)
                                      : hero->GetInventory().GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    ItemPrices prices = MerchantPrices(*item, merchant);
    if (fromMerchant && item->m_sold)
    {
        // An item the player sold this merchant is bought back at what the merchant paid.
        std::swap(prices.sell, prices.buy);
    }
    const long long transmute = hero->INV_TransmuteItem(item, true);
    SetNumber(*details, "ItemValue", item->GetValue());
    SetNumber(*details, "ItemBuyValue", prices.buy);
    SetNumber(*details, "ItemSellValue", prices.sell);
    SetNumber(*details, "ItemTransmuteValue", transmute);
    SetText(*details, "ItemValueString", NumberText(item->GetValue()));
    SetText(*details, "ItemBuyValueString", NumberText(prices.buy));
    SetText(*details, "ItemSellValueString", NumberText(prices.sell));
    SetText(*details, "ItemTransmuteValueString", NumberText(transmute));
    SetNativeMember(*details, "ItemEquippable", quire::as_value(item->IsEquippableBy(hero)));
    SetText(*details, "ItemReqsDesc", item->GetReqsDesc());
    SetText(*details, "ItemStatsDesc", item->GetStatsDesc());
    SetNumber(*details, "ItemMagics", item->GetNumPowers());
    SetNativeMember(*details, "ItemIcon", quire::as_value(item->GetIconName()));
    SetNativeMember(*details, "IsStackable", quire::as_value(item->IsStackable()));
    for (int power = 0; power < item->GetNumPowers(); ++power)
    {
        char name[32];
        (void)std::snprintf(name, sizeof name, "ItemPowers%dDesc", power);
        SetText(*details, name, item->GetPowerDesc(power));
    }
    frame.ReturnObject(details);
}
