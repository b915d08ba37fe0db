#pragma once

#include <string>

/// The kinds of per-player statistic shown in the end-of-game ranking.
enum EStatType
{
    PSTAT_KILLER = 0,
    PSTAT_STRIKER = 1,
    PSTAT_CONTROLLER = 2,
    PSTAT_DEFENDER = 3,
    PSTAT_LOOTER = 4,
    PSTAT_SUPPORT = 5,
    PSTAT_XP = 6,
    PSTAT_COUNT = 7,
};

/// Names and reads the per-player statistics; the values are the replicated statistic members
/// of each player record, so every device reads every player's. The raising operations are
/// called by combat, experience and loot but keep the values at 0. Its one instance is
/// Singleton<PlayerStatManager>::s_inst. Main thread.
class PlayerStatManager
{
public:
    static constexpr int MAX_PLAYERS = 4;

    virtual ~PlayerStatManager() = default;

    /// The ranking name of type; "" for a value outside the kinds.
    [[nodiscard]] static std::string GetStatStr(EStatType type);
    /// Statistic type of the player with internal id playerId (the manager's default record,
    /// whose values are 0, when no player has that id). A type of PSTAT_COUNT or more or an id
    /// of MAX_PLAYERS or more is a caller error: asserted, and 0 is returned.
    [[nodiscard]] int GetStatValue(EStatType type, int playerId) const;
    /// Keep the statistics as they are.
    void IncreaseStat(EStatType type, int playerId, int amount)
    {
        (void)type;
        (void)playerId;
        (void)amount;
    }
    void IncrementStat(EStatType type, int playerId)
    {
        (void)type;
        (void)playerId;
    }
    /// Called when a level loads and after every player manager update; nothing to do.
    void Reset() {}
    void Update() {}
};
