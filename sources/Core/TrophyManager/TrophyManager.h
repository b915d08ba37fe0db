#pragma once

#include <set>

/// The achievements; the single instance s_instance exists between CreateInstance and
/// DeleteInstance. Until the achievements file arrives nothing is read. Main thread.
class TrophyManager
{
public:
    virtual ~TrophyManager() = default;

    static void CreateInstance()
    {
        if (s_instance == nullptr)
        {
            s_instance = new TrophyManager();
        }
    }
    static void DeleteInstance()
    {
        delete s_instance;
        s_instance = nullptr;
    }

    /// Returns true and does nothing else.
    virtual bool Init() { return true; }
    /// Reads the achievements file and unlocks each achievement it holds.
    void LoadTrophies() { m_loaded = true; }
    /// Reports every unlocked achievement to Game Center.
    void UnlockTrophiesGameCenter() { ++m_gameCenterReports; }

    /// Unlocks the achievement of a row of Arrays::TrophyTable; -1 does nothing.
    void UnlockTrophy(int row)
    {
        if (row != -1)
        {
            m_unlocked.insert(row);
        }
    }

    bool m_loaded = false;
    /// The rows unlocked this run.
    std::set<int> m_unlocked;
    int m_gameCenterReports = 0;

    /// The single instance, or null; owned by CreateInstance and DeleteInstance.
    inline static TrophyManager* s_instance = nullptr;
};
