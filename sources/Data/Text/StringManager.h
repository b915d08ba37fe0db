#pragma once

#include "Utils/IStreamBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ITextSheetList;
class VarArgs;

/// Every text the game shows: nine packs of 37 sheets (packs 0 to 7 the game languages, pack 8
/// the symbolic names), each sheet a numbered list of UTF-8 strings read from "text/" on first
/// use. Strings are addressed by string id (sheet << 16 | index) or by symbolic name. Also the
/// markup and formatting of texts for the flash text fields. Main thread only.
class StringManager
{
public:
    static constexpr std::uint32_t NUMBER_OF_LANGUAGES = 9;
    static constexpr std::uint32_t NUMBER_OF_SHEETS = 37;
    /// Shown for an index beyond its sheet, or any lookup in a sheet that could not be read.
    static constexpr const char* MISSING_STRING = "#!WTF!#";
    /// Shown for an empty string of a sheet.
    static constexpr const char* EMPTY_STRING = "#!SNL!#";

    /// Opens a resource path such as "text/english_menus.bin"; null when it cannot.
    using ResourceOpener = std::function<std::unique_ptr<IStreamBase>(const char* path)>;
    /// Fills buffer (size bytes) with a text; may leave it unterminated when the text is longer.
    using TextSource = std::function<void(char* buffer, std::int32_t size)>;

    /// No current pack, nothing loaded; the sheet list is the design data's language table,
    /// files open through the application's engine device and ^t and ^v read the application.
    StringManager();
    /// The same over another sheet list (not owned, must outlive the manager; null lists no
    /// sheet at all), without title and version sources.
    explicit StringManager(const ITextSheetList* sheetList);
    /// Unloads packs 0 to 8.
    virtual ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    /// The string id of index in sheet.
    static constexpr std::int32_t MakeStringId(std::int32_t sheet, std::int32_t index)
    {
        return sheet << 16 | index;
    }

    // ---- Packs and sheets ----

    /// Makes pack current (loads nothing). With unloadPrevious, answers false when pack is
    /// already current, else unloads the current pack first. True when the current pack changed;
    /// false for a pack above 8.
    bool switchPack(std::uint32_t pack, bool unloadPrevious);
    /// The current pack, -1 while none has been chosen.
    std::int32_t GetCurrentPack() const { return m_currentPack; }
    /// Loads one sheet (again, with reload); true when it is loaded afterwards. False for a pack
    /// or sheet out of range, a file that cannot be opened or a damaged file (a count or length
    /// past its bytes, bytes after the last string: refused with one line naming the file and
    /// the field); the sheet stays unloaded.
    bool preloadPackSheet(std::uint32_t pack, std::uint32_t sheet, bool reload);
    /// The path of the first damaged sheet refused, "" while none was: the game cannot show its
    /// texts and stops.
    const std::string& GetRefusedSheet() const { return m_refusedSheet; }
    /// Frees one loaded sheet; nothing for an unloaded one or one out of range.
    void unloadPackSheet(std::uint32_t pack, std::uint32_t sheet);
    /// Frees every loaded sheet of pack; ignores -1 and packs out of range.
    void unloadPack(std::uint32_t pack);

    // ---- Lookups ----

    /// The string, loading its sheet on demand; pack -1 means pack 0. MISSING_STRING for an
    /// index beyond the sheet, an unreadable sheet or any index out of range, EMPTY_STRING for
    /// an empty string; never null. Owned by the manager until the sheet is unloaded.
    const char* getStringIdx(std::int32_t sheet, std::int32_t index, std::uint32_t pack);
    /// The same in the current pack (pack 0 while none is current).
    const char* getStringIdx(std::int32_t sheet, std::int32_t index);
    /// The string of a string id in the current pack; null for a negative id.
    const char* getString(std::int32_t stringId);
    /// The current-language text of a symbolic name such as "MENU_PLAY"; null when no sheet
    /// holds it or symbol is null.
    const char* getStringFromSymbol(const char* symbol);
    /// The string count of a loaded sheet; 0 when not loaded or out of range. Loads nothing.
    std::int32_t getNumberOfStrings(std::int32_t sheet, std::uint32_t pack) const;
    /// The pack of the symbolic names.
    std::uint32_t getSymbolPack() const { return NUMBER_OF_LANGUAGES - 1; }

    /// text wrapped in the CJK font tag (between line breaks with lineBreaks) when it holds a
    /// byte above 223, else text unchanged. Null gives "".
    std::string formatForMulti(const char* text, bool lineBreaks) const;
    /// The cross-promotion page's language for a game language; 0 out of 0 to 7.
    static std::int32_t TranslateGameLangageToZNP(std::int32_t language);
    /// The social portal's language for a game language; 0 out of 0 to 7.
    static std::int32_t TranslateGameLanguageToTavlink(std::int32_t language);

    // ---- Markup and formatting ----

    /// Appends text with its colour, line and bar markup rewritten into font tags, then runs the
    /// punctuation pass over all of out. True when a colour, ^n, ^r or '|' was rewritten; a null
    /// or empty text answers false and leaves out alone.
    bool parseColors(std::string& out, const char* text);
    /// Appends format with its escapes evaluated from the arguments (int for ^d ^k ^p, double for
    /// ^f ^g ^h ^i ^m, const char* for ^s and ^$), then runs the punctuation pass over all of
    /// out. The caller passes one argument of the right type per escape that takes one. True
    /// when an escape or '|' was processed; a null or empty format answers false.
    bool parse(std::string& out, const char* format, ...);
    /// The same with the arguments taken in order from args; escapes past its end write
    /// nothing and ^$ is dropped. True when a '|' was processed.
    bool parseEx(std::string& out, const char* format, const VarArgs& args);

    // ---- Set-up ----

    /// Replaces the way sheet files are opened (tests, tools); an empty opener opens nothing.
    void SetResourceOpener(ResourceOpener opener) { m_opener = std::move(opener); }
    /// Where ^t gets the game title (a 32-byte buffer) and ^v the version (10 bytes); without
    /// one the escape writes nothing.
    void SetTitleSource(TextSource source) { m_titleSource = std::move(source); }
    void SetVersionSource(TextSource source) { m_versionSource = std::move(source); }

    // ---- Fields ----

    std::int32_t m_currentPack = -1;
    /// Per pack and sheet: null while not loaded, else count + 1 strings, the last null. Each
    /// string and each array is a CustomAlloc block owned by the manager.
    char** m_lists[NUMBER_OF_LANGUAGES][NUMBER_OF_SHEETS] = {};
    /// Per pack and sheet: the string count, 0 while not loaded.
    std::uint16_t m_list_count[NUMBER_OF_LANGUAGES][NUMBER_OF_SHEETS] = {};

private:
    class ArgSource;
    class VaListArgs;
    class VarArgsArgs;

    bool LoadSheet(std::uint32_t pack, std::uint32_t sheet);
    /// Logs the damaged sheet at path once (naming field) and keeps it as the refused sheet;
    /// false.
    bool RefuseSheet(std::uint32_t pack, std::uint32_t sheet, const std::string& path,
                     const char* field);
    /// Frees the first count strings of strings, then the array.
    static void FreeStrings(char** strings, std::uint32_t count);
    bool IsCjkPack() const;
    void ApplyPunctuation(std::string& text) const;
    bool ParseWith(std::string& out, const char* format, ArgSource& args);

    const ITextSheetList* m_sheetList;
    ResourceOpener m_opener;
    TextSource m_titleSource;
    TextSource m_versionSource;
    /// Sheets whose missing or damaged file has been logged, so that retries on every lookup
    /// stay quiet.
    bool m_missingReported[NUMBER_OF_LANGUAGES][NUMBER_OF_SHEETS] = {};
    std::string m_refusedSheet;
};
