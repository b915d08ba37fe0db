#pragma once

#include "Game/Menus/CachedCharacter.h"
#include "Game/Menus/MenuBase.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>

/// The developer menu "menu_Debug": a screen whose one text field it keeps at hand. One object
/// for the program; main thread.
class MenuDebug : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_Debug";

    /// The singleton, registered and its field cached on the first call.
    static MenuDebug* GetInstance();
    /// Registers with the menu manager and caches "text" when the menu has a movie.
    void Init();
    /// The cached text field, or null.
    quire::character* GetTextField() const { return m_text.GetChar(); }

private:
    MenuDebug();
    CachedCharacter m_text;
};

/// The developer statistics overlay "menu_DebugHUD": while a level runs it writes the
/// statistics chosen among TOGGLE_COUNT toggles as lines into its field "text". The toggles are
/// kept in TOGGLE_FILE: a little-endian u32 count (TOGGLE_COUNT) and one byte per toggle. One
/// object for the program; main thread.
class MenuDebugHUD : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_DebugHUD";
    static constexpr std::size_t TOGGLE_COUNT = 22;
    static constexpr const char* TOGGLE_FILE = "DebugStats.savegame";
    /// The toggle names, in toggle order.
    static constexpr std::array<const char*, TOGGLE_COUNT> s_statsStrings = {
        "FPS",
        "Total Memory Usage",
        "Dump Memory Usage",
        "Tris",
        "DrawCalls",
        "SWFDrawCall",
        "SWFTris",
        "GameObjectStats",
        "RoomZoneStats",
        "Animated FX Stats",
        "World & Path Finding Stats",
        "Player's World & Path Finding Stats",
        "Player's Target & OOI",
        "Player's Inventory",
        "Cameras",
        "Lua Calls",
        "TargetSearch",
        "Ferrix",
        "MP Arena",
        "Online",
        "Threat",
        "PlayStation Move"};
    /// The toggles by name.
    enum Toggle : std::size_t
    {
        FPS,
        TOTAL_MEMORY,
        DUMP_MEMORY,
        TRIS,
        DRAW_CALLS,
        SWF_DRAW_CALLS,
        SWF_TRIS,
        GAME_OBJECTS,
        ROOM_ZONES,
        ANIMATED_FX,
        WORLD_PATH_FINDING,
        PLAYER_PATH_FINDING,
        PLAYER_TARGET,
        PLAYER_INVENTORY,
        CAMERAS,
        LUA_CALLS,
        TARGET_SEARCH,
        FERRIX,
        MP_ARENA,
        ONLINE,
        THREAT,
        PLAYSTATION_MOVE
    };

    /// The singleton, built and initialised on the first call.
    static MenuDebugHUD* GetInstance();
    ~MenuDebugHUD() override;

    /// Registers with the menu manager; with a movie, caches its clips and loads the toggles.
    void Init();
    /// Reads the toggle file. A missing file changes nothing silently; a short file or a count
    /// other than TOGGLE_COUNT changes nothing and logs once. False when nothing was read.
    [[nodiscard]] bool LoadFromFile();
    /// Writes the toggle file; false (logged) when it cannot be written whole.
    [[nodiscard]] bool SaveToFile() const;
    /// Shows text in the field "text"; null hides the field. Nothing without a movie or field.
    void SetText(const char* text);
    using MenuBase::Update;
    /// Writes the chosen statistics of the running level (once it has loaded) into the field
    /// and shows the overlay while any of its clips is visible.
    void Update() override;

    bool GetToggle(std::size_t toggle) const { return toggle < TOGGLE_COUNT && m_toggles[toggle]; }
    void SetToggle(std::size_t toggle, bool on)
    {
        if (toggle < TOGGLE_COUNT)
        {
            m_toggles[toggle] = on;
        }
    }
    /// The per-frame counters other parts fill ("TargetList::Search" and the like); the level
    /// clears them at the start of each of its updates.
    std::map<std::string, int>& GetCounters() { return m_counters; }
    /// The text the last Update built.
    const std::string& GetStatsText() const { return m_statsText; }

private:
    MenuDebugHUD();
    /// Appends the lines of every toggle that is on, in the overlay's order.
    void AppendStats(std::string& out);

    std::map<std::string, int> m_counters;
    std::array<bool, TOGGLE_COUNT> m_toggles{};
    CachedCharacter m_text;
    CachedCharacter m_timesLoadedText;
    CachedCharacter m_timesLoaded;
    CachedCharacter m_freshness;
    CachedCharacter m_freshnessFail;
    std::string m_statsText;
};
