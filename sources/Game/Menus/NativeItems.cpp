// The player, merchant, text and price rules of the item natives. Prices are computed in 32-bit
// floats and truncated, as the merchants' percentages have always been applied.
#include "Game/Menus/NativeItems.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include <cstdio>

namespace
{

constexpr float PERCENT = 100.0f;
/// The format of the menus' numbers: digits grouped by the text sheets' separator.
constexpr const char* NUMBER_FORMAT = "^d";
constexpr const char* COLOURED_NAME_FORMAT = "<font color='#%X'>%s</font>";

long long Percentage(int value, std::int32_t percent)
{
    const auto price =
        static_cast<long long>(static_cast<float>(value) * static_cast<float>(percent) / PERCENT);
    return price < 1 ? 1 : price;
}

}  // namespace

Character* NativePlayerCharacter(int index, bool remote)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players == nullptr || index < 0)
    {
        return nullptr;
    }
    if (remote)
    {
        return index < players->GetNumPlayers() - players->GetNumLocalPlayers(false)
                   ? players->GetRemotePlayer(index, false).m_character
                   : nullptr;
    }
    return index < players->GetNumLocalPlayers(false)
               ? players->GetLocalPlayer(index, false).m_character
               : nullptr;
}

Character* FirstLocalCharacter()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

Character* NativeMerchant(const char* name, int number)
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr || name == nullptr || *name == '\0')
    {
        return nullptr;
    }
    // A trade tells the shop the merchant's name and object id (Character::OpenTradeMenu): the
    // object of that id answers when it bears the name; otherwise number is the module searched.
    Character* merchant = nullptr;
    if (const ObjectManager::ObjectListItem* entry = objects->GetEntry(number);
        entry != nullptr && entry->name == name && entry->object != nullptr)
    {
        merchant = dynamic_cast<Character*>(entry->object);
    }
    if (merchant == nullptr)
    {
        merchant = objects->GetObjectByName(name, number, false, nullptr);
    }
    return merchant != nullptr && merchant->IsMerchant() ? merchant : nullptr;
}

std::string ColouredItemName(const ItemInstance& item)
{
    const std::string& name = item.GetName();
    const int length = std::snprintf(nullptr, 0, COLOURED_NAME_FORMAT,
                                     static_cast<unsigned>(item.GetTextColor()), name.c_str());
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    (void)std::snprintf(text.data(), text.size() + 1, COLOURED_NAME_FORMAT,
                        static_cast<unsigned>(item.GetTextColor()), name.c_str());
    return text;
}

std::string NumberText(long long amount)
{
    std::string text;
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const int value = amount > INT32_MAX ? INT32_MAX : static_cast<int>(amount);
    if (strings == nullptr || !strings->parse(text, NUMBER_FORMAT, value))
    {
        text = std::to_string(value);
    }
    return text;
}

ItemPrices MerchantPrices(const ItemInstance& item, const Character* merchant)
{
    const Structs::Merchant* row =
        merchant != nullptr ? Arrays::RowAt<Arrays::MerchantTable>(merchant->GetLoot()) : nullptr;
    if (row == nullptr)
    {
        return ItemPrices{};
    }
    return ItemPrices{Percentage(item.GetValue(), row->BuyMultiplier),
                      Percentage(item.GetValue(), row->SellMultiplier)};
}

long long MerchantBuyPrice(const ItemInstance& item, const Character* merchant)
{
    const ItemPrices prices = MerchantPrices(item, merchant);
    return item.m_sold ? prices.sell : prices.buy;
}
