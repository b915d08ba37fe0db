#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Multiplayer/PlayerInfo.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Assert.h"
#include "Utils/Savegame.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The fifteen sections of a player save. Every reader gets a stream of exactly its section's
// bytes, so a count or length from the file is bounded by what is left of the section before
// anything is allocated or looped over. Whatever a reader cannot take whole (a section cut
// short, a length or count that lies, a text without its terminating zero, a value out of
// range) refuses the save: nothing of it is dropped quietly and saved over later. Only a row
// name the design data no longer has is dropped, its bytes read all the same. The readers
// check a file the same way with or without a player to load into, so a slot checked before
// play refuses exactly what its hero's load would.

namespace
{

using Section = Savegame::SectionFunc;
constexpr std::uint32_t PROPERTY_VALUES = 224;
/// Bytes of the smallest text: its length word and the terminating zero.
constexpr std::uint32_t MIN_TEXT_BYTES = 5;

PlayerSavegame& Save(void* userData)
{
    return *static_cast<PlayerSavegame*>(userData);
}

void WriteText(IStreamBase* s, const char* text)
{
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text)) + 1;
    StreamReader::writeString(s, text, length);
}

/// A text: u32 length with the terminating zero, the characters, the zero. False (empty text)
/// when the length is below 1 or runs past the section, or the text holds a zero inside.
bool ReadText(IStreamBase* s, std::string& text)
{
    text.clear();
    std::uint32_t length = 0;
    if (!StreamReader::readCount(s, length, 1) || length < 1)
    {
        return false;
    }
    text.resize(length);
    if (!StreamReader::readStringEx(s, text.data(), length) || text.find('\0') != length - 1)
    {
        text.clear();
        return false;
    }
    text.resize(length - 1);
    return true;
}

/// Reads every value of values in turn; false when the section ran short.
template <class... T>
bool ReadAll(IStreamBase* s, T&... values)
{
    return (StreamReader::read(s, values) && ...);
}

/// The row name of row in Table, "" for a row outside it.
template <class Table>
const char* RowName(std::int32_t row)
{
    return row >= 0 && static_cast<std::uint32_t>(row) < Table::size &&
                   Table::m_memberNames != nullptr && Table::m_memberNames[row] != nullptr
               ? Table::m_memberNames[row]
               : "";
}

/// True for -1 and for a row of Table; any row passes while the design data is not loaded.
template <class Table>
bool IsRowOrNone(std::int32_t row)
{
    return row == -1 || Table::m_memberNames == nullptr ||
           (row >= 0 && static_cast<std::uint32_t>(row) < Table::size);
}

template <class Table>
std::int32_t RowOf(const std::string& name)
{
    return name.empty() ? -1 : Arrays::GetMemberIDByString<Table>(name.c_str());
}

// ---- Header ----

void __SavePlayerName(IStreamBase* s, void* u)
{
    WriteText(s, Save(u).m_playerName.c_str());
}
void __LoadPlayerName(IStreamBase* s, void* u)
{
    if (!ReadText(s, Save(u).m_playerName))
    {
        Save(u).Refuse("PNAM name length");
    }
}

void __SavePlayerLevel(IStreamBase* s, void* u)
{
    StreamReader::write(s, Save(u).m_playerLevel);
}
void __LoadPlayerLevel(IStreamBase* s, void* u)
{
    std::int32_t level = 0;
    if (!StreamReader::read(s, level))
    {
        Save(u).Refuse("PLVL level cut short");
        return;
    }
    if (level < 1 || level > PlayerInfo::MAX_CHARACTER_LEVEL)
    {
        Save(u).Refuse("PLVL level out of range");
        return;
    }
    Save(u).m_playerLevel = level;
}

void __SavePlayerClass(IStreamBase* s, void* u)
{
    const std::int32_t row = Save(u).m_playerClass;
    if (row >= 0 && static_cast<std::uint32_t>(row) < Arrays::CharacterTable::size)
    {
        WriteText(s, RowName<Arrays::CharacterTable>(row));
    }
}
void __LoadPlayerClass(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    std::string name;
    save.m_playerClass = ReadText(s, name) ? RowOf<Arrays::CharacterTable>(name) : -1;
    // A hero of a class the design data does not know would be played, and saved, as a new one.
    if (save.m_playerClass < 0 && Arrays::CharacterTable::m_memberNames != nullptr)
    {
        save.Refuse("PCLS class of no row");
    }
}

void __SaveDifficultyLevel(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    StreamReader::write(
        s, save.m_player != nullptr ? PlayerSavegame::m_difficultyLevel : save.m_savedDifficulty);
    StreamReader::write(s, save.m_difficultyUnlocked);
}
void __LoadDifficultyLevel(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    std::int32_t played = 0;
    std::int32_t unlocked = 0;
    if (!ReadAll(s, played, unlocked))
    {
        save.Refuse("PDFL difficulty cut short");
        return;
    }
    const auto inRange = [](std::int32_t d)
    { return d >= 0 && d < PlayerSavegame::DIFFICULTY_COUNT; };
    if (!inRange(played) || !inRange(unlocked))
    {
        save.Refuse("PDFL difficulty out of range");
        return;
    }
    save.m_savedDifficulty = played;
    save.m_difficultyUnlocked = unlocked;
    // Only the save being played sets the difficulty of the game; the menus' look at a slot
    // leaves it alone.
    if (save.m_player != nullptr)
    {
        save.SG_ApplySavedDifficulty();
    }
}

void __SaveLevelName(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    StreamReader::write(s, save.m_saveDate);
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        StreamReader::write(s, save.m_levelId[d]);
        StreamReader::write(s, save.m_seeds[d]);
        StreamReader::write(
            s, static_cast<std::int32_t>(save.m_questsSingle.GetAct(static_cast<int>(d))));
    }
}
void __LoadLevelName(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    if (!StreamReader::read(s, save.m_saveDate))
    {
        save.Refuse("LNAM save date cut short");
        return;
    }
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        std::int32_t act = 1;
        if (!ReadAll(s, save.m_levelId[d], save.m_seeds[d], act))
        {
            save.Refuse("LNAM levels cut short");
            return;
        }
        // -1 continues at the design settings' level; any other row must be one of the list.
        if (!IsRowOrNone<Arrays::LevelList>(save.m_levelId[d]))
        {
            save.Refuse("LNAM level row out of range");
            return;
        }
        save.m_questsSingle.SG_SetCurrentAct(act, static_cast<int>(d));
        save.m_questsOnline.SG_SetCurrentAct(act, static_cast<int>(d));
    }
}

void __SaveLevelEntryPoint(IStreamBase* s, void* u)
{
    for (const std::int32_t entry : Save(u).m_levelEntryPoint)
    {
        StreamReader::write(s, entry);
    }
}
void __LoadLevelEntryPoint(IStreamBase* s, void* u)
{
    for (std::int32_t& entry : Save(u).m_levelEntryPoint)
    {
        if (!StreamReader::read(s, entry))
        {
            Save(u).Refuse("LEPT entry points cut short");
            return;
        }
        if (entry < 0)
        {
            Save(u).Refuse("LEPT entry point out of range");
            return;
        }
    }
}

void __SaveUseSpawnPoint(IStreamBase* s, void* u)
{
    for (const std::uint8_t use : Save(u).m_useSpawnPoint)
    {
        StreamReader::write(s, use);
    }
}
void __LoadUseSpawnPoint(IStreamBase* s, void* u)
{
    for (std::uint8_t& use : Save(u).m_useSpawnPoint)
    {
        if (!StreamReader::read(s, use) || use > 1)
        {
            Save(u).Refuse("LUSP spawn flags cut short or out of range");
            return;
        }
    }
}

// ---- Progress ----

template <class Table>
void SaveStates(IStreamBase* s, const PlayerSavegame& save,
                std::int32_t (PlayerSavegame::*get)(std::int32_t, std::int32_t) const)
{
    for (std::int32_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        StreamReader::write(s, Table::size);
        for (std::uint32_t row = 0; row < Table::size; ++row)
        {
            const auto r = static_cast<std::int32_t>(row);
            WriteText(s, RowName<Table>(r));
            StreamReader::write(s, (save.*get)(r, d));
        }
    }
}

/// False when the section ran short or a state lies outside 0 to stateCount - 1.
template <class Table>
bool LoadStates(IStreamBase* s, PlayerSavegame& save, std::int32_t stateCount,
                void (PlayerSavegame::*set)(std::int32_t, std::int32_t, std::int32_t))
{
    for (std::int32_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        std::uint32_t count = 0;
        if (!StreamReader::readCount(s, count, MIN_TEXT_BYTES + 4))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::string name;
            std::int32_t state = 0;
            if (!ReadText(s, name) || !StreamReader::read(s, state) || state < 0 ||
                state >= stateCount)
            {
                return false;
            }
            if (const std::int32_t row = RowOf<Table>(name); row >= 0)
            {
                (save.*set)(row, state, d);
            }
        }
    }
    return true;
}

void __SaveLevelStates(IStreamBase* s, void* u)
{
    SaveStates<Arrays::LevelList>(s, Save(u), &PlayerSavegame::SG_GetLevelState);
    SaveStates<Arrays::WorldMap>(s, Save(u), &PlayerSavegame::SG_GetMapLocState);
}
void __LoadLevelStates(IStreamBase* s, void* u)
{
    if (!LoadStates<Arrays::LevelList>(s, Save(u), PlayerSavegame::LEVEL_STATE_COUNT,
                                       &PlayerSavegame::SG_SetLevelState) ||
        !LoadStates<Arrays::WorldMap>(s, Save(u), PlayerSavegame::MAP_STATE_COUNT,
                                      &PlayerSavegame::SG_SetMapLocState))
    {
        Save(u).Refuse("LVLS states cut short or out of range");
    }
}

void __SaveSkills(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    if (!save.m_hasSkills)
    {
        ReportAssertFailure("_this->m_skills", __FILE__, __LINE__);
        return;
    }
    StreamReader::write(s, static_cast<std::uint32_t>(save.m_skills.size()));
    for (const PlayerSavegame::SkillRecord& skill : save.m_skills)
    {
        WriteText(s, RowName<Arrays::SkillTable>(skill.id));
        StreamReader::write(s, skill.level);
    }
    for (std::size_t set = 0; set < 2; ++set)
    {
        const PlayerSavegame::SkillSlotTable empty;
        const PlayerSavegame::SkillSlotTable& table =
            set < save.m_skillSlots.size() ? save.m_skillSlots[set] : empty;
        StreamReader::write(s, static_cast<std::uint32_t>(table.size()));
        for (const auto& [slot, index] : table)
        {
            StreamReader::write(s, slot);
            StreamReader::write(s, index);
        }
    }
}
/// The skill levels and both skill-slot tables of "SKIL"; false when the section is cut or holds
/// a slot out of range or past the skills the section lists.
bool LoadSkills(IStreamBase* s, PlayerSavegame& save)
{
    std::uint32_t count = 0;
    if (!StreamReader::readCount(s, count, MIN_TEXT_BYTES + 2))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        std::uint16_t level = 0;
        if (!ReadText(s, name) || !StreamReader::read(s, level))
        {
            return false;
        }
        const std::int32_t id = RowOf<Arrays::SkillTable>(name);
        for (PlayerSavegame::SkillRecord& skill : save.m_skills)
        {
            if (id >= 0 && skill.id == id)
            {
                skill.level = level;
                break;
            }
        }
    }
    const std::uint32_t skills = count;
    for (std::size_t set = 0; set < 2; ++set)
    {
        if (!StreamReader::readCount(s, count, 8))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::int32_t slot = 0;
            std::uint32_t index = 0;
            if (!ReadAll(s, slot, index) || slot < 0 || index >= skills)
            {
                return false;
            }
            if (index < save.m_skills.size() && set < save.m_skillSlots.size())
            {
                save.m_skillSlots[set][slot] = index;
            }
        }
    }
    return true;
}

void __LoadSkills(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    if (save.m_player != nullptr && !save.m_hasSkills)
    {
        ReportAssertFailure("_this->m_skills", __FILE__, __LINE__);
        return;
    }
    if (!LoadSkills(s, save))
    {
        save.Refuse("SKIL skills cut short or a skill slot out of range");
    }
}

void __SaveFaeries(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        if (save.m_faeries[d].empty())
        {
            ReportAssertFailure("_this->m_faeries[j]", __FILE__, __LINE__);
            return;
        }
        StreamReader::write(s, save.m_currentFaery[d]);
        StreamReader::write(s, static_cast<std::uint32_t>(save.m_faeries[d].size()));
        for (const PlayerSavegame::FaerieRecord& faerie : save.m_faeries[d])
        {
            StreamReader::write(s, faerie.level);
            StreamReader::write(s, faerie.state);
        }
    }
}
/// Reads the current faerie of difficulty d; false (the save refused when it names no faerie)
/// when it cannot be taken.
bool ReadCurrentFaerie(IStreamBase* s, PlayerSavegame& save, std::size_t d)
{
    std::int32_t current = 0;
    if (!StreamReader::read(s, current))
    {
        save.Refuse("current faerie cut short");
        return false;
    }
    if (current < 0 || static_cast<std::size_t>(current) >= save.m_faeries[d].size())
    {
        save.Refuse("current faerie out of range");
        return false;
    }
    save.m_currentFaery[d] = current;
    return true;
}

void __LoadFaeries(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        std::uint32_t count = 0;
        if (save.m_faeries[d].empty() || !ReadCurrentFaerie(s, save, d))
        {
            return;
        }
        if (!StreamReader::read(s, count) || count != save.m_faeries[d].size())
        {
            save.Refuse("FAES faerie count");
            return;
        }
        for (PlayerSavegame::FaerieRecord& faerie : save.m_faeries[d])
        {
            if (!ReadAll(s, faerie.level, faerie.state))
            {
                save.Refuse("FAES faeries cut short");
                return;
            }
        }
    }
}

void __SaveCurrentFaery(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT && !save.m_faeries[d].empty(); ++d)
    {
        StreamReader::write(s, save.m_currentFaery[d]);
    }
}
void __LoadCurrentFaery(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT && !save.m_faeries[d].empty(); ++d)
    {
        if (!ReadCurrentFaerie(s, save, d))
        {
            return;
        }
    }
}

void __SaveQuests(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    ((save.m_savedQuestRecord & 1) != 0 ? save.m_questsSingle : save.m_questsOnline).SaveQuests(s);
}
void __LoadQuests(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    const std::uint32_t start = s->tell();
    const bool single = save.m_questsSingle.LoadQuests(s);
    s->seek(start);
    if (!single || !save.m_questsOnline.LoadQuests(s))
    {
        save.Refuse("QEST quest records that do not match the quest table");
    }
}

void __SaveProperties(IStreamBase* s, void* u)
{
    const PlayerSavegame& save = Save(u);
    if (save.m_player == nullptr)
    {
        ReportAssertFailure("_this->m_player", __FILE__, __LINE__);
        return;
    }
    StreamReader::write(s, PROPERTY_VALUES);
    for (const std::int32_t value : save.m_player->GetAddedSheet())
    {
        StreamReader::write(s, value);
    }
    StreamReader::write(s, save.m_propFlag);
}
void __LoadProperties(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    std::uint32_t count = 0;
    std::array<std::int32_t, PROPERTY_VALUES> values{};
    std::uint8_t flag = 0;
    bool read = StreamReader::read(s, count) && count == PROPERTY_VALUES;
    for (std::size_t i = 0; read && i < values.size(); ++i)
    {
        read = StreamReader::read(s, values[i]);
    }
    if (!read || !StreamReader::read(s, flag))
    {
        save.Refuse("PROP property values cut short or miscounted");
        return;
    }
    save.m_propFlag = flag;
    if (save.m_player == nullptr)
    {
        return;
    }
    PropertySheet& sheet = save.m_player->GetAddedSheet();
    for (std::int32_t id = 0; id < PROPERTY_COUNT && id < static_cast<std::int32_t>(count); ++id)
    {
        if ((CharProperties::_GetType(id) & CharProperties::TYPE_ADDED) != 0)
        {
            sheet[static_cast<std::size_t>(id)] = values[static_cast<std::size_t>(id)];
        }
    }
}

void __SaveInventory(IStreamBase* s, void* u)
{
    Character* player = Save(u).m_player;
    if (player == nullptr)
    {
        ReportAssertFailure("_this->m_player", __FILE__, __LINE__);
        return;
    }
    ItemInventory& inventory = player->GetInventory();
    StreamReader::write(s, static_cast<std::int32_t>(inventory.GetGold()));
    StreamReader::write(s, static_cast<std::int32_t>(inventory.GetEquipSet()));
    StreamReader::write(s, static_cast<std::uint32_t>(inventory.GetNumItems()));
    for (int index = 0; index < inventory.GetNumItems(); ++index)
    {
        const ItemInstance& item = *inventory.GetItem(index);
        WriteText(s, RowName<Arrays::ItemTable>(item.GetItemId()));
        StreamReader::write(s, static_cast<std::int32_t>(inventory.GetItemSlot(index, 0)));
        StreamReader::write(s, static_cast<std::int32_t>(inventory.GetItemSlot(index, 1)));
        StreamReader::write(s, static_cast<std::int32_t>(item.GetQty()));
        StreamReader::write(s, static_cast<std::int32_t>(item.GetValue()));
        StreamReader::write(s, static_cast<std::uint8_t>(item.m_saved ? 1 : 0));
        StreamReader::write(s, static_cast<std::uint32_t>(item.GetNumPowers()));
        for (int power = 0; power < item.GetNumPowers(); ++power)
        {
            WriteText(s, RowName<Arrays::ItemPowerTable>(item.GetPowerId(power)));
        }
    }
}

/// One stack of "GEAR" as the file holds it.
struct Stack
{
    std::int32_t item = -1;
    std::int32_t slots[2] = {-1, -1};
    std::int32_t quantity = 0;
    std::int32_t value = 0;
    std::uint8_t saved = 0;
    std::vector<std::int32_t> powers;
};

/// Reads one stack; false, the save refused, when the section ran short, a length or count ran
/// past it or a slot was out of range. A stack or power whose row is gone reads as -1.
bool ReadStack(IStreamBase* s, PlayerSavegame& save, Stack& stack)
{
    std::string name;
    std::uint32_t powers = 0;
    if (!ReadText(s, name))
    {
        save.Refuse("GEAR item name length");
        return false;
    }
    if (!ReadAll(s, stack.slots[0], stack.slots[1], stack.quantity, stack.value, stack.saved))
    {
        save.Refuse("GEAR stack cut short");
        return false;
    }
    // A stack the inventory cannot hold would be dropped, and the slot saved without it.
    if (stack.quantity < 0 || stack.quantity > ItemInstance::MAX_QUANTITY)
    {
        save.Refuse("GEAR item piece count out of range");
        return false;
    }
    if (!StreamReader::readCount(s, powers, MIN_TEXT_BYTES))
    {
        save.Refuse("GEAR power count");
        return false;
    }
    for (const std::int32_t slot : stack.slots)
    {
        if (slot < -1 || slot >= ItemInventory::EQUIPMENT_SLOTS)
        {
            save.Refuse("GEAR equipment slot out of range");
            return false;
        }
    }
    stack.item = RowOf<Arrays::ItemTable>(name);
    for (std::uint32_t power = 0; power < powers; ++power)
    {
        std::string powerName;
        if (!ReadText(s, powerName))
        {
            save.Refuse("GEAR power name length");
            return false;
        }
        stack.powers.push_back(RowOf<Arrays::ItemPowerTable>(powerName));
    }
    return true;
}

/// Gives the player the stack and equips it where it was; a stack or power whose row is gone is
/// dropped.
void AddStack(const Stack& stack, ItemInventory& inventory)
{
    std::unique_ptr<ItemInstance> item = ItemInstance::Create(stack.item, stack.quantity);
    if (item == nullptr)
    {
        return;
    }
    for (const std::int32_t power : stack.powers)
    {
        if (power >= 0)
        {
            static_cast<void>(item->AddPower(power, -1));
        }
    }
    item->SetValue(stack.value);
    item->m_saved = stack.saved != 0;
    const int index = inventory.AddItemInstance(item, true, true);
    const int current = inventory.GetEquipSet();
    for (int set = 0; set < 2 && index >= 0; ++set)
    {
        if (stack.slots[set] != -1)
        {
            inventory.SetEquipSet(set);
            inventory.EquipItemToSlot(stack.slots[set], index, true);
            inventory.SetEquipSet(current);
        }
    }
}

void __LoadInventory(IStreamBase* s, void* u)
{
    PlayerSavegame& save = Save(u);
    std::int32_t gold = 0;
    std::int32_t set = 0;
    std::uint32_t count = 0;
    if (!ReadAll(s, gold, set) || !StreamReader::readCount(s, count, MIN_TEXT_BYTES + 21))
    {
        save.Refuse("GEAR stack count");
        return;
    }
    // Gold past the cap would be cut, and saved cut.
    if (gold < 0 || gold > ItemInventory::GOLD_CAP)
    {
        save.Refuse("GEAR gold out of range");
        return;
    }
    if ((set & 0xFF) > 1)
    {
        save.Refuse("GEAR equipment set out of range");
        return;
    }
    // Every stack is read before the player gets any: a refused section gives him nothing.
    std::vector<Stack> stacks(count);
    for (Stack& stack : stacks)
    {
        if (!ReadStack(s, save, stack))
        {
            return;
        }
    }
    if (save.m_player == nullptr)
    {
        return;
    }
    ItemInventory& inventory = save.m_player->GetInventory();
    static_cast<void>(inventory.SetGold(gold));
    inventory.SetEquipSet(set & 0xFF);
    for (const Stack& stack : stacks)
    {
        AddStack(stack, inventory);
    }
}

void __SaveFastTravelList(IStreamBase* s, void* u)
{
    for (const std::uint64_t bits : Save(u).m_fastTravels)
    {
        char text[PlayerSavegame::FAST_TRAVEL_BITS + 1];
        for (std::int32_t i = 0; i < PlayerSavegame::FAST_TRAVEL_BITS; ++i)
        {
            text[i] = ((bits >> (PlayerSavegame::FAST_TRAVEL_BITS - 1 - i)) & 1u) != 0 ? '1' : '0';
        }
        text[PlayerSavegame::FAST_TRAVEL_BITS] = '\0';
        WriteText(s, text);
    }
}
void __LoadFastTravelList(IStreamBase* s, void* u)
{
    for (std::uint64_t& bits : Save(u).m_fastTravels)
    {
        std::string text;
        if (!ReadText(s, text) || text.size() > PlayerSavegame::FAST_TRAVEL_BITS ||
            text.find_first_not_of("01") != std::string::npos)
        {
            Save(u).Refuse("FTVL fast travels cut short or not a row set");
            return;
        }
        std::uint64_t read = 0;
        for (const char digit : text)
        {
            read = (read << 1) | static_cast<std::uint64_t>(digit - '0');
        }
        bits = read;
    }
}

struct SectionDef
{
    const char* tag;
    Section reader;
    Section writer;
    /// A guest keeps the slot file's bytes of this section.
    bool hostOwned;
};

constexpr SectionDef SECTIONS[] = {
    {"PNAM", __LoadPlayerName, __SavePlayerName, false},
    {"PLVL", __LoadPlayerLevel, __SavePlayerLevel, false},
    {"PCLS", __LoadPlayerClass, __SavePlayerClass, false},
    {"PDFL", __LoadDifficultyLevel, __SaveDifficultyLevel, true},
    {"LNAM", __LoadLevelName, __SaveLevelName, true},
    {"LEPT", __LoadLevelEntryPoint, __SaveLevelEntryPoint, true},
    {"LUSP", __LoadUseSpawnPoint, __SaveUseSpawnPoint, true},
    {"LVLS", __LoadLevelStates, __SaveLevelStates, true},
    {"SKIL", __LoadSkills, __SaveSkills, false},
    {"FAES", __LoadFaeries, __SaveFaeries, true},
    {"CFEE", __LoadCurrentFaery, __SaveCurrentFaery, false},
    {"QEST", __LoadQuests, __SaveQuests, false},
    {"PROP", __LoadProperties, __SaveProperties, false},
    {"GEAR", __LoadInventory, __SaveInventory, false},
    {"FTVL", __LoadFastTravelList, __SaveFastTravelList, true},
};

const SectionDef* Find(const char* tag)
{
    for (const SectionDef& def : SECTIONS)
    {
        if (std::strcmp(def.tag, tag) == 0)
        {
            return &def;
        }
    }
    return nullptr;
}

}  // namespace

void PlayerSavegame::LoadSection(const char* tag, bool withReader)
{
    const SectionDef* def = Find(tag);
    if (m_savegame == nullptr || def == nullptr)
    {
        return;
    }
    m_savegame->load(tag, withReader ? def->reader : nullptr, def->writer, this);
}

void PlayerSavegame::_SetupSavedSections(bool keepFromFile, bool synced)
{
    if (m_savegame == nullptr || synced)
    {
        return;
    }
    for (const SectionDef& def : SECTIONS)
    {
        if (def.hostOwned)
        {
            m_savegame->initSectionInfo(def.tag, def.reader, keepFromFile ? nullptr : def.writer,
                                        this);
        }
    }
}

void PlayerSavegame::Refuse(const char* field)
{
    // Every save object of a slot reads its file again: the settings, which live for the run,
    // let a file be logged once.
    const std::string file = m_savegame != nullptr ? m_savegame->m_fileName : SlotFileName(m_slot);
    SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    if (!m_damaged && (settings == nullptr || settings->noteRefusedSave(file)))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "save file \"%s\" refused: section %s",
                                  file.c_str(), field);
    }
    m_damaged = true;
}
