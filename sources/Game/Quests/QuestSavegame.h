#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Character;
class IStreamBase;
class Quest;

/// A player's quests for the three difficulties: one Quest per row of Arrays::v2Quests and per
/// difficulty, with the current quest, current primary quest and act of each difficulty. It
/// builds, compiles, steps, packs, unpacks and copies them. Owned by the player's save; main
/// thread only.
///
/// Packed record of one difficulty, little-endian, no header: count (u32, the quest rows), per
/// quest its row (u32) and saved data (state u32, acceptance, end and list objectives: 1 byte
/// complete, plus a u32 count for counting kinds), then current quest, current primary quest
/// and act (s32 each). The quest section of a save is the records of difficulties 0, 1, 2.
class QuestSavegame
{
public:
    static constexpr int DIFFICULTY_COUNT = 3;
    using Predicate = std::function<bool(const Quest*)>;

    QuestSavegame();
    virtual ~QuestSavegame();
    QuestSavegame(const QuestSavegame&) = delete;
    QuestSavegame& operator=(const QuestSavegame&) = delete;

    /// Per difficulty: one quest per quest row, built and reinitialised; a difficulty that
    /// already has its quests only reinitialises them.
    void InitQuests();
    /// Compiles the quests of the owner's difficulty, once per level unless forced.
    void CompileQuests(bool force);
    /// CompileQuests, then one Update of every quest of the owner's difficulty, in row order.
    void UpdateQuests(bool force);
    /// The quest of row at difficulty (-1 the owner's); null (internal check) outside. With
    /// compile the difficulty's quests are compiled first when they are not.
    Quest* SG_GetQuestByID(int row, int difficulty, bool compile);
    /// The first quest whose row name is name (exact); null when none.
    Quest* SG_GetQuestByName(const char* name, int difficulty);
    /// The first quest at or after start (0 when negative) that predicate accepts; null when none.
    Quest* SG_GetNextQuest(const Predicate& predicate, int start, int difficulty) const;
    /// The n-th quest (from 0) that predicate accepts; null when there are fewer.
    Quest* SG_GetQuestByID(const Predicate& predicate, int n, int difficulty) const;
    int SG_GetNumQuests(const Predicate& predicate, int difficulty) const;
    /// The current quest: the stored one while Active, else the first Active primary quest
    /// (stored), else the stored value unchanged. -1 for none.
    int SG_GetCurrentQuest(int difficulty);
    int SG_GetCurrentPrimaryQuest(int difficulty) const;
    void SG_SetCurrentQuest(int row, int difficulty);
    void SG_SetCurrentPrimaryQuest(int row, int difficulty);
    /// The act only grows.
    void SG_SetCurrentAct(int act, int difficulty);
    int GetAct(int difficulty) const;
    int GetActAtLoad(int difficulty) const;
    bool IsCompiled(int difficulty) const;

    /// Writes the packed record of difficulty.
    void PackQuests(int difficulty, IStreamBase* stream) const;
    /// The three records, difficulties 0, 1, 2.
    void SaveQuests(IStreamBase* stream) const;
    /// Reads one row (u32) and that quest's saved data; the first argument is not used. An
    /// unknown row reads nothing more (internal check).
    void UnpackQuest(int, int difficulty, IStreamBase* stream, bool flag);
    /// Reads one packed record at the stream's position. The record is checked whole first
    /// (count, rows in order, states, flags, current quests, length); a record that fails
    /// changes nothing, leaves the stream where it was and answers false (logged once).
    [[nodiscard]] bool UnpackQuests(int difficulty, IStreamBase* stream, bool flag);
    /// The three records; stops at the first refused one (the later difficulties keep their
    /// values, since a refused record's length is unknown). False, not logged (the caller names
    /// the file), when one was refused.
    [[nodiscard]] bool LoadQuests(IStreamBase* stream);
    /// Whether bytes hold exactly one valid packed record of difficulty.
    bool IsValidPackedRecord(int difficulty, const std::uint8_t* bytes, std::uint32_t size) const;
    /// A host's quest synchronisation: one packed record of difficulty. Refused (false, logged,
    /// nothing changed) unless it comes from the host and is a valid record of exactly size
    /// bytes; then the quests are reinitialised, unpacked and compiled again.
    [[nodiscard]] bool UnpackQuestSync(int difficulty, const std::uint8_t* bytes,
                                       std::uint32_t size, bool fromHost);
    /// Copies other's progress (full copy, or only closed primary quests); false when either
    /// record has no owner or the closed-primary copy does not apply.
    bool Synchronize(const QuestSavegame& other, bool closedPrimaryOnly);

    void SetOwner(Character* owner);
    Character* GetOwner() const { return m_owner; }
    /// The quests of difficulty; empty outside 0 to 2.
    const std::vector<std::unique_ptr<Quest>>& GetQuests(int difficulty) const;

private:
    /// UnpackQuests of a resolved difficulty without its log line.
    [[nodiscard]] bool ReadPackedQuests(int resolved, IStreamBase* stream, bool flag);
    /// difficulty, or the owner's for -1; -1 when outside 0 to 2.
    int Resolve(int difficulty) const;
    /// The packed record's length for the current quest table.
    std::uint32_t PackedSize(int difficulty) const;

    std::array<std::vector<std::unique_ptr<Quest>>, DIFFICULTY_COUNT> m_quests;
    std::array<bool, DIFFICULTY_COUNT> m_compiled{};
    std::array<int, DIFFICULTY_COUNT> m_currentQuest{};
    std::array<int, DIFFICULTY_COUNT> m_currentPrimaryQuest{};
    std::array<int, DIFFICULTY_COUNT> m_act{};
    std::array<int, DIFFICULTY_COUNT> m_actAtLoad{};
    Character* m_owner = nullptr;
};
