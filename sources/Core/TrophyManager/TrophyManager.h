#pragma once

#include <set>
#include <string>

/// The achievements; the single instance s_instance exists between CreateInstance and
/// DeleteInstance. With a file path set, the unlocked set is read from and written to the
/// achievements file there. Main thread.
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
    void LoadTrophies();
    /// Reports every unlocked achievement to Game Center.
    void UnlockTrophiesGameCenter() { ++m_gameCenterReports; }

    /// Unlocks the achievement of a row of Arrays::TrophyTable once and writes the file;
    /// negative rows do nothing.
    void UnlockTrophy(int row);
    /// The same for the achievement row named name; an unknown name unlocks nothing.
    void UnlockTrophyNamed(const char* name);
    /// UnlockTrophyNamed on the single instance, when there is one.
    static void UnlockNamed(const char* name)
    {
        if (s_instance != nullptr)
        {
            s_instance->UnlockTrophyNamed(name);
        }
    }
    /// Writes the unlocked set to the file; false (logged) when that fails or no path is set.
    [[nodiscard]] bool SaveTrophies() const;

    /// The achievements file ("achievements.savegame" in the save folder); empty: none.
    std::string m_filePath;

    bool m_loaded = false;
    /// The rows unlocked this run.
    std::set<int> m_unlocked;
    int m_gameCenterReports = 0;

    /// The single instance, or null; owned by CreateInstance and DeleteInstance.
    inline static TrophyManager* s_instance = nullptr;
};
