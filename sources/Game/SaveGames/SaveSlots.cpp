// The save-slot operations of the main menu road. Every slot is read through a short-lived
// player savegame of that slot; the program-wide difficulty changes only where a slot is
// created or started, never while slots are looked at.
#include "Game/SaveGames/SaveSlots.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/DamagedSaves.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveNotices.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Savegame.h"
#include "Utils/Singleton.h"
#include "Utils/Utf8Text.h"

#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

#include <algorithm>

namespace
{

/// A skill at this level has reached the top of the hardest difficulty.
constexpr std::int32_t MAX_SKILL_LEVEL = 20;
/// The character level at which every skill point can have been spent.
constexpr std::int32_t MAX_CHARACTER_LEVEL = 100;

}  // namespace

std::int32_t SaveSlots::BaseClassRow(std::string_view name)
{
    if (Arrays::CharacterTable::m_memberNames == nullptr)
    {
        return -1;
    }
    for (const std::int32_t row : HeroClasses::BASE_ROWS)
    {
        if (static_cast<std::uint32_t>(row) < Arrays::CharacterTable::size &&
            Arrays::CharacterTable::m_memberNames[row] != nullptr &&
            name == Arrays::CharacterTable::m_memberNames[row])
        {
            return row;
        }
    }
    return -1;
}

namespace
{

/// The number of difficulties the design data lists, within what a save keeps.
std::int32_t DifficultyCount()
{
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(Arrays::GameDifficulties::size, PlayerSavegame::DIFFICULTY_COUNT));
}

/// The level file of row, or null for a row outside the level list or without a file.
const char* LevelFileOf(std::int32_t row)
{
    if (row < 0 || static_cast<std::uint32_t>(row) >= Arrays::LevelList::size)
    {
        return nullptr;
    }
    const char* file = Arrays::LevelList::members[row].LevelFile;
    return file != nullptr && file[0] != '\0' ? file : nullptr;
}

/// The level row a slot continues at in difficulty d: its stored row, or the design settings'
/// fallback when it has none.
std::int32_t LevelRowToContinue(const PlayerSavegame& save, std::int32_t d)
{
    const std::int32_t row = save.m_levelId[static_cast<std::size_t>(d)];
    if (row != -1)
    {
        return row;
    }
    return Arrays::DesignSettingsTable::size > 0
               ? Arrays::DesignSettingsTable::members[0].DefaultLevelWhenInvalid
               : -1;
}

bool IsLoadedLevelRunning()
{
    const Level* level = App().GetCurrentLevel();
    return level != nullptr && level->m_loadStep >= Level::LOAD_STEP_DONE;
}

void UnlockTrophy(const char* name)
{
    if (TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(name));
    }
}

/// Moves the hero file of slot and its ".bak" to their retired names. Both retired names are
/// cleared first, so that the kept pair never mixes two heroes.
void KeepRetiredCopy(std::uint32_t slot)
{
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const std::string name = PlayerSavegame::SlotFileName(slot);
    const std::string retired = name + SaveSlots::RETIRED_SUFFIX;
    const std::string backup = FileSystemIPhone::BACKUP_SUFFIX;
    static_cast<void>(files->deleteSavefile(retired.c_str()));
    static_cast<void>(files->deleteSavefile((retired + backup).c_str()));
    DamagedSaves::MoveWithBackup(name, SaveSlots::RETIRED_SUFFIX);
}

}  // namespace

std::int32_t SaveSlots::FindFreeSlot()
{
    return PlayerSavegame::SG_GetNextFreeSlot();
}

std::int32_t SaveSlots::CreateSlot(std::string_view playerName, std::string_view classRowName,
                                   std::int32_t slot)
{
    const std::int32_t classRow = BaseClassRow(classRowName);
    if (classRow < 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "save slots: \"%.*s\" is no hero class",
                                  static_cast<int>(std::min<std::size_t>(classRowName.size(), 64)),
                                  classRowName.data());
        return -1;
    }
    if (slot < 0)
    {
        slot = FindFreeSlot();
    }
    else
    {
        static_cast<void>(EraseSlot(slot));
    }
    PlayerSavegame save(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER, false);
    save.m_playerName.assign(
        playerName.data(),
        Utf8PrefixBytes(playerName.data(), playerName.size(), PLAYER_NAME_MAX_BYTES));
    save.m_difficultyUnlocked = std::max(save.m_difficultyUnlocked, 0);
    save.m_playerLevel = 1;
    save.m_playerClass = classRow;
    save.m_savedDifficulty = 0;
    PlayerSavegame::m_difficultyLevel = 0;
    save.SG_GenerateSeeds();
    save.SG_SetSaveDate();
    for (std::int32_t d = 0; d < DifficultyCount(); ++d)
    {
        save.m_levelId[static_cast<std::size_t>(d)] = NEW_GAME_LEVEL_ROW;
        save.m_levelEntryPoint[static_cast<std::size_t>(d)] = 0;
        save.m_useSpawnPoint[static_cast<std::size_t>(d)] = 1;
    }
    save.SG_Save();
    return slot;
}

bool SaveSlots::EraseSlot(std::int32_t slot)
{
    if (slot < 0)
    {
        return false;
    }
    // A reset or a new hero comes from one tap in the menus: the hero it replaces stays
    // recoverable by hand, under names the game never reads as a slot.
    Savegame::FlushJobs(nullptr);
    const auto number = static_cast<std::uint32_t>(slot);
    const bool hero = PlayerSavegame::SG_Exists(number);
    if (hero)
    {
        KeepRetiredCopy(number);
    }
    static_cast<void>(PlayerSavegame::SG_Delete(number));
    return hero;
}

bool SaveSlots::CheckSlotToPlay(std::int32_t slot)
{
    if (slot < 0)
    {
        return true;
    }
    const auto number = static_cast<std::uint32_t>(slot);
    const std::string fileName = PlayerSavegame::SlotFileName(number);
    if (!PlayerSavegame::SG_Exists(number) || PlayerSavegame::SG_IsWholeFile(number, fileName))
    {
        return true;
    }
    // The hero plays on from the ".bak" when that reads whole, whichever section refused the
    // file; the refused file goes aside, so that the next save keeps the ".bak" and no game
    // reads the damage again.
    const std::string backup = fileName + FileSystemIPhone::BACKUP_SUFFIX;
    std::string kept;
    if (DamagedSaves::SetAside(
            fileName, [&] { return PlayerSavegame::SG_IsWholeFile(number, backup); }, "save slots",
            kept) == DamagedSaves::Outcome::FROM_BACKUP)
    {
        return true;
    }
    SaveNotices::TellPlayer(
        "This hero's save is damaged and cannot be played. " +
        (kept.empty() ? std::string("It was left as it is.") : "It was kept as " + kept + "."));
    return false;
}

bool SaveSlots::PrepareStart(std::optional<std::int32_t> requestedDifficulty, GameStart& start)
{
    if (IsLoadedLevelRunning())
    {
        ferrix::os::Printer::log("save slots: a level runs; no game is started", "",
                                 ferrix::ELL_WARNING);
        return false;
    }
    PlayerManager* players = App().m_playerManager;
    const PlayerInfo* player = players != nullptr ? &players->GetLocalPlayer(0, false) : nullptr;
    if (player == nullptr || player->m_saveSlot < 0)
    {
        ferrix::os::Printer::log("save slots: player 0 has no save slot to start", "",
                                 ferrix::ELL_WARNING);
        return false;
    }
    if (!CheckSlotToPlay(player->m_saveSlot))
    {
        return false;
    }
    const auto slot = static_cast<std::uint32_t>(player->m_saveSlot);
    PlayerSavegame save(slot, PlayerSavegame::LOAD_HEADER, false);
    const std::string fileName = PlayerSavegame::SlotFileName(slot);
    if (save.SG_IsDamaged() || save.m_playerClass < 0)
    {
        ferrix::os::Printer::log("save slots: no hero to start in", fileName.c_str(),
                                 ferrix::ELL_WARNING);
        return false;
    }
    // A difficulty the slot has not unlocked is refused: the slot's own one is played and names
    // the level saves, so the level never runs at one difficulty and saves under another.
    std::int32_t d = save.m_savedDifficulty;
    if (requestedDifficulty.has_value() && *requestedDifficulty >= 0 &&
        *requestedDifficulty <= save.m_difficultyUnlocked &&
        *requestedDifficulty < PlayerSavegame::DIFFICULTY_COUNT)
    {
        d = *requestedDifficulty;
    }
    if (PlayerSavegame::Difficulty(d) < 0)
    {
        d = 0;
    }
    const std::int32_t row = LevelRowToContinue(save, d);
    const char* levelFile = LevelFileOf(row);
    if (levelFile == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "save slots: %s continues at level row %d, "
                                  "which has no level file",
                                  fileName.c_str(), row);
        return false;
    }

    const auto index = static_cast<std::size_t>(d);
    start.slot = player->m_saveSlot;
    start.levelRow = row;
    start.levelFile = levelFile;
    start.difficulty = d;
    start.entryPoint = save.m_levelEntryPoint[index];
    start.useSpawnPoint = save.m_useSpawnPoint[index] != 0;
    if (PlayerSavegame::IsOnlineGame())
    {
        start.useSpawnPoint = false;
        if (!players->IsLocalPlayerHosting())
        {
            start.entryPoint = 1;
        }
    }

    PlayerSavegame::m_difficultyLevel = d;
    save.m_savedDifficulty = d;
    save.m_useSpawnPoint[index] = 0;
    save.SG_Save();
    return true;
}

bool SaveSlots::StartGame(std::optional<std::int32_t> requestedDifficulty)
{
    GameStart start;
    if (!PrepareStart(requestedDifficulty, start))
    {
        return false;
    }
    App().LoadLevel(start.levelFile.c_str(), start.entryPoint,
                    static_cast<std::uint32_t>(start.slot), true, start.useSpawnPoint,
                    start.difficulty, false, 0, 0);
    return true;
}

bool SaveSlots::SaveGame(std::int32_t playerIndex)
{
    PlayerManager* players = App().m_playerManager;
    if (players == nullptr || playerIndex < 0 || playerIndex >= players->GetNumPlayers())
    {
        return false;
    }
    const PlayerInfo* player = &players->GetLocalPlayer(playerIndex, false);
    Character* character = player != nullptr ? player->m_character : nullptr;
    if (character == nullptr)
    {
        return false;
    }
    character->SG_Save();

    bool allUnlocked = true;
    const PlayerSavegame* save = character->m_playerSavegame;
    const std::uint32_t skills = save != nullptr ? save->SG_GetSkillCount() : 0;
    for (std::uint32_t j = 0; j < skills; ++j)
    {
        const std::int32_t level = character->SG_GetSkillLevel(static_cast<std::int32_t>(j));
        if (level == 0)
        {
            allUnlocked = false;
        }
        else if (level == MAX_SKILL_LEVEL)
        {
            UnlockTrophy("epic_maxskill");
        }
    }
    if (!character->IsPlayer())
    {
        return true;
    }
    if (allUnlocked)
    {
        UnlockTrophy("epic_all_skills_unlocked");
    }
    if (character->PROPS_GetInt(PROP_SKILL_POINTS) == 0 &&
        character->PROPS_GetInt(PROP_LEVEL) == MAX_CHARACTER_LEVEL)
    {
        UnlockTrophy("epic_spent_all_skill_points");
    }
    return true;
}

void AssignSaveSlotToPlayer(std::int32_t slot, std::int32_t localIndex)
{
    Application& app = App();
    if (app.m_settings != nullptr)
    {
        app.m_settings->m_saveSlot = slot;
    }
    PlayerManager* players = app.m_playerManager;
    if (players == nullptr || localIndex < 0 || localIndex >= Level::MAX_LOCAL_PLAYERS)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "save slots: no local player %d for slot %d",
                                  localIndex, slot);
        return;
    }
    // The players go with the level they played; a new game starts without records.
    for (std::int32_t device = 0; device <= localIndex; ++device)
    {
        players->_AddPlayer(device, -1, device, true);
    }
    players->GetLocalPlayer(localIndex, false).m_saveSlot = slot;
}
