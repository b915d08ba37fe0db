#include "Game/Items/ItemInstance.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "Game/Items/DifficultyVariant.h"
#include "Game/Items/ItemName.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

constexpr std::array<std::uint32_t, 5> POWER_COLOURS = {0xFFFFFF, 0x1EFF00, 0x0070DD, 0xA335EE,
                                                        0xFF8000};
/// The palette row for 0 to 5 or more powers.
constexpr std::array<int, 6> FONT_DEFS = {6, 4, 1, 5, 3, 2};
constexpr std::int32_t TYPE_GOLD = 13;
constexpr std::int32_t TYPE_POTION = 14;

StringManager* Strings()
{
    return Singleton<Application>::s_inst.m_stringManager;
}

/// The text of a string id; null for -1, a missing manager or a missing text.
const char* TextOf(std::int32_t stringId)
{
    StringManager* strings = Strings();
    return strings != nullptr && stringId >= 0 ? strings->getString(stringId) : nullptr;
}

}  // namespace

std::unique_ptr<ItemInstance> ItemInstance::Create(int itemId, int quantity)
{
    const Structs::Item* item = Arrays::RowAt<Arrays::ItemTable>(itemId);
    if (item == nullptr || quantity < 0 || quantity > MAX_QUANTITY)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "Item row %d (of %u) with %d pieces refused",
                                  itemId, static_cast<unsigned>(Arrays::ItemTable::size), quantity);
        return nullptr;
    }
    return std::unique_ptr<ItemInstance>(new ItemInstance(itemId, *item, quantity));
}

ItemInstance::ItemInstance(int itemId, const Structs::Item& item, int quantity)
    : m_itemId(itemId), m_item(&item), m_quantity(static_cast<std::int16_t>(quantity))
{
    UpdateName();
}

bool ItemInstance::IsStackable() const
{
    return m_item->Stackable;
}

bool ItemInstance::IsEquippable() const
{
    return m_item->EquipmentSlottingType != -1;
}

bool ItemInstance::IsGold() const
{
    return m_item->Type == TYPE_GOLD;
}

bool ItemInstance::IsPotion() const
{
    return m_item->Type == TYPE_POTION;
}

bool ItemInstance::SetQty(int quantity)
{
    if (quantity < 0 || quantity > MAX_QUANTITY)
    {
        return false;
    }
    m_quantity = static_cast<std::int16_t>(quantity);
    return true;
}

void ItemInstance::SetValue(int value)
{
    m_value = value;
    UpdateName();
}

void ItemInstance::UpdateName()
{
    m_name.clear();
    const char* nameText = TextOf(m_item->Name);
    if (nameText == nullptr)
    {
        return;
    }
    std::string formatted;
    (void)Strings()->parse(formatted, nameText, static_cast<int>(m_value));
    m_name = ComposeItemName(nameText, formatted,
                             m_item->Material != -1 ? TextOf(m_item->Material) : nullptr);
}

int ItemInstance::GetPowerId(int index) const
{
    return index >= 0 && index < GetNumPowers() ? m_powers[static_cast<std::size_t>(index)].id : -1;
}

const Structs::ItemPowerRef* ItemInstance::GetPower(int index) const
{
    return Arrays::RowAt<Arrays::ItemPowerTable>(GetPowerId(index));
}

const std::string& ItemInstance::GetPowerDesc(int index) const
{
    static const std::string NONE;
    return index >= 0 && index < GetNumPowers()
               ? m_powers[static_cast<std::size_t>(index)].description
               : NONE;
}

bool ItemInstance::AddPower(int powerId, int difficulty)
{
    if (Arrays::RowAt<Arrays::ItemPowerTable>(powerId) == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "Item power row %d refused", powerId);
        return false;
    }
    InsertPower(DifficultyVariant<Arrays::ItemPowerTable>(powerId, difficulty));
    return true;
}

void ItemInstance::InsertPower(int powerId)
{
    const Structs::ItemPowerRef& power = *Arrays::RowAt<Arrays::ItemPowerTable>(powerId);
    PowerInfo info{powerId, power.SortingOrder, {}};
    const char* text = TextOf(power.Description);
    if (text != nullptr && power.AttrBonusListSize == 0)
    {
        info.description = text;
    }
    else if (text != nullptr)
    {
        VarArgs args;
        for (std::uint32_t i = 0; i < power.AttrBonusListSize; ++i)
        {
            const std::int32_t bonus = power.AttrBonusList[i].Bonus;
            args.Add({static_cast<float>(bonus) / 256.0f, bonus >> 8, nullptr});
        }
        (void)Strings()->parseEx(info.description, text, args);
    }
    const auto place = std::upper_bound(m_powers.begin(), m_powers.end(), info.sortingOrder,
                                        [](std::int32_t order, const PowerInfo& held)
                                        { return order < held.sortingOrder; });
    m_powers.insert(place, std::move(info));
}

std::unique_ptr<ItemInstance> ItemInstance::Split(int count)
{
    if (!IsStackable() || count <= 0 || count >= m_quantity)
    {
        return nullptr;
    }
    m_quantity = static_cast<std::int16_t>(m_quantity - count);
    std::unique_ptr<ItemInstance> piece(new ItemInstance(m_itemId, *m_item, count));
    piece->SetValue(m_value);
    for (const PowerInfo& power : m_powers)
    {
        piece->InsertPower(power.id);
    }
    piece->m_saved = m_saved;
    return piece;
}

int ItemInstance::GetFontDef(int numPowers)
{
    const int last = static_cast<int>(FONT_DEFS.size()) - 1;
    return FONT_DEFS[static_cast<std::size_t>(std::clamp(numPowers, 0, last))];
}

std::uint32_t ItemInstance::GetColor(int numPowers)
{
    const int last = static_cast<int>(POWER_COLOURS.size()) - 1;
    return POWER_COLOURS[static_cast<std::size_t>(std::clamp(numPowers, 0, last))];
}

bool ItemInstance::operator==(const ItemInstance& other) const
{
    return m_itemId == other.m_itemId &&
           std::equal(m_powers.begin(), m_powers.end(), other.m_powers.begin(),
                      other.m_powers.end(),
                      [](const PowerInfo& a, const PowerInfo& b) { return a.id == b.id; });
}

bool ItemInstance::operator<(const ItemInstance& other) const
{
    if (GetNumPowers() != other.GetNumPowers())
    {
        return GetNumPowers() > other.GetNumPowers();
    }
    return std::strcmp(m_name.c_str(), other.m_name.c_str()) < 0;
}

void ItemInstance::UpdateLocalization()
{
    UpdateName();
    std::vector<PowerInfo> powers;
    powers.swap(m_powers);
    for (const PowerInfo& power : powers)
    {
        InsertPower(power.id);
    }
}
