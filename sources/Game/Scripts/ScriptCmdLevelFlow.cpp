#include "Game/Scripts/ScriptCmdLevelFlow.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptCmdTargets.h"
#include "Game/States/GSEndGame.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>

namespace
{

/// Where the save of a finished game resumes: the epilogue level and its entry point.
constexpr std::int32_t END_GAME_LEVEL_ROW = 45;
constexpr std::int32_t END_GAME_ENTRY_POINT = 5;
/// The highest difficulty.
constexpr std::int32_t LAST_DIFFICULTY = 2;
/// Quest states above this one are done (the quest is closed).
constexpr int LAST_OPEN_QUEST_STATE = 12;
/// The quest a game may end without.
constexpr std::int32_t OPTIONAL_QUEST_INDEX = 22;

/// The class win achievements: the class's own, then its base class's (when it has one).
struct ClassTrophies
{
    std::int32_t classRow;
    const char* baseWin;
    const char* classWin;
};
constexpr ClassTrophies CLASS_TROPHIES[] = {
    {HeroClasses::WARRIOR, "quest_warriorwin", nullptr},
    {HeroClasses::WARRIOR + 1, "quest_warriorwin", "quest_berserkerwin"},
    {HeroClasses::WARRIOR + 2, "quest_warriorwin", "quest_paladinwin"},
    {HeroClasses::ROGUE, "quest_roguewin", nullptr},
    {HeroClasses::ROGUE + 1, "quest_roguewin", "quest_archerwin"},
    {HeroClasses::ROGUE + 2, "quest_roguewin", "quest_assassinwin"},
    {HeroClasses::MAGE, "quest_magewin", nullptr},
    {HeroClasses::MAGE + 1, "quest_magewin", "quest_illusionistwin"},
    {HeroClasses::MAGE + 2, "quest_magewin", "quest_necromancerwin"},
};

/// Unlocks the achievement named name (nothing when the trophy table has no such member).
void Unlock(const char* name)
{
    if (TrophyManager::s_instance != nullptr && name != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(name));
    }
}

void ChangeLevel(const Structs::ChangeLevel& record, Character& local)
{
    const std::int32_t row = Arrays::GetMemberIDByString<Arrays::LevelList>(record.Level);
    const Structs::LevelDeclaration* level = Arrays::RowAt<Arrays::LevelList>(row);
    if (level == nullptr || level->LevelFile == nullptr || level->LevelFile[0] == '\0')
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level scripts: ChangeLevel: the level list holds no level "
                                  "\"%s\"; no level change",
                                  record.Level != nullptr ? record.Level : "");
        return;
    }
    std::int32_t difficulty = local.SG_GetGameDifficulty();
    if (Level* current = QuestSupport::RunningLevel())
    {
        current->SG_SaveAllPlayer(false);
        difficulty = current->m_difficulty;
    }
    local.SG_SetLevelId(row, -1);
    local.SG_Save();
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const bool hostsGame = players == nullptr || players->IsLocalPlayerHosting();
    if (QuestSupport::IsOnlineGame() && !hostsGame)
    {
        // The host loads the next level for every player.
        return;
    }
    Singleton<Application>::s_inst.LoadLevel(level->LevelFile, record.Entrypoint,
                                             static_cast<std::uint32_t>(local.SG_GetSlot()), true,
                                             true, difficulty, false, 0, 0);
}

void EndGame(Character& local)
{
    const std::int32_t difficulty = local.SG_GetGameDifficulty();
    local.SG_SetLevelId(END_GAME_LEVEL_ROW, difficulty);
    local.SG_SetLevelEntryPoint(END_GAME_ENTRY_POINT, difficulty);
    const std::int32_t next = std::min(difficulty + 1, LAST_DIFFICULTY);
    local.SG_SetGameDifficultyUnlocked(next);
    local.SG_Save();
    local.SG_SetGameDifficulty(next);
    if (StateMachine* machine = Singleton<Application>::s_inst.m_stateMachine)
    {
        machine->SwitchState(&GSEndGame::s_inst, false);
    }
}

/// Unlocks the achievement of row; negative rows are none, rows past the table are logged.
void AwardTrophy(std::int32_t row)
{
    if (row >= 0 && Arrays::RowAt<Arrays::TrophyTable>(row) == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level scripts: AwardTrophy: no achievement %d; skipped", row);
        return;
    }
    if (TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(row);
    }
}

void SaveGame(Character* local)
{
    if (Level* level = QuestSupport::RunningLevel())
    {
        level->SG_BlockLevel(false);
        level->QuickSave(false);
    }
    if (local != nullptr)
    {
        local->SG_Block(false);
        local->SG_Save();
    }
}

/// A world-map location a script opens (any state but locked, 0) has its levels' places found
/// for the hero, so that the world map lists them and travels there: an entrance the player
/// finds by playing, where a new exit would shift the random sequence of the level holding it.
void FindPlacesOfOpenedLocation(Character& local, std::int32_t location, std::int32_t state)
{
    const Structs::WldMapLocation* record = Arrays::RowAt<Arrays::WorldMap>(location);
    if (record == nullptr || state == 0)
    {
        return;
    }
    for (std::uint32_t at = 0; at < record->LocationLevelsSize; ++at)
    {
        Level::FindPlacesOfLevelRow(local, record->LocationLevels[at]);
    }
}

}  // namespace

void AwardEndGameTrophies()
{
    Character* local = ScriptTargets::LocalCharacter();
    if (local == nullptr)
    {
        return;
    }
    const std::int32_t classRow = local->SG_GetPlayerClass();
    for (const ClassTrophies& entry : CLASS_TROPHIES)
    {
        if (entry.classRow == classRow)
        {
            Unlock(entry.baseWin);
            Unlock(entry.classWin);
        }
    }
    bool allDone = true;
    bool sideQuestDone = false;
    const std::int32_t count = local->SG_GetNumQuests(-1);
    for (std::int32_t index = 0; index < count && !(!allDone && sideQuestDone); ++index)
    {
        const Quest* quest = local->SG_GetQuestByID(index, -1);
        const bool done = quest != nullptr && quest->GetState() > LAST_OPEN_QUEST_STATE;
        if (!done && index != OPTIONAL_QUEST_INDEX)
        {
            allDone = false;
        }
        if (done && quest->IsSecondary())
        {
            sideQuestDone = true;
        }
    }
    if (allDone)
    {
        Unlock("quest_allcomplete");
    }
    if (!sideQuestDone)
    {
        Unlock("completed_no_sidequests");
    }
    if (local->PROPS_GetInt(PROP_DEATH_COUNT) == 0)
    {
        Unlock("completed_never_died");
    }
    if (local->PROPS_GetInt(PROP_STAT_POINTS) == 2 * local->SG_GetPlayerLevel() - 2)
    {
        Unlock("completed_never_increase_stats");
    }
    if (local->PROPS_GetInt(OpenableContainer::PROP_CHESTS_OPENED) == 0)
    {
        Unlock("completed_never_open_chests");
    }
}

void Script_LevelFlowCmd::Execute(bool skip, int module)
{
    (void)skip;
    (void)module;
    Character* local = ScriptTargets::LocalCharacter();
    switch (GetId())
    {
        case Structs::SetLevelState::kCommandId:
            if (const auto* record = Data<Structs::SetLevelState>(); record && local)
            {
                // A visited level is unlocked already: unlocking it keeps the hero's visit.
                const bool visited =
                    local->SG_GetLevelState(record->Level, -1) == PlayerSavegame::LEVEL_VISITED;
                if (!(visited && record->State == PlayerSavegame::LEVEL_UNLOCKED))
                {
                    local->SG_SetLevelState(record->Level, record->State, -1);
                }
            }
            break;
        case Structs::SetWorldMapLocationState::kCommandId:
            if (const auto* record = Data<Structs::SetWorldMapLocationState>(); record && local)
            {
                local->SG_SetMapLocState(record->MapLoc, record->State, -1);
                FindPlacesOfOpenedLocation(*local, record->MapLoc, record->State);
            }
            break;
        case Structs::RestartLevel::kCommandId:
            if (Level* level = QuestSupport::RunningLevel())
            {
                level->Restart();
            }
            break;
        case Structs::ChangeLevel::kCommandId:
            if (const auto* record = Data<Structs::ChangeLevel>(); record && local)
            {
                ChangeLevel(*record, *local);
            }
            break;
        case Structs::EndGame::kCommandId:
            if (local != nullptr)
            {
                EndGame(*local);
            }
            break;
        case Structs::AwardTrophy::kCommandId:
            if (const auto* record = Data<Structs::AwardTrophy>())
            {
                AwardTrophy(record->Trophy);
            }
            break;
        case Structs::AwardEndGameTrophies::kCommandId:
            AwardEndGameTrophies();
            break;
        case Structs::SaveGame::kCommandId:
            SaveGame(local);
            break;
        case Structs::BlockSaveGame::kCommandId:
            if (local != nullptr)
            {
                local->SG_Block(true);
                if (Level* level = QuestSupport::RunningLevel())
                {
                    level->SG_BlockLevel(true);
                }
            }
            break;
        default:
            break;
    }
}
