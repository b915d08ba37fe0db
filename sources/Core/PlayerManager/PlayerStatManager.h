#pragma once

#include <map>
#include <utility>

/// The per-player statistics; its one instance is Singleton<PlayerStatManager>::s_inst.
class PlayerStatManager
{
public:
    /// Clears the statistics.
    void Reset()
    {
        ++m_resetCount;
        m_stats.clear();
    }
    /// Counts one more of statistic stat for player.
    void IncrementStat(int player, int stat) { ++m_stats[{player, stat}]; }
    /// The count of statistic stat for player; 0 before the first.
    int GetStat(int player, int stat) const
    {
        const auto found = m_stats.find({player, stat});
        return found != m_stats.end() ? found->second : 0;
    }

    int m_resetCount = 0;

private:
    std::map<std::pair<int, int>, int> m_stats;
};
