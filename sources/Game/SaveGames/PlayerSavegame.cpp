#include "Game/SaveGames/PlayerSavegame.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Savegame.h"
#include "Utils/SeedSource.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"

#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

#include <ctime>

namespace
{

constexpr const char* HEADER_TAGS[] = {"PNAM", "PLVL", "PCLS", "PDFL", "LNAM", "LEPT", "LUSP"};

PlayerManager* Players()
{
    return Singleton<Application>::s_inst.m_playerManager;
}

}  // namespace

PlayerSavegame::PlayerSavegame() : m_skillSlots(2) {}

PlayerSavegame::PlayerSavegame(std::uint32_t slot, std::int32_t flags, bool unused)
    : m_slot(slot), m_playerLevel(1)
{
    (void)unused;
    SG_Load(flags);
}

PlayerSavegame::~PlayerSavegame() = default;

bool PlayerSavegame::IsOnlineGame()
{
    return GetOnline()->m_isOnlineGame;
}

bool PlayerSavegame::IsGuestMode()
{
    const PlayerManager* players = Players();
    return IsOnlineGame() && (players == nullptr || !players->IsLocalPlayerHosting() ||
                              players->m_hostChangedInLevel);
}

void PlayerSavegame::SG_SetPlayer(Character* player)
{
    m_player = player;
    m_questsSingle.SetOwner(player);
    m_questsOnline.SetOwner(player);
}

std::int32_t PlayerSavegame::Difficulty(std::int32_t difficulty)
{
    const std::int32_t d = difficulty == -1 ? m_difficultyLevel : difficulty;
    return d >= 0 && d < DIFFICULTY_COUNT ? d : -1;
}

std::uint32_t PlayerSavegame::GetLevelSeed(std::int32_t difficulty) const
{
    const std::int32_t d = Difficulty(difficulty);
    return d >= 0 ? m_seeds[static_cast<std::size_t>(d)] : 0;
}

// ---- Loading ----

void PlayerSavegame::Recache(const std::string& fileName)
{
    m_savegame->m_fileName = fileName;
    m_savegame->_cacheFile(nullptr);
}

void PlayerSavegame::LoadSteps(std::int32_t flags)
{
    if ((flags & LOAD_HEADER) != 0)
    {
        for (const char* tag : HEADER_TAGS)
        {
            LoadSection(tag);
        }
    }
    if ((flags & LOAD_INIT) != 0)
    {
        _InitLevelStates();
        _InitSkills();
        _InitFaeries();
        m_questsSingle.InitQuests();
        m_questsOnline.InitQuests();
    }
    if ((flags & LOAD_PROGRESS) != 0)
    {
        const PlayerManager* players = Players();
        const bool currentFaeryRead =
            IsOnlineGame() && (players == nullptr || !players->m_levelChanging);
        LoadSection("LVLS");
        LoadSection("SKIL");
        LoadSection("FAES");
        LoadSection("CFEE", currentFaeryRead);
        LoadSection("QEST");
        LoadSection("PROP");
        LoadSection("GEAR");
        LoadSection("FTVL");
    }
    if ((flags & LOAD_SKILLS) != 0)
    {
        LoadSection("SKIL");
    }
    if ((flags & LOAD_PROPERTIES) != 0)
    {
        LoadSection("PROP");
    }
    if ((flags & LOAD_QUESTS) != 0)
    {
        m_questsSingle.InitQuests();
        m_questsOnline.InitQuests();
        LoadSection("QEST");
    }
}

void PlayerSavegame::SG_Load(std::int32_t flags)
{
    if (m_savegame == nullptr && m_slot != NO_SLOT)
    {
        m_savegame = std::make_unique<Savegame>(SlotFileName(m_slot).c_str(), false);
        // The reader has named each copy and its fault; whoever starts the slot refuses it.
        m_damaged = m_damaged || m_savegame->isUnreadable();
    }
    LoadSteps(flags);
    LoadVolatileQuests(flags);
}

bool PlayerSavegame::SG_IsWholeFile(std::uint32_t slot, const std::string& fileName)
{
    PlayerSavegame save;
    save.m_slot = slot;
    save.m_savegame = std::make_unique<Savegame>(fileName.c_str(), false);
    // A file whose framing is damaged is no whole file, though its ".bak" reads in its place.
    if (save.m_savegame->m_cache == nullptr || save.m_savegame->isBackupStandingIn())
    {
        return false;
    }
    save.LoadSteps(LOAD_HEADER | LOAD_INIT | LOAD_PROGRESS);
    return !save.m_damaged;
}

void PlayerSavegame::SG_LoadCheckpoint(std::int32_t flags)
{
    if (m_savegame == nullptr)
    {
        SG_Load(flags);
        return;
    }
    Recache(CheckpointFileName(m_slot, IsGuestMode()));
    LoadSteps(flags);
    LoadVolatileQuests(flags);
    m_savegame->m_fileName = SlotFileName(m_slot);
}

void PlayerSavegame::LoadVolatileQuests(std::int32_t flags)
{
    PlayerManager* players = Players();
    if ((flags & (LOAD_PROGRESS | LOAD_QUESTS)) == 0 || !IsGuestMode() || players == nullptr ||
        players->m_questSyncBuffer.empty())
    {
        return;
    }
    StreamBuffer log;
    log.write(players->m_questSyncBuffer.data(),
              static_cast<std::uint32_t>(players->m_questSyncBuffer.size()));
    log.seek(0);
    static_cast<void>(m_questsOnline.UnpackQuests(m_difficultyLevel, &log, false));
}

void PlayerSavegame::SG_ApplySavedDifficulty() const
{
    if (Difficulty(m_savedDifficulty) >= 0)
    {
        m_difficultyLevel = m_savedDifficulty;
    }
}

// ---- Saving ----

void PlayerSavegame::SaveVolatileQuests()
{
    PlayerManager* players = Players();
    if (!IsGuestMode() || players == nullptr)
    {
        return;
    }
    StreamBuffer log;
    m_questsOnline.PackQuests(m_difficultyLevel, &log);
    players->m_questSyncBuffer.resize(log.size());
    log.seek(0);
    players->m_questSyncBuffer.resize(
        log.read(players->m_questSyncBuffer.data(), static_cast<std::uint32_t>(log.size())));
}

void PlayerSavegame::SG_Save()
{
    if (m_savegame == nullptr || m_blocked || m_damaged)
    {
        return;
    }
    const ProfilingScope scope("PlayerSavegame::SG_Save");
    const bool guest = IsGuestMode();
    m_savedQuestRecord = IsOnlineGame() && !guest ? 2 : 1;
    if (!guest)
    {
        m_savegame->saveAll();
    }
    else
    {
        const bool synced = m_difficultyUnlocked >= m_difficultyLevel &&
                            m_questsSingle.Synchronize(m_questsOnline, true);
        _SetupSavedSections(true, synced);
        if (m_savegame->m_cache == nullptr)
        {
            m_savegame->_cacheFile(nullptr);
        }
        m_savegame->saveAll();
        _SetupSavedSections(false, synced);
        if (synced)
        {
            static_cast<void>(LevelSavegame::Delete(m_slot, 0, 0, m_difficultyLevel, true, false));
            static_cast<void>(SG_DeleteCheckpoint(m_slot, false));
        }
    }
    SaveVolatileQuests();
}

void PlayerSavegame::SG_SaveCheckpoint()
{
    if (m_savegame == nullptr || m_blocked || m_damaged)
    {
        return;
    }
    m_savegame->m_fileName = CheckpointFileName(m_slot, IsGuestMode());
    if (!IsOnlineGame())
    {
        m_savedQuestRecord = 1;
        m_savegame->saveAll();
    }
    else
    {
        m_savedQuestRecord = 2;
        _SetupSavedSections(true, false);
        if (m_savegame->m_cache == nullptr)
        {
            m_savegame->_cacheFile(nullptr);
        }
        m_savegame->saveAll();
        _SetupSavedSections(false, false);
    }
    m_savegame->m_fileName = SlotFileName(m_slot);
}

void PlayerSavegame::SG_Update(bool force)
{
    SG_TryQuestSync();
    SG_GetQuestSG().UpdateQuests(force);
}

void PlayerSavegame::SG_SetSaveDate()
{
    m_saveDate = static_cast<std::int32_t>(std::time(nullptr));
}

void PlayerSavegame::SG_GenerateSeeds()
{
    const std::uint32_t seed = SeedSource::Fresh();
    m_seeds = {seed, seed + 21371u, seed + 86186u};
}

void PlayerSavegame::SG_StartNewGame()
{
    if (s_newGameClass.empty())
    {
        return;
    }
    m_playerClass = Arrays::GetMemberIDByString<Arrays::CharacterTable>(s_newGameClass.c_str());
    if (m_playerClass < 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "PlayerSavegame: no class row \"%s\"; default class",
                                  s_newGameClass.c_str());
    }
}
