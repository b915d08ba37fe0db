#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

// The character's side of its player save: each operation forwards to the save and answers a
// neutral value for a character without one. A difficulty of -1 is the one being played.

namespace
{

std::int32_t Played(std::int32_t difficulty)
{
    return difficulty == -1 ? PlayerSavegame::m_difficultyLevel : difficulty;
}

}  // namespace

void Character::SG_Load(std::int32_t flags)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_Load(flags);
    }
}

void Character::SG_LoadCheckpoint(std::int32_t flags)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_LoadCheckpoint(flags);
    }
}

void Character::SG_Save()
{
    ++m_saveCount;
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_Save();
    }
}

void Character::SG_SaveCheckpoint()
{
    ++m_checkpointSaveCount;
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SaveCheckpoint();
    }
}

void Character::SG_Update(bool force)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_Update(force);
    }
}

void Character::SG_SetSaveDate()
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetSaveDate();
    }
}

// ---- Faeries ----

void Character::SG_SetFaerieState(std::int32_t id, std::int32_t state, std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetFaerieState(id, state, Played(difficulty));
    }
}

void Character::SG_SetFaerieLevel(std::int32_t id, std::int32_t level, std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetFaerieLevel(id, level, Played(difficulty));
    }
}

bool Character::SG_IsFaerieUnlocked(std::int32_t id, std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr &&
           m_playerSavegame->SG_IsFaerieUnlocked(id, Played(difficulty));
}

std::int32_t Character::SG_GetFaerieLevel(std::int32_t id, std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->SG_GetFaerieLevel(id, Played(difficulty))
                                       : -1;
}

std::int32_t Character::SG_GetFaerieCount(std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->SG_GetFaerieCount(Played(difficulty))
                                       : -1;
}

void Character::SG_SetCurrentFaerie(std::uint32_t id, std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetCurrentFaerie(id, Played(difficulty));
    }
}

// ---- Level and map states, fast travels ----

void Character::SG_SetLevelState(std::int32_t row, std::int32_t state, std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetLevelState(row, state, Played(difficulty));
    }
}

void Character::SG_SetMapLocState(std::int32_t row, std::int32_t state, std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetMapLocState(row, state, Played(difficulty));
    }
}

std::int32_t Character::SG_GetLevelState(std::int32_t row, std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->SG_GetLevelState(row, Played(difficulty))
                                       : -1;
}

std::int32_t Character::SG_GetMapLocState(std::int32_t row, std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr
               ? m_playerSavegame->SG_GetMapLocState(row, Played(difficulty))
               : -1;
}

bool Character::SG_IsMapLocLocked(std::int32_t row, std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr &&
           m_playerSavegame->SG_IsMapLocLocked(row, Played(difficulty));
}

void Character::SG_SetFastTravelIdUnlocked(const std::string& name, bool unlocked,
                                           std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetFastTravelIdUnlocked(name.c_str(), unlocked, Played(difficulty));
    }
}

bool Character::SG_GetFastTravelIdUnlocked(std::int32_t row, std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr &&
           m_playerSavegame->SG_GetFastTravelIdUnlocked(row, Played(difficulty));
}

void Character::SG_UnlockAllFastTravels()
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_UnlockAllFastTravels();
    }
}

// ---- Skills ----

void Character::SG_ReloadSkills()
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_ReloadSkills();
    }
}

void Character::SG_TellSlots(void (*callback)(std::int32_t, std::uint32_t, void*),
                             void* context) const
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_TellSlots(callback, context);
    }
}

void Character::SG_SetSkillInSlot(std::int32_t slot, std::int32_t index)
{
    if (m_playerSavegame != nullptr)
    {
        static_cast<void>(m_playerSavegame->SG_SetSkillInSlot(slot, index));
    }
}

void Character::SG_SetSkillLevel(std::int32_t index, std::int32_t level)
{
    if (m_playerSavegame != nullptr && index >= 0)
    {
        static_cast<void>(
            m_playerSavegame->SG_SetSkillLevel(static_cast<std::uint32_t>(index), level));
    }
}

std::int32_t Character::SG_GetSkillInSlot(std::int32_t slot) const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->SG_GetSkillInSlot(slot) : -1;
}

std::int32_t Character::SG_GetSkillSlot(std::int32_t index) const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->SG_GetSkillSlot(index) : -1;
}

std::int32_t Character::SG_GetSkillLevel(std::int32_t index) const
{
    return m_playerSavegame != nullptr && index >= 0
               ? m_playerSavegame->SG_GetSkillLevel(static_cast<std::uint32_t>(index))
               : -1;
}

std::int32_t Character::SG_GetSkillId(std::int32_t index) const
{
    return m_playerSavegame != nullptr && index >= 0
               ? m_playerSavegame->SG_GetSkillId(static_cast<std::uint32_t>(index))
               : -1;
}

bool Character::SG_HasSkillSlots() const
{
    return m_playerSavegame != nullptr && m_playerSavegame->SG_HasSkillSlots();
}

// ---- The save's fields ----

std::int32_t Character::SG_GetSlot() const
{
    return m_playerSavegame != nullptr ? static_cast<std::int32_t>(m_playerSavegame->m_slot) : -1;
}

void Character::SG_SetSlot(std::uint32_t slot)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->SG_SetSlot(slot);
    }
}

void Character::SG_Block(bool block)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->m_blocked = block;
    }
}

bool Character::SG_IsBlocked() const
{
    return m_playerSavegame != nullptr && m_playerSavegame->m_blocked;
}

void Character::SG_SetUseSpawnPoint(bool use)
{
    const std::int32_t d = PlayerSavegame::Difficulty(-1);
    if (m_playerSavegame != nullptr && d >= 0)
    {
        m_playerSavegame->m_useSpawnPoint[static_cast<std::size_t>(d)] = use ? 1 : 0;
    }
}

const char* Character::SG_GetPlayerName() const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->m_playerName.c_str() : nullptr;
}

void Character::SG_SetPlayerName(const char* name)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->m_playerName = name != nullptr ? name : "";
    }
}

std::int32_t Character::SG_GetPlayerClass() const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->m_playerClass : -1;
}

void Character::SG_SetPlayerClass(std::int32_t row)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->m_playerClass = row;
    }
}

std::int32_t Character::SG_GetPlayerLevel() const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->m_playerLevel : -1;
}

void Character::SG_SetPlayerLevel(std::int32_t level)
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->m_playerLevel = level;
    }
}

std::int32_t Character::SG_GetGameDifficulty() const
{
    return m_playerSavegame != nullptr ? PlayerSavegame::m_difficultyLevel : -1;
}

void Character::SG_SetGameDifficulty(std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr && difficulty <= m_playerSavegame->m_difficultyUnlocked)
    {
        PlayerSavegame::m_difficultyLevel = difficulty;
    }
}

std::int32_t Character::SG_GetGameDifficultyUnlocked() const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->m_difficultyUnlocked : -1;
}

void Character::SG_SetGameDifficultyUnlocked(std::int32_t difficulty)
{
    if (m_playerSavegame != nullptr && difficulty > m_playerSavegame->m_difficultyUnlocked)
    {
        m_playerSavegame->m_difficultyUnlocked = difficulty;
    }
}

void Character::SG_SetLevelId(std::int32_t id, std::int32_t difficulty)
{
    const std::int32_t d = PlayerSavegame::Difficulty(difficulty);
    if (m_playerSavegame != nullptr && d >= 0)
    {
        m_playerSavegame->m_levelId[static_cast<std::size_t>(d)] = id;
    }
}

void Character::SG_SetLevelEntryPoint(std::int32_t entryPoint, std::int32_t difficulty)
{
    const std::int32_t d = PlayerSavegame::Difficulty(difficulty);
    if (m_playerSavegame != nullptr && d >= 0)
    {
        m_playerSavegame->m_levelEntryPoint[static_cast<std::size_t>(d)] = entryPoint;
    }
}

std::uint32_t Character::SG_GetCurrentFaerieId(std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr ? m_playerSavegame->SG_GetCurrentFaerieId(Played(difficulty))
                                       : 0;
}

// ---- Quests ----

std::int32_t Character::SG_GetCurrentQuest(std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr
               ? m_playerSavegame->SG_GetQuestSG().SG_GetCurrentQuest(Played(difficulty))
               : -1;
}

std::int32_t Character::SG_GetNumQuests(std::int32_t difficulty) const
{
    return m_playerSavegame != nullptr
               ? static_cast<std::int32_t>(
                     m_playerSavegame->SG_GetQuestSG().GetQuests(Played(difficulty)).size())
               : -1;
}

void Character::CheckForAllQuestsTrophy()
{
    if (m_playerSavegame == nullptr || TrophyManager::s_instance == nullptr)
    {
        return;
    }
    for (const std::unique_ptr<Quest>& quest :
         m_playerSavegame->SG_GetQuestSG().GetQuests(Played(-1)))
    {
        if (quest != nullptr && quest->GetState() <= Quest::Closed)
        {
            return;
        }
    }
    TrophyManager::s_instance->UnlockTrophy(
        Arrays::GetMemberIDByString<Arrays::TrophyTable>("quest_allcomplete"));
}

// ---- Quest synchronisation ----

void Character::SG_RedoQuestSync()
{
    if (m_playerSavegame != nullptr)
    {
        m_playerSavegame->m_questSyncDone = false;
    }
}

void Character::SG_NeedToResendQuestSyncMsg()
{
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const bool hosting = players != nullptr && players->IsLocalPlayerHosting();
    ASSERT(hosting && "Application::GetInstance()->GetPlayerManager()->IsLocalPlayerHosting()");
    ASSERT(PlayerSavegame::IsOnlineGame() && "GetOnline().IsOnlineGame()");
    if (PlayerSavegame::IsOnlineGame() && hosting && m_initFinalDone && m_playerSavegame != nullptr)
    {
        m_playerSavegame->m_questSyncDone = false;
    }
}
