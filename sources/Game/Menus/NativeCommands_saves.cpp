// The save-slot natives of the main menu: the list of saves and its pages, the four slots'
// details, creating, assigning, starting, saving and erasing. The slot work itself is the save
// slots' (Game/SaveGames/SaveSlots.h); here the frame is read and the movie's objects filled.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeContext.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Menus/SaveDateText.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"
#include "quire/as_array.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace
{

/// The slots the details native knows.
constexpr std::int32_t DETAIL_SLOTS = 4;
/// The text between a class name and its level: "Level".
constexpr std::int32_t LEVEL_WORD_TEXT = 0x13006E;
/// The list's location of a slot without a level.
constexpr const char* NO_LOCATION = "invalid";

const char* Text(std::int32_t id)
{
    StringManager* strings = App().m_stringManager;
    const char* text = strings != nullptr ? strings->getString(id) : nullptr;
    return text != nullptr ? text : "";
}

bool IsClassRow(std::int32_t row)
{
    return row >= 0 && static_cast<std::uint32_t>(row) < Arrays::CharacterTable::size;
}

/// The members a slot in use shows in the details and in the list, up to its location.
void SetSlotSummary(quire::as_object& object, std::int32_t slot, const PlayerSavegame& save,
                    const char* location)
{
    const char* className = Text(Arrays::CharacterTable::members[save.m_playerClass].ClassString);
    char level[16];
    std::snprintf(level, sizeof level, "%d", save.m_playerLevel);
    const std::string classLevel =
        std::string(className) + ' ' + Text(LEVEL_WORD_TEXT) + ' ' + level;
    SetNativeMember(object, "SlotID", quire::as_value(static_cast<double>(slot)));
    SetNativeMember(object, "InUse", quire::as_value(true));
    SetNativeMember(object, "PlayerName", quire::as_value(save.m_playerName.c_str()));
    SetNativeMember(object, "PlayerClass", quire::as_value(className));
    SetNativeMember(object, "PlayerLVL", quire::as_value(static_cast<double>(save.m_playerLevel)));
    SetNativeMember(object, "StringClassLVL", quire::as_value(classLevel.c_str()));
    SetNativeMember(object, "PlayerLocation", quire::as_value(location));
    const std::int32_t language = App().m_settings != nullptr ? App().m_settings->getLanguage() : 0;
    SetNativeMember(object, "PlayerLastSave",
                    quire::as_value(SaveDateText(save.m_saveDate, language).c_str()));
}

void SetFreeSlot(quire::as_object& object, std::int32_t slot)
{
    SetNativeMember(object, "SlotID", quire::as_value(static_cast<double>(slot)));
    SetNativeMember(object, "InUse", quire::as_value(false));
    SetNativeMember(object, "PlayerName", quire::as_value(""));
    SetNativeMember(object, "PlayerClass", quire::as_value(""));
    SetNativeMember(object, "PlayerLVL", quire::as_value(-1.0));
    SetNativeMember(object, "StringClassLVL", quire::as_value(""));
    SetNativeMember(object, "PlayerLocation", quire::as_value(""));
    SetNativeMember(object, "PlayerLastSave", quire::as_value(""));
    SetNativeMember(object, "PlayerCurrentAct", quire::as_value(1.0));
    SetNativeMember(object, "Difficulty", quire::as_value(0.0));
    SetNativeMember(object, "DifficultyUnlocked", quire::as_value(0.0));
}

/// Whether a player of the running game plays slot.
bool IsSlotActive(std::int32_t slot)
{
    PlayerManager* players = App().m_playerManager;
    const std::int32_t count = players != nullptr ? players->GetNumPlayers() : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (players->GetPlayer(i, false).m_saveSlot == slot)
        {
            return true;
        }
    }
    return false;
}

/// Reports a request the details native does not serve; the movie gets a null object.
void RefuseDetails(const NativeFrame& frame, const char* what, std::int32_t value)
{
    ferrix::os::Printer::logf(ferrix::ELL_WARNING, "NativeGetSaveSlotDetails: %s %d", what, value);
    frame.ReturnObject(nullptr);
}

}  // namespace

void NativeGetSaveIDsListSize(const quire::fn_call& call)
{
    NativeFrame(call).ReturnNumber(
        static_cast<double>(PlayerSavegame::SG_GetSavegameList(false).size()));
}

void NativeGetSaveIDsList(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_array* list = frame.Array(2);
    if (list == nullptr)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    const std::vector<std::string> names = PlayerSavegame::SG_GetSavegameList(true);
    const auto count = static_cast<std::int64_t>(names.size());
    const std::int64_t from = std::clamp<std::int64_t>(frame.Int(0), 0, count);
    const std::int64_t to = std::clamp<std::int64_t>(frame.Int(1), 0, count);
    for (std::int64_t i = std::min(from, to); i < std::max(from, to); ++i)
    {
        const std::int32_t slot = PlayerSavegame::SG_GetSlotFromFilename(names[i]);
        const PlayerSavegame save(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER,
                                  false);
        if (!IsClassRow(save.m_playerClass))
        {
            continue;
        }
        const std::int32_t d = PlayerSavegame::Difficulty(save.m_savedDifficulty);
        const std::int32_t row = d >= 0 ? save.m_levelId[static_cast<std::size_t>(d)] : -1;
        quire::as_object* element = frame.PushNewObject(*list);
        if (element == nullptr)
        {
            continue;
        }
        SetSlotSummary(*element, slot, save, row == -1 ? NO_LOCATION : NativeLevelName(row));
        SetNativeMember(*element, "IsActive", quire::as_value(IsSlotActive(slot)));
    }
    frame.ReturnObject(list);
}

void NativeGetSaveSlotDetails(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const std::int32_t index = frame.Int(0);
    quire::as_object* object = frame.Object(1);
    std::int32_t d = frame.Count() == 3 ? frame.Int(2) : -1;

    std::vector<std::int32_t> used;
    std::vector<std::int32_t> free;
    for (std::int32_t slot = 0; slot < DETAIL_SLOTS; ++slot)
    {
        (PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot)) ? used : free).push_back(slot);
    }
    if (index < 0 || (free.empty() && index >= DETAIL_SLOTS))
    {
        RefuseDetails(frame, "no slot of index", index);
        return;
    }
    const bool inUse = free.empty() || index < static_cast<std::int32_t>(used.size());
    const std::int32_t slot = inUse ? used[static_cast<std::size_t>(index)] : free.front();
    const PlayerSavegame save(static_cast<std::uint32_t>(slot),
                              PlayerSavegame::LOAD_HEADER | PlayerSavegame::LOAD_QUESTS, false);
    if (inUse && d == -1)
    {
        d = save.m_savedDifficulty;
    }
    if (inUse && PlayerSavegame::Difficulty(d) < 0)
    {
        RefuseDetails(frame, "no difficulty", d);
        return;
    }
    if (inUse && !IsClassRow(save.m_playerClass))
    {
        RefuseDetails(frame, "no hero class in slot", slot);
        return;
    }
    if (object == nullptr)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    if (!inUse)
    {
        SetFreeSlot(*object, slot);
        frame.ReturnObject(object);
        return;
    }
    const std::int32_t row = save.m_levelId[static_cast<std::size_t>(d)];
    SetSlotSummary(*object, slot, save, NativeLevelName(row == -1 ? 0 : row));
    SetNativeMember(*object, "PlayerCurrentAct",
                    quire::as_value(static_cast<double>(save.SG_GetQuestSG().GetAct(d))));
    SetNativeMember(*object, "Difficulty", quire::as_value(static_cast<double>(d)));
    SetNativeMember(*object, "DifficultyUnlocked",
                    quire::as_value(static_cast<double>(save.m_difficultyUnlocked)));
    frame.ReturnObject(object);
}

void NativeFindFreeSaveSlot(const quire::fn_call& call)
{
    NativeFrame(call).ReturnNumber(static_cast<double>(SaveSlots::FindFreeSlot()));
}

void NativeCreateSaveSlot(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (frame.Count() != 2)
    {
        return;
    }
    const std::int32_t slot = SaveSlots::CreateSlot(frame.String(0), frame.String(1));
    if (slot >= 0)
    {
        frame.ReturnNumber(static_cast<double>(slot));
    }
}

void NativeAssignSaveSlotToPlayer(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const std::int32_t slot = frame.Int(0);
    const std::int32_t player = frame.Int(1);
    if (slot >= 0 && player >= 0)
    {
        AssignSaveSlotToPlayer(slot, player);
    }
}

void NativeStartGame(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    std::optional<std::int32_t> difficulty;
    if (frame.Count() == 1 && frame.IsNumber(0))
    {
        difficulty = frame.Int(0);
    }
    static_cast<void>(SaveSlots::StartGame(difficulty));
}

void NativeSaveGame(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    static_cast<void>(SaveSlots::SaveGame(frame.Count() == 1 ? frame.Int(0) : 0));
}

void NativeEraseSaveSlot(const quire::fn_call& call)
{
    static_cast<void>(SaveSlots::EraseSlot(NativeFrame(call).Int(0)));
}
