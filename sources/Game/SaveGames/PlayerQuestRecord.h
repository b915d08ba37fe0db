#pragma once

#include <array>
#include <cstdint>

class Character;
class IStreamBase;

/// The quest record of one player for the three difficulties as the player save stores it: per
/// difficulty the quests' packed data, the current quest, the current primary quest and the act.
/// Until the quests themselves live here the record holds no quest rows, so its packed record of
/// a difficulty is a count of 0 and the three numbers. Main thread only.
class PlayerQuestRecord
{
public:
    static constexpr std::int32_t DIFFICULTY_COUNT = 3;

    /// Per difficulty: the numbers that travel with the quests.
    struct Progress
    {
        std::int32_t currentQuest = -1;
        std::int32_t currentPrimaryQuest = -1;
        std::int32_t act = 1;
        std::int32_t actAtLoad = 1;
        bool compiled = false;
    };

    /// Fills the quests of every difficulty anew (none are known yet).
    void InitQuests() {}
    /// Steps the quests of the played difficulty.
    void UpdateQuests(bool force) { CompileQuests(force); }
    void CompileQuests(bool force);
    /// Writes the packed record of difficulty (0 to 2).
    void PackQuests(std::int32_t difficulty, IStreamBase* stream) const;
    /// The packed records of difficulties 0, 1, 2.
    void SaveQuests(IStreamBase* stream) const;
    /// Reads one packed record; a count other than this record's quest count reads nothing more.
    void UnpackQuests(std::int32_t difficulty, IStreamBase* stream, bool fromNetwork);
    void LoadQuests(IStreamBase* stream);
    /// Copies other's progress (closedPrimaryOnly: only the story brought forward); false when
    /// nothing was copied.
    bool Synchronize(const PlayerQuestRecord& other, bool closedPrimaryOnly);
    /// The number of quests of difficulty (the quest rows known).
    std::int32_t GetNumQuests(std::int32_t difficulty) const;

    /// The progress of difficulty (0 to 2); null outside.
    Progress* At(std::int32_t difficulty);
    const Progress* At(std::int32_t difficulty) const;

    Character* m_owner = nullptr;
    std::array<Progress, DIFFICULTY_COUNT> m_progress{};
};
