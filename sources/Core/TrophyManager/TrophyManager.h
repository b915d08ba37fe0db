#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

/// The achievements; the single instance s_instance exists between CreateInstance and
/// DeleteInstance. With a file path set, the unlocked set is read from and written to the
/// achievements file there. Main thread.
class TrophyManager
{
public:
    /// A manager over the loaded trophy table, refusing with a log line each row the
    /// achievements file or Game Center cannot hold: rows from the file's 128 on, and rows whose
    /// name is longer than MAX_NAME_BYTES.
    TrophyManager();
    virtual ~TrophyManager() = default;

    /// Creates the single instance when there is none.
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
    /// Reads the achievements file and unlocks each achievement it holds (each is told to the
    /// social service again; no level is loaded then, so no message shows).
    void LoadTrophies();
    /// Reports every unlocked achievement to Game Center.
    void UnlockTrophiesGameCenter() { ++m_gameCenterReports; }

    /// Unlocks the achievement of a row of Arrays::TrophyTable once: the social service is told
    /// its service index, the HUD announces it while a level is loaded, and the file is
    /// written; negative rows do nothing.
    void UnlockTrophy(int row);
    /// Unlocks every achievement the manager knows, row by row (debug).
    void DBG_UnlockAllTrophies();
    /// Whether row has been handed to the unlock (it stays so for the life of the manager).
    [[nodiscard]] bool IsTrophyUnlocking(int row) const;
    /// Tells the social service the service index of every unlocked achievement again.
    void UnlockTrophiesTavlink() const;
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
    /// The longest trophy name Game Center's identifier buffer holds, in bytes.
    static constexpr std::size_t MAX_NAME_BYTES = 43;
    /// Rows refused at creation (their unlock does nothing).
    std::set<int> m_refused;

    /// The rows unlocked this run.
    std::set<int> m_unlocked;
    /// The rows handed to the unlock, in order.
    std::vector<int> m_pending;
    int m_gameCenterReports = 0;

    /// The single instance, or null; owned by CreateInstance and DeleteInstance.
    inline static TrophyManager* s_instance = nullptr;
    /// The social portal's report of an achievement's service index; empty while the game
    /// has no portal. Set by the portal's host for its lifetime.
    inline static std::function<void(int serviceIndex)> s_reportToService;

private:
    /// The unlock of a pending row: marks it, tells the service and the HUD, saves.
    void TrophyUnlockedCB(int row);
};
