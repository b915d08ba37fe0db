#pragma once

#include <cstdint>
#include <map>
#include <string>

/// The saved settings and options. Until the settings file arrives nothing is read or written:
/// the language comes from the device and the options hold what the game sets. Main thread.
class SavegameManager
{
public:
    virtual ~SavegameManager() = default;

    /// With languageOnly, the language and the orientation records only: a language still
    /// unknown after the device language was tried sets the no-language flag. Without, every
    /// option of Arrays::GameOptionTable at its default, then the whole file; no file changes
    /// neither flag.
    void loadSettings(bool languageOnly);
    /// Writes the settings file.
    void saveSettings() { ++m_saveCount; }

    /// The game language 0 to 7: the "Language" option when present (the device language when
    /// it holds -1), else the language field; 0 while none is known.
    std::int32_t getLanguage() const;
    /// True when the option exists.
    bool hasOption(const char* name) const;
    /// The option's value; 0 when it does not exist.
    std::int32_t getOption(const char* name) const;
    /// True when the option exists and is not 0.
    bool isOptionToggled(const char* name) const { return getOption(name) != 0; }
    /// Nonzero: automatic screen re-orientation is on.
    std::int32_t getAutoReorientation() const { return getOption("AutoOrientation"); }
    /// Makes language (0 to 7) the game language (the "Language" option); false and no change
    /// outside that range.
    [[nodiscard]] bool setLanguage(std::int32_t language);
    /// Sets or adds an option.
    void setOption(const char* name, std::int32_t value);

    /// True once a full load has read the settings file.
    bool m_loaded = false;
    /// No language is saved and the device language is not one of the game's.
    bool m_noLanguage = false;
    /// The saved language, -1 none.
    std::int32_t m_language = -1;
    std::int32_t m_difficulty = 0;
    /// saveSettings calls so far.
    std::int32_t m_saveCount = 0;

private:
    std::map<std::string, std::int32_t> m_options;
};
