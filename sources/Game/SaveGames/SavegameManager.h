#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class IStreamBase;
class Savegame;

namespace Structs
{
class GameOption;
}

/// The settings of the device: the named options of Arrays::GameOptionTable, the fourteen
/// tutorial flags and the language, read from and written to the flat file
/// "tr2_settings.savegame" of the save folder; also the save slot and difficulty the menus chose
/// (never stored), and the save files refused in this run. Owned by the application; main thread
/// only.
class SavegameManager
{
public:
    /// One option: its row (owned by the option table) and its current value.
    struct _GameOption
    {
        const Structs::GameOption* data = nullptr;
        std::int32_t value = 0;
    };

    /// The settings file's name in the save folder.
    static constexpr const char* FILE_NAME = "tr2_settings.savegame";
    static constexpr std::size_t TUTORIAL_FLAG_COUNT = 14;
    /// The longest option name the file may hold, terminator included.
    static constexpr std::uint32_t NAME_CAPACITY = 128;
#ifdef NDEBUG
    static constexpr bool DEBUG_OPTIONS_ALLOWED = false;
#else
    /// Whether this build lets the developer options (god mode, one-shot kill, all levels,
    /// level-up, gold) take effect.
    static constexpr bool DEBUG_OPTIONS_ALLOWED = true;
#endif

    /// No settings file, no options; with debugOptions false the developer options stay at
    /// their minimum whatever is loaded or set.
    explicit SavegameManager(bool debugOptions = DEBUG_OPTIONS_ALLOWED);
    virtual ~SavegameManager();
    SavegameManager(const SavegameManager&) = delete;
    SavegameManager& operator=(const SavegameManager&) = delete;

    /// Re-reads the settings file. With languageOnly, only the language and the orientation
    /// (m_askLanguage set when no language is known); otherwise every option at its default,
    /// then the file's values and tutorial flags, then the language is settled and applied.
    void loadSettings(bool languageOnly);
    /// Writes the whole file through a replacement that takes the name once complete, keeping
    /// the previous file as ".bak". Nothing before a load or while m_askLanguage is set;
    /// failures are logged.
    void saveSettings();
    /// Every option of the table at its default (none with languageOnly); all flags 1.
    void _initSettings(bool languageOnly);

    /// Section functions over the file's bytes; userData is the manager.
    static void __saveOptions(IStreamBase* stream, void* userData);
    static void __loadOptions(IStreamBase* stream, void* userData);
    static void __loadLanguageAndOrientation(IStreamBase* stream, void* userData);

    bool hasOption(const char* name) const;
    /// The value; -1 when there is no such option.
    std::int32_t getOption(const char* name) const;
    /// Stores value kept within the row's minimum and maximum (a developer option stays at its
    /// minimum where they are not allowed); a name that is no option is ignored.
    void setOption(const char* name, std::int32_t value);
    /// Switches an on/off option (kind 0) between its minimum and maximum; "LevelUp" levels the
    /// local player up and "GiveGold" gives it gold, either way. Nothing for other kinds.
    void toggleOption(const char* name);
    /// An on/off option at its maximum.
    bool isOptionToggled(const char* name) const;
    /// The text id of the current value's text; -1 without such an option.
    std::int32_t getOptionString(const char* name) const;
    /// Max - 1 for kind 2, else Max; -1 without such an option.
    std::int32_t getOptionMax(const char* name) const;
    /// Nonzero: automatic screen re-orientation is on.
    std::int32_t getAutoReorientation() const
    {
        return getOption("AutoOrientation") > 0 ? 1 : 0;
    }

    /// Applies language 0 to 7: the "Language" option, the localised item names of players,
    /// merchants and drops, the exit zones' prompts and the current text pack. Others are
    /// refused (logged).
    [[nodiscard]] bool setLanguage(std::int32_t language);
    /// The game language 0 to 7: the "Language" option (the device's when it holds -1), else
    /// the early-read language; 0 while none is known.
    std::int32_t getLanguage() const;

    /// Notes that the save file fileName was refused as damaged; true only the first time in
    /// this run, so a refusal is logged once however often the file is read again.
    [[nodiscard]] bool noteRefusedSave(const std::string& fileName);

    /// The file as read at the last load; null before.
    std::unique_ptr<Savegame> m_settingsFile;
    std::int32_t m_saveSlot = -1;
    std::int32_t m_difficulty = 0;
    std::map<std::string, _GameOption> m_options;
    /// A full load found the settings file.
    bool m_loaded = false;
    /// 1 while a tutorial has not been shown.
    std::array<std::uint8_t, TUTORIAL_FLAG_COUNT> m_tutorialFlags{};
    /// No language could be settled: the language menu asks, and nothing is saved meanwhile.
    bool m_askLanguage = false;
    /// The early-read language, or the device's; -1 none.
    std::int32_t m_language = -1;
    bool m_autoOrientation = false;

private:
    /// The value as the option's row and the build allow it.
    std::int32_t Allowed(const std::string& name, const _GameOption& option,
                         std::int32_t value) const;
    /// Reads up to N records, calling take(name, value) for each until it answers false.
    template <class Take>
    static void ReadRecords(IStreamBase* stream, Take take);

    bool m_debugOptions;
    /// The save files refused so far in this run.
    std::set<std::string> m_refusedSaves;
};
