#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The flash player's file callbacks and font mapping (declared in quire/fileHooks.h) are defined
// with this: every file the player opens by name is read whole from the data bundle into memory,
// and movie font names map to font files of the bundle.

/// The bundle folder the flash player's files are read from. Names are taken relative to it;
/// a name resolving outside it (through "..", an absolute path or a link) is refused. Until a
/// folder is set every open is refused. Main thread only.
class MenuFileSystem
{
public:
    /// Sets the bundle folder; false (and a log line) when it is not an existing folder.
    [[nodiscard]] static bool SetRoot(const std::string& folder);

    /// The resolved bundle folder, empty while none is set.
    static const std::string& GetRoot();

    /// The resolved path of name inside the bundle, or empty (with a log line) when it escapes
    /// the bundle or does not exist.
    static std::string Resolve(const char* name);
    /// As Resolve, but silent: empty when name escapes the bundle or does not exist.
    static std::string Locate(const char* name);

    /// Where the font mapping reads the game language (0 English ... 4 Japanese, 5 Korean,
    /// 6 simplified Chinese, 7 Spanish); an empty source reads 0.
    static void SetLanguageSource(std::function<std::int32_t()> source);
    /// The current language through the source.
    static std::int32_t GetLanguage();

private:
    static std::string s_root;
    static std::function<std::int32_t()> s_language;
};
