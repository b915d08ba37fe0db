#pragma once

#include "Game/Quests/QuestSavegame.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Character;
class IStreamBase;
class Savegame;
class StreamBuffer;

/// The persistent state of one player in one save slot: name, class, level, difficulties,
/// property values, inventory, skills and skill slots, faeries, level and world-map states, fast
/// travels, where to re-enter the world and the quests. It lives in the sectioned slot file
/// "tr2_NNN.savegame" and its checkpoints "tr2_NNN_single.checkpoint" / "_multi.checkpoint". The
/// player character owns one (m_player set); the menus build short-lived ones for one slot.
/// Main thread only.
class PlayerSavegame
{
public:
    static constexpr std::int32_t DIFFICULTY_COUNT = 3;
    static constexpr std::uint32_t NO_SLOT = 0xFFFFFFFFu;
    static constexpr std::int32_t FAERY_COUNT = 5;
    /// Fast-travel rows one difficulty can store.
    static constexpr std::int32_t FAST_TRAVEL_BITS = 64;
    /// The class's skills a save keeps at most (a class lists far fewer).
    static constexpr std::uint32_t MAX_SKILLS = 256;
    /// Level states (the design data's LevelState constants): 0 locked, 1 unlocked, and
    /// visited: an unlocked level the hero has entered at least once.
    static constexpr std::int32_t LEVEL_UNLOCKED = 1;
    static constexpr std::int32_t LEVEL_VISITED = 2;
    static constexpr std::int32_t LEVEL_STATE_COUNT = 3;
    /// World-map location states run from 0 to MAP_STATE_COUNT - 1.
    static constexpr std::int32_t MAP_STATE_COUNT = 3;

    /// Load flags (bits, any combination; handled in the order 1, 2, 4, 8, 32, 16).
    static constexpr std::int32_t LOAD_HEADER = 1;
    static constexpr std::int32_t LOAD_INIT = 2;
    static constexpr std::int32_t LOAD_PROGRESS = 4;
    static constexpr std::int32_t LOAD_SKILLS = 8;
    static constexpr std::int32_t LOAD_QUESTS = 16;
    static constexpr std::int32_t LOAD_PROPERTIES = 32;

    struct SkillRecord
    {
        /// Row of Arrays::SkillTable.
        std::int32_t id = -1;
        std::uint16_t level = 0;
    };
    struct FaerieRecord
    {
        /// 1: unlocked.
        std::uint8_t state = 0;
        std::uint16_t level = 0;
    };
    /// Slot number to skill index, ascending slots.
    using SkillSlotTable = std::map<std::int32_t, std::uint32_t>;
    /// The callback of SG_TellSlots: (slot, skill index, context).
    using SlotCallback = void (*)(std::int32_t slot, std::uint32_t skillIndex, void* context);

    /// The player's own save: no slot, no file, level 0, two empty skill-slot tables.
    PlayerSavegame();
    /// A temporary save of slot for the menus (level 1, no skill-slot tables), loaded with
    /// flags at once. The third argument is not used.
    PlayerSavegame(std::uint32_t slot, std::int32_t flags, bool unused);
    virtual ~PlayerSavegame();
    PlayerSavegame(const PlayerSavegame&) = delete;
    PlayerSavegame& operator=(const PlayerSavegame&) = delete;

    // ---- Slots (PlayerSavegame_slots.cpp) ----

    /// The slot file names of the save folder; sorted: newest first.
    static std::vector<std::string> SG_GetSavegameList(bool sorted);
    /// The number after "tr2_" as atoi reads it.
    static std::int32_t SG_GetSlotFromFilename(const std::string& fileName);
    /// The lowest slot number of which the save folder holds no file at all (slot file, its
    /// ".bak", checkpoints, level saves).
    static std::int32_t SG_GetNextFreeSlot();
    /// The slot file or its ".bak" exists.
    static bool SG_Exists(std::uint32_t slot);
    /// Deletes every file of the slot: slot file, checkpoints, level saves and level
    /// checkpoints, each with its ".bak"; true when the slot existed.
    static bool SG_Delete(std::uint32_t slot);
    /// Deletes the slot's single-play or online checkpoint and its ".bak"; true when either went.
    static bool SG_DeleteCheckpoint(std::uint32_t slot, bool multi);
    /// The slot a game started without one continues: the newest slot file's, else a new slot.
    static std::int32_t SG_GetFirstSavegameSlot();
    /// The name stored in slot (valid until the next call), null when the slot does not exist.
    static const char* SG_GetPlayerName(std::uint32_t slot);
    static std::string SlotFileName(std::uint32_t slot);
    static std::string CheckpointFileName(std::uint32_t slot, bool multi);
    /// An online game runs.
    static bool IsOnlineGame();
    /// Online, and the local player does not host or took over after a change of host.
    static bool IsGuestMode();

    // ---- Loading and saving (PlayerSavegame.cpp) ----

    /// A new game takes the class s_newGameClass names (none when it names no row, logged).
    void SG_StartNewGame();

    void SG_Load(std::int32_t flags);
    void SG_LoadCheckpoint(std::int32_t flags);
    void SG_Save();
    void SG_SaveCheckpoint();
    /// Quest synchronisation, then the quest record in use steps its quests.
    void SG_Update(bool force);
    void SG_SetSaveDate();
    /// Seeds of difficulties 0, 1, 2 from the engine's real-time clock.
    void SG_GenerateSeeds();
    /// Makes the difficulty stored in the slot the difficulty being played (when a slot is
    /// played, never while slots are only listed).
    void SG_ApplySavedDifficulty() const;
    /// A section read from the file could not be taken whole, or neither the file nor its
    /// ".bak" is a whole save: the slot is not to be played, and nothing is saved over it.
    bool SG_IsDamaged() const { return m_damaged; }
    /// Reads every section of fileName (a plain name in the save folder, read as slot's file)
    /// with no character to load into: true when it is there (or, the file missing, its ".bak")
    /// and each section reads whole; false (each refusal logged once) otherwise, also when the
    /// file's framing is damaged and only its ".bak" would read.
    [[nodiscard]] static bool SG_IsWholeFile(std::uint32_t slot, const std::string& fileName);

    // ---- Progress data (PlayerSavegame_progress.cpp); -1 as difficulty is the one played ----

    void SG_SetFaerieState(std::int32_t id, std::int32_t state, std::int32_t difficulty);
    bool SG_IsFaerieUnlocked(std::int32_t id, std::int32_t difficulty) const;
    void SG_SetFaerieLevel(std::int32_t id, std::int32_t level, std::int32_t difficulty);
    std::int32_t SG_GetFaerieLevel(std::int32_t id, std::int32_t difficulty) const;
    /// The faerie count of the difficulty (5 once initialised, 0 before).
    std::int32_t SG_GetFaerieCount(std::int32_t difficulty) const;
    void SG_SetCurrentFaerie(std::uint32_t id, std::int32_t difficulty);
    std::uint32_t SG_GetCurrentFaerieId(std::int32_t difficulty) const;

    /// False, nothing changed, for an index outside the skills or without skills.
    [[nodiscard]] bool SG_SetSkillLevel(std::uint32_t index, std::int32_t level);
    /// -1 for an index outside the skills or without skills.
    std::int32_t SG_GetSkillLevel(std::uint32_t index) const;
    std::int32_t SG_GetSkillId(std::uint32_t index) const;
    /// False, nothing changed, for a negative slot or an index outside the skills (-1 empties).
    [[nodiscard]] bool SG_SetSkillInSlot(std::int32_t slot, std::int32_t index);
    std::int32_t SG_GetSkillInSlot(std::int32_t slot) const;
    std::int32_t SG_GetSkillSlot(std::int32_t index) const;
    bool SG_HasSkillSlots() const;
    void SG_TellSlots(SlotCallback callback, void* context) const;
    void SG_ReloadSkills();
    std::uint32_t SG_GetSkillCount() const { return static_cast<std::uint32_t>(m_skills.size()); }

    void SG_SetLevelState(std::int32_t row, std::int32_t state, std::int32_t difficulty);
    std::int32_t SG_GetLevelState(std::int32_t row, std::int32_t difficulty) const;
    void SG_SetMapLocState(std::int32_t row, std::int32_t state, std::int32_t difficulty);
    std::int32_t SG_GetMapLocState(std::int32_t row, std::int32_t difficulty) const;
    bool SG_IsMapLocLocked(std::int32_t row, std::int32_t difficulty) const;

    void SG_SetFastTravelIdUnlocked(const char* name, bool unlocked, std::int32_t difficulty);
    bool SG_GetFastTravelIdUnlocked(std::int32_t row, std::int32_t difficulty) const;
    void SG_UnlockAllFastTravels();

    /// The quest record in use: the online one while an online game runs.
    QuestSavegame& SG_GetQuestSG();
    const QuestSavegame& SG_GetQuestSG() const;
    /// Not online: done at once. Online host: packs the online record for the guests once.
    void SG_TryQuestSync();
    /// The host sends its packed online quest record to every member (nothing offline).
    void SendQuestSync() const;
    /// A guest takes the host's packed quests.
    void SG_UnpackQuestSync(StreamBuffer& stream);

    // ---- Fields (Part of the save's own data; the character reaches them by SG_ calls) ----

    void SG_SetSlot(std::uint32_t slot) { m_slot = slot; }
    std::uint32_t SG_GetSlot() const { return m_slot; }
    /// Sets the player and the owner of both quest records.
    void SG_SetPlayer(Character* player);
    Character* SG_GetPlayer() const { return m_player; }
    std::uint32_t GetLevelSeed(std::int32_t difficulty) const;
    /// The difficulty index (0 to 2) of difficulty (-1: the one played), -1 out of range.
    static std::int32_t Difficulty(std::int32_t difficulty);

    std::uint32_t m_slot = NO_SLOT;
    std::unique_ptr<Savegame> m_savegame;
    bool m_blocked = false;
    Character* m_player = nullptr;
    bool m_questSyncDone = false;
    std::string m_playerName;
    std::int32_t m_playerLevel = 0;
    std::int32_t m_playerClass = -1;
    std::int32_t m_saveDate = 0;
    std::int32_t m_difficultyUnlocked = 0;
    /// The difficulty stored in the slot (PDFL); the program-wide one follows it only when the
    /// slot is played.
    std::int32_t m_savedDifficulty = 0;
    std::array<std::int32_t, DIFFICULTY_COUNT> m_levelEntryPoint{};
    std::array<std::uint8_t, DIFFICULTY_COUNT> m_useSpawnPoint{};
    std::array<std::int32_t, DIFFICULTY_COUNT> m_levelId{};
    std::array<std::uint32_t, DIFFICULTY_COUNT> m_seeds{};
    /// Per difficulty; empty until initialised.
    std::array<std::vector<std::int32_t>, DIFFICULTY_COUNT> m_levelStates;
    std::array<std::vector<std::int32_t>, DIFFICULTY_COUNT> m_mapLocStates;
    std::vector<SkillRecord> m_skills;
    /// False until the class's skills were read (an empty class list still counts).
    bool m_hasSkills = false;
    std::vector<SkillSlotTable> m_skillSlots;
    std::array<std::vector<FaerieRecord>, DIFFICULTY_COUNT> m_faeries;
    std::array<std::int32_t, DIFFICULTY_COUNT> m_currentFaery{};
    QuestSavegame m_questsSingle;
    QuestSavegame m_questsOnline;
    /// 1: the quests section takes the single-play record; 2: the online record.
    std::int32_t m_savedQuestRecord = 1;
    std::array<std::uint64_t, DIFFICULTY_COUNT> m_fastTravels{};
    std::uint8_t m_propFlag = 0;
    /// A reader found a value out of range (logged once, naming the file and the field).
    bool m_damaged = false;

    /// The difficulty being played, one value for the whole program.
    inline static std::int32_t m_difficultyLevel = 0;
    /// What SG_GetPlayerName (slot) returns.
    inline static std::string s_playerNameTemp;
    /// The character-table row a new game takes as its class ("" keeps the default class). Set
    /// by the launch options.
    inline static std::string s_newGameClass;

    // ---- Helpers of the sections (PlayerSavegame_sections.cpp) ----

    /// Registers tag with the container, reading it when the cached file holds it.
    void LoadSection(const char* tag, bool withReader = true);
    /// Registers every host-owned section with its reader and, with keepFromFile, no writer.
    void _SetupSavedSections(bool keepFromFile, bool synced);
    /// Marks the save damaged after one log line naming the file and the field.
    void Refuse(const char* field);

    // Progress initialisation (load bit 2).
    void _InitLevelStates();
    void _InitSkills();
    void _InitFaeries();

private:
    /// The skill-slot table of the player's current skill set; null without one.
    SkillSlotTable* SlotTable();
    const SkillSlotTable* SlotTable() const;
    /// The faerie record of id at difficulty d, null (after the internal check) outside.
    FaerieRecord* Faerie(std::int32_t id, std::int32_t difficulty);
    const FaerieRecord* Faerie(std::int32_t id, std::int32_t difficulty) const;
    /// Runs the load steps of flags on the container's cache.
    void LoadSteps(std::int32_t flags);
    /// Guest mode: the online quest record kept in the player manager's stream.
    void LoadVolatileQuests(std::int32_t flags);
    void SaveVolatileQuests();
    /// Points the container at fileName and reads that file (or its ".bak").
    void Recache(const std::string& fileName);
};
