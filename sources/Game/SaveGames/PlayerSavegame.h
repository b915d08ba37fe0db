#pragma once

#include "Game/Quests/QuestSavegame.h"

#include <array>
#include <cstdint>
#include <string>

class Character;

/// One player's save: class, level, difficulties, skill levels and slots, fairies. Until save
/// files arrive it lives in memory only (a character's save starts a new game) and its loads
/// and saves are counted. Main thread only.
class PlayerSavegame
{
public:
    /// Opens the save of slot; mode and flag are the save layer's.
    PlayerSavegame(std::int32_t slot, std::int32_t mode, bool flag);

    /// The stored level seed of a difficulty, 0 when none is stored.
    std::uint32_t GetLevelSeed(std::int32_t difficulty) const
    {
        return difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? m_levelSeeds[difficulty] : 0;
    }

    /// The slot of the first save file listed, -1 when there is none. Until save files arrive
    /// the list holds the first slot of a new game, 0.
    static std::int32_t SG_GetFirstSavegameSlot() { return 0; }

    // ---- Binding and sections ----

    /// Makes the save a new game of the class s_newGameClass names (none when it names no
    /// row, logged).
    void SG_StartNewGame();
    /// Binds the save and its quest records to its character (not owned; may be null).
    void SG_SetPlayer(Character* player)
    {
        m_player = player;
        m_questsSingle.SetOwner(player);
        m_questsOnline.SetOwner(player);
    }
    /// The quest record in use: the online one in an online game, else the single-play one.
    QuestSavegame& SG_GetQuests(bool onlineGame)
    {
        return onlineGame ? m_questsOnline : m_questsSingle;
    }
    Character* SG_GetPlayer() const { return m_player; }
    /// Reads a section (1 class, 2 body, 4 difficulty, 8 skills, 32 inventory); counted only.
    void SG_Load(std::int32_t section) { m_sectionsLoaded |= section; }
    /// Queues a save; counted only.
    void SG_Save() { ++m_saveCount; }
    void SG_SetSlot(std::int32_t slot) { m_slot = slot; }
    /// Marks the quests synchronised with the host.
    void SG_TryQuestSync() { m_questSynced = true; }

    // ---- Class, level, difficulty ----

    /// The class row, -1 while the save holds none.
    std::int32_t SG_GetPlayerClass() const { return m_playerClass; }
    void SG_SetPlayerClass(std::int32_t row) { m_playerClass = row; }
    std::int32_t SG_GetPlayerLevel() const { return m_playerLevel; }
    void SG_SetPlayerLevel(std::int32_t level) { m_playerLevel = level; }
    std::int32_t SG_GetGameDifficulty() const { return m_gameDifficulty; }
    void SG_SetGameDifficulty(std::int32_t difficulty) { m_gameDifficulty = difficulty; }
    /// The highest difficulty unlocked, 0 at the start.
    std::int32_t SG_GetGameDifficultyUnlocked() const { return m_difficultyUnlocked; }

    // ---- Skills ----

    /// Skill ids a save keeps; ids past it have no saved level.
    static constexpr std::int32_t SKILL_CAPACITY = 32;
    /// Skill slots of the skill bar.
    static constexpr std::int32_t SKILL_SLOTS = 3;
    /// Whether the save holds skill data (always, in memory).
    bool SG_GetSkills() const { return true; }
    /// The level of skill id; 0 for an id outside the save.
    std::int32_t SG_GetSkillLevel(std::int32_t id) const;
    /// False, nothing stored, for an id outside the save or a negative level.
    [[nodiscard]] bool SG_SetSkillLevel(std::int32_t id, std::int32_t level);
    /// The slot skill id occupies, -1 none (also for an id outside the save).
    std::int32_t SG_GetSkillSlot(std::int32_t id) const;
    /// The skill in slot 0 to 2, or -1.
    std::int32_t SG_GetSkillInSlot(std::int32_t slot) const;
    /// Puts skill id into slot (taking it from the skill there); -1 as id empties the slot.
    /// False, nothing changed, for a slot or id out of range.
    [[nodiscard]] bool SG_SetSkillInSlot(std::int32_t slot, std::int32_t id);
    /// Whether any skill sits in a slot.
    bool SG_HasSkillSlots() const;

    // ---- Fairies ----

    static constexpr std::int32_t FAERY_COUNT = 5;
    /// The fairies owned at difficulty (-1 the current one); 0 out of range.
    std::int32_t SG_GetFaerieCount(std::int32_t difficulty) const;
    void SG_SetFaerieCount(std::int32_t difficulty, std::int32_t count);
    /// The level and state of fairy at difficulty (-1 current); 0 out of range.
    std::int32_t SG_GetFaerieLevel(std::int32_t faery, std::int32_t difficulty) const;
    void SG_SetFaerieLevel(std::int32_t faery, std::int32_t level, std::int32_t difficulty);
    std::int32_t SG_GetFaerieState(std::int32_t faery, std::int32_t difficulty) const;
    void SG_SetFaerieState(std::int32_t faery, std::int32_t state, std::int32_t difficulty);
    std::uint32_t SG_GetCurrentFaerieId(std::int32_t difficulty) const;
    void SG_SetCurrentFaerie(std::uint32_t faery, std::int32_t difficulty);

    static constexpr std::int32_t DIFFICULTY_COUNT = 4;
    /// The difficulty the level seeds are read for.
    inline static std::int32_t m_difficultyLevel = 0;
    /// The character-table row a new save takes as its class ("" keeps none, so the character
    /// falls back to the default class). Set by the launch options.
    inline static std::string s_newGameClass;
    std::uint32_t m_levelSeeds[DIFFICULTY_COUNT] = {};
    /// Set once the save's quest state is synchronised (in single play at the first quest
    /// update); until then quests and object conditions wait.
    bool m_questSynced = false;
    /// The quests of single play and of online play, for the three difficulties.
    QuestSavegame m_questsSingle;
    QuestSavegame m_questsOnline;
    std::int32_t m_slot;
    std::int32_t m_sectionsLoaded = 0;
    std::int32_t m_saveCount = 0;
    std::int32_t m_difficultyUnlocked = 0;

private:
    struct SkillSave
    {
        std::int16_t level = 0;
        std::int8_t slot = -1;
    };
    struct FaerySave
    {
        std::int32_t level = 0;
        std::int32_t state = 0;
    };
    struct DifficultySave
    {
        std::int32_t faeryCount = 1;
        std::uint32_t currentFaery = 0;
        std::array<FaerySave, FAERY_COUNT> faeries{};
    };
    /// The record of difficulty (-1 current), null out of range.
    const DifficultySave* At(std::int32_t difficulty) const;
    DifficultySave* At(std::int32_t difficulty);
    /// A field of fairy at difficulty (-1 current); 0, or nothing written, out of range.
    std::int32_t GetFaeryField(std::int32_t faery, std::int32_t difficulty,
                               std::int32_t FaerySave::*field) const;
    void SetFaeryField(std::int32_t faery, std::int32_t difficulty, std::int32_t FaerySave::*field,
                       std::int32_t value);

    Character* m_player = nullptr;
    std::int32_t m_playerClass = -1;
    std::int32_t m_playerLevel = 1;
    std::int32_t m_gameDifficulty = 0;
    std::array<SkillSave, SKILL_CAPACITY> m_skills{};
    std::array<DifficultySave, DIFFICULTY_COUNT> m_difficulties{};
};
