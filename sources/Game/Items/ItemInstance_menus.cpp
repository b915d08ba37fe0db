// What the menus show of an item beside its name: its icon, text colour, stats line,
// requirements lines, and whether a character may equip it.
#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

#include <algorithm>
#include <array>

namespace
{

constexpr std::int32_t SHEET_GAME = 19;
constexpr std::int32_t SHEET_SAVE = 20;
constexpr std::int32_t SHEET_REQUIREMENTS = 23;
constexpr std::int32_t TEXT_DAMAGE = 35;
constexpr std::int32_t TEXT_ARMOUR = 4;
constexpr std::int32_t TEXT_BLOCK = 9;
constexpr std::int32_t TEXT_REQUIRES = 69;
constexpr std::int32_t TEXT_REQUIRED_LEVEL = 64;
constexpr std::int32_t TEXT_REQUIRED_CLASS = 63;
constexpr std::int32_t TEXT_SEPARATOR = 77;
constexpr std::int32_t LAST_WEAPON_TYPE = 5;
constexpr std::int32_t TYPE_SHIELD = 6;
constexpr std::int32_t TYPE_POTION = 14;
/// The kinds with one stat value besides the shields.
constexpr std::array<std::int32_t, 5> ONE_STAT_TYPES = {7, 8, 9, 10, 12};
/// The character-table rows of ClassRequirement 1 to 9.
constexpr std::array<const char*, 9> CLASS_ROWS = {
    "KnightPlayerBase", "KnightPlayerBase_Berserker", "KnightPlayerBase_Paladin",
    "RoguePlayerBase",  "RoguePlayerBase_Assassin",   "RoguePlayerBase_Archer",
    "MagePlayerBase",   "MagePlayerBase_Necromancer", "MagePlayerBase_Illusionist"};

StringManager* Strings()
{
    return Singleton<Application>::s_inst.m_stringManager;
}

/// The text at index of sheet; "" without texts.
const char* SheetText(std::int32_t sheet, std::int32_t index)
{
    StringManager* strings = Strings();
    return strings != nullptr ? strings->getStringIdx(sheet, index) : "";
}

/// The character-table row of a ClassRequirement of 1 to 9; -1 for any other value or a
/// missing row.
std::int32_t RequiredClassRow(std::int32_t requirement)
{
    if (requirement < 1 || requirement > static_cast<std::int32_t>(CLASS_ROWS.size()))
    {
        return -1;
    }
    return Arrays::GetMemberIDByString<Arrays::CharacterTable>(
        CLASS_ROWS[static_cast<std::size_t>(requirement - 1)]);
}

/// A whole number of a 24.8 value.
int Whole(std::int32_t fixed)
{
    return fixed >> 8;
}

}  // namespace

const char* ItemInstance::GetIconName() const
{
    return m_item->IconName != nullptr ? m_item->IconName : "";
}

std::uint32_t ItemInstance::GetTextColor() const
{
    const Structs::FontColorDef* row = Arrays::RowAt<Arrays::FontPalette>(GetFontDef());
    return row != nullptr ? row->textcolor : GetColor(GetNumPowers());
}

bool ItemInstance::IsEquippableBy(const Character* character) const
{
    if (character == nullptr)
    {
        return false;
    }
    if (GetOnline()->m_isOnlineGame && character->IsRemotelyUpdated())
    {
        return true;
    }
    if (!character->MeetsRequirements(*this))
    {
        return false;
    }
    return m_item->ClassRequirement < 1 ||
           m_item->ClassRequirement > static_cast<std::int32_t>(CLASS_ROWS.size()) ||
           character->SG_GetPlayerClass() == RequiredClassRow(m_item->ClassRequirement);
}

std::string ItemInstance::GetStatsDesc() const
{
    StringManager* strings = Strings();
    std::string text;
    if (strings == nullptr)
    {
        return text;
    }
    const std::int32_t type = m_item->Type;
    if (type >= 0 && type <= LAST_WEAPON_TYPE)
    {
        (void)strings->parse(text, SheetText(SHEET_GAME, TEXT_DAMAGE), Whole(m_item->Param1),
                             Whole(m_item->Param2));
    }
    else if (type == TYPE_SHIELD)
    {
        (void)strings->parse(text, SheetText(SHEET_GAME, TEXT_ARMOUR), Whole(m_item->Param1));
        text += ' ';
        (void)strings->parse(text, SheetText(SHEET_GAME, TEXT_BLOCK), Whole(m_item->Param2));
    }
    else if (std::find(ONE_STAT_TYPES.begin(), ONE_STAT_TYPES.end(), type) != ONE_STAT_TYPES.end())
    {
        (void)strings->parse(text, SheetText(SHEET_GAME, TEXT_ARMOUR), Whole(m_item->Param1));
    }
    return text;
}

std::string ItemInstance::GetReqsDesc() const
{
    StringManager* strings = Strings();
    std::string text;
    const Structs::Item& row = *m_item;
    const std::array<std::int32_t, 5> required = {row.LevelRequirement, row.StrengthRequirement,
                                                  row.DexterityRequirement,
                                                  row.EnduranceRequirement, row.EnergyRequirement};
    const bool none = std::all_of(required.begin(), required.end(),
                                  [](std::int32_t value) { return value == 0; }) &&
                      row.ClassRequirement == 0;
    if (strings == nullptr || none || row.Type == TYPE_POTION)
    {
        return text;
    }
    text = SheetText(SHEET_REQUIREMENTS, TEXT_REQUIRES);
    bool first = true;
    const auto separate = [&]
    {
        if (!first)
        {
            text += SheetText(SHEET_SAVE, TEXT_SEPARATOR);
        }
        first = false;
    };
    for (std::size_t i = 0; i < required.size(); ++i)
    {
        if (required[i] != 0)
        {
            separate();
            (void)strings->parse(
                text, SheetText(SHEET_REQUIREMENTS, TEXT_REQUIRED_LEVEL + static_cast<int>(i)),
                static_cast<int>(required[i]));
        }
    }
    const Structs::CharacterProperties* classRow =
        Arrays::RowAt<Arrays::CharacterTable>(RequiredClassRow(row.ClassRequirement));
    if (row.ClassRequirement != 0)
    {
        separate();
        const char* className =
            classRow != nullptr ? strings->getString(classRow->ClassString) : nullptr;
        (void)strings->parse(text, SheetText(SHEET_REQUIREMENTS, TEXT_REQUIRED_CLASS),
                             className != nullptr ? className : "");
    }
    return text;
}
