// The text packs: every sheet is read whole on its first lookup into separately allocated
// strings, rewritten once by parseColors when it carries markup. Lookups never index with an
// out-of-range pack, sheet or string: such calls are reported as internal checks and answered
// with the missing-text marker, so that bad ids from data or callers show as text on screen.
#include "Data/Text/StringManager.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataResource.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/StreamReader.h"
#include "Utils/Utf8Text.h"
#include "Utils/memory/CustomAlloc.h"

#include "ferrix/os/Printer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{

constexpr const char* TEXT_FOLDER = "text/";
/// The first byte above this leads a three- or four-byte UTF-8 sequence, as CJK characters use.
constexpr unsigned char LAST_TWO_BYTE_LEAD = 223;
constexpr const char* CJK_FONT_FORMAT = "%s<font face='wqy-zenhei'>%s</font>%s";

/// The design data's sheet list, shared by every manager that is not given another: it holds
/// no state of its own.
const DesignDataSheetList s_designDataSheets;

/// A NUL-terminated copy of length bytes of text in a CustomAlloc block.
char* CopyString(const char* text, std::size_t length)
{
    auto* copy = static_cast<char*>(CustomAlloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

StringManager::StringManager() : StringManager(&s_designDataSheets)
{
    m_titleSource = [](char* buffer, std::int32_t size)
    { Singleton<Application>::s_inst.GetTitleString(buffer, size); };
    // The version shown to the player is the first line of the version file.
    m_versionSource = [](char* buffer, std::int32_t size)
    { Singleton<Application>::s_inst.GetVersionString(buffer, size, true); };
}

StringManager::StringManager(const ITextSheetList* sheetList)
    : m_sheetList(sheetList), m_opener(&OpenPyDataResource)
{
}

StringManager::~StringManager()
{
    for (std::uint32_t pack = 0; pack < NUMBER_OF_LANGUAGES; ++pack)
    {
        unloadPack(pack);
    }
}

// ---- Packs and sheets ----

bool StringManager::switchPack(std::uint32_t pack, bool unloadPrevious)
{
    if (pack >= NUMBER_OF_LANGUAGES)
    {
        ReportAssertFailure("packId < NUMBER_OF_LANGUAGES", __FILE__, __LINE__);
        return false;
    }
    const auto newPack = static_cast<std::int32_t>(pack);
    if (unloadPrevious)
    {
        if (newPack == m_currentPack)
        {
            return false;
        }
        if (m_currentPack >= 0)
        {
            unloadPack(static_cast<std::uint32_t>(m_currentPack));
        }
    }
    if (newPack == m_currentPack)
    {
        return false;
    }
    m_currentPack = newPack;
    return true;
}

bool StringManager::preloadPackSheet(std::uint32_t pack, std::uint32_t sheet, bool reload)
{
    if (pack >= NUMBER_OF_LANGUAGES)
    {
        ReportAssertFailure("packId < NUMBER_OF_LANGUAGES", __FILE__, __LINE__);
        return false;
    }
    if (sheet >= NUMBER_OF_SHEETS)
    {
        ReportAssertFailure("sheetId < NUMBER_OF_SHEETS", __FILE__, __LINE__);
        return false;
    }
    if (m_lists[pack][sheet] != nullptr)
    {
        if (!reload)
        {
            return true;
        }
        unloadPackSheet(pack, sheet);
    }
    return LoadSheet(pack, sheet);
}

bool StringManager::RefuseSheet(std::uint32_t pack, std::uint32_t sheet, const std::string& path,
                                const char* field)
{
    if (!m_missingReported[pack][sheet])
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "[StringManager] : text sheet \"%s\" refused: %s", path.c_str(),
                                  field);
        m_missingReported[pack][sheet] = true;
    }
    if (m_refusedSheet.empty())
    {
        m_refusedSheet = path;
    }
    return false;
}

void StringManager::FreeStrings(char** strings, std::uint32_t count)
{
    for (std::uint32_t index = 0; index < count; ++index)
    {
        CustomFree(strings[index]);
    }
    CustomFree(strings);
}

bool StringManager::LoadSheet(std::uint32_t pack, std::uint32_t sheet)
{
    const char* fileName =
        m_sheetList != nullptr ? m_sheetList->GetSheetFileName(pack, sheet) : nullptr;
    const std::string path = std::string(TEXT_FOLDER) + (fileName != nullptr ? fileName : "");
    std::unique_ptr<IStreamBase> stream =
        fileName != nullptr && m_opener ? m_opener(path.c_str()) : nullptr;
    if (stream == nullptr)
    {
        if (!m_missingReported[pack][sheet])
        {
            if (fileName == nullptr)
            {
                ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                          "[StringManager] : no text file for pack %u, sheet %u",
                                          pack, sheet);
            }
            else
            {
                ferrix::os::Printer::logf(
                    ferrix::ELL_ERROR, "[StringManager] : ERROR LOADING \"%s\" (pack %u, sheet %u)",
                    path.c_str(), pack, sheet);
            }
            m_missingReported[pack][sheet] = true;
        }
        return false;
    }

    // A string is at least its two length bytes: a count past what is left is refused before
    // anything is allocated.
    std::uint16_t count = 0;
    if (!StreamReader::read(stream.get(), count) ||
        count > (stream->size() - stream->tell()) / sizeof(std::uint16_t))
    {
        return RefuseSheet(pack, sheet, path, "string count");
    }
    auto** strings = static_cast<char**>(CustomAlloc((count + 1u) * sizeof(char*)));
    std::string rewritten;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        std::uint16_t length = 0;
        if (!StreamReader::read(stream.get(), length) || length > stream->size() - stream->tell())
        {
            FreeStrings(strings, index);
            return RefuseSheet(pack, sheet, path, "string length");
        }
        char* text = static_cast<char*>(CustomAlloc(length + 1u));
        std::memset(text, 0, length + 1u);
        if (length > 0 && !StreamReader::readStringEx(stream.get(), text, length))
        {
            CustomFree(text);
            FreeStrings(strings, index);
            return RefuseSheet(pack, sheet, path, "string length");
        }
        if (!IsWellFormedUtf8(text, length))
        {
            CustomFree(text);
            FreeStrings(strings, index);
            const std::string field = "string " + std::to_string(index) + " is not UTF-8";
            return RefuseSheet(pack, sheet, path, field.c_str());
        }
        if (std::strpbrk(text, "^|") != nullptr)
        {
            rewritten.clear();
            if (parseColors(rewritten, text))
            {
                CustomFree(text);
                text = CopyString(rewritten.data(), rewritten.size());
            }
        }
        strings[index] = text;
    }
    // Bytes after the last string are not read: the sheet holds what its count says.
    if (stream->tell() != stream->size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "[StringManager] : text sheet \"%s\": %u bytes after the last "
                                  "string not read",
                                  path.c_str(),
                                  static_cast<unsigned>(stream->size() - stream->tell()));
    }
    strings[count] = nullptr;
    m_lists[pack][sheet] = strings;
    m_list_count[pack][sheet] = count;
    m_missingReported[pack][sheet] = false;
    return true;
}

void StringManager::unloadPackSheet(std::uint32_t pack, std::uint32_t sheet)
{
    if (pack >= NUMBER_OF_LANGUAGES || sheet >= NUMBER_OF_SHEETS)
    {
        ReportAssertFailure("packIdx < NUMBER_OF_LANGUAGES", __FILE__, __LINE__);
        return;
    }
    char** strings = m_lists[pack][sheet];
    if (strings == nullptr)
    {
        return;
    }
    FreeStrings(strings, m_list_count[pack][sheet]);
    m_lists[pack][sheet] = nullptr;
    m_list_count[pack][sheet] = 0;
}

void StringManager::unloadPack(std::uint32_t pack)
{
    if (pack == static_cast<std::uint32_t>(-1))
    {
        return;
    }
    if (pack >= NUMBER_OF_LANGUAGES)
    {
        ReportAssertFailure("packId == (size_t)-1 || packId < NUMBER_OF_LANGUAGES", __FILE__,
                            __LINE__);
        return;
    }
    for (std::uint32_t sheet = 0; sheet < NUMBER_OF_SHEETS; ++sheet)
    {
        unloadPackSheet(pack, sheet);
    }
}

// ---- Lookups ----

const char* StringManager::getStringIdx(std::int32_t sheet, std::int32_t index, std::uint32_t pack)
{
    if (pack == static_cast<std::uint32_t>(-1))
    {
        pack = 0;
    }
    // Out-of-range indices are caller errors: reported, and answered with the marker so that
    // they never reach the tables.
    if (pack >= NUMBER_OF_LANGUAGES)
    {
        ReportAssertFailure("packIdx < NUMBER_OF_LANGUAGES", __FILE__, __LINE__);
        return MISSING_STRING;
    }
    if (sheet < 0)
    {
        ReportAssertFailure("sheetIdx >= 0", __FILE__, __LINE__);
        return MISSING_STRING;
    }
    if (sheet >= static_cast<std::int32_t>(NUMBER_OF_SHEETS))
    {
        ReportAssertFailure("sheetIdx < NUMBER_OF_SHEETS", __FILE__, __LINE__);
        return MISSING_STRING;
    }
    const auto sheetIdx = static_cast<std::uint32_t>(sheet);
    if (m_lists[pack][sheetIdx] == nullptr)
    {
        (void)preloadPackSheet(pack, sheetIdx, false);
    }
    if (m_lists[pack][sheetIdx] == nullptr)
    {
        ReportAssertFailure("m_lists[packIdx][sheetIdx]", __FILE__, __LINE__);
        return MISSING_STRING;
    }
    const std::int32_t count = m_list_count[pack][sheetIdx];
    if (count == 0)
    {
        ReportAssertFailure("m_list_count[packIdx][sheetIdx]", __FILE__, __LINE__);
    }
    if (index < 0 || index >= count)
    {
        ReportAssertFailure("stringIdx < m_list_count[packIdx][sheetIdx]", __FILE__, __LINE__);
        return MISSING_STRING;
    }
    const char* text = m_lists[pack][sheetIdx][index];
    if (text == nullptr || text[0] == '\0')
    {
        return EMPTY_STRING;
    }
    return text;
}

const char* StringManager::getStringIdx(std::int32_t sheet, std::int32_t index)
{
    return getStringIdx(sheet, index, static_cast<std::uint32_t>(m_currentPack));
}

const char* StringManager::getString(std::int32_t stringId)
{
    if (stringId < 0)
    {
        return nullptr;
    }
    return getStringIdx(stringId >> 16, stringId & 0xFFFF);
}

const char* StringManager::getStringFromSymbol(const char* symbol)
{
    if (symbol == nullptr)
    {
        return nullptr;
    }
    const char* underscore = std::strchr(symbol, '_');
    const std::size_t prefixLength =
        underscore != nullptr ? static_cast<std::size_t>(underscore - symbol) : std::strlen(symbol);
    const std::uint32_t namePack =
        m_currentPack >= 0 ? static_cast<std::uint32_t>(m_currentPack) : 0;
    const std::uint32_t symbolPack = getSymbolPack();
    for (std::uint32_t sheet = 0; sheet < NUMBER_OF_SHEETS; ++sheet)
    {
        const char* sheetName =
            m_sheetList != nullptr ? m_sheetList->GetSheetName(namePack, sheet) : nullptr;
        if (sheetName == nullptr || strncasecmp(symbol, sheetName, prefixLength) != 0)
        {
            continue;
        }
        if (!preloadPackSheet(symbolPack, sheet, false))
        {
            continue;
        }
        char* const* names = m_lists[symbolPack][sheet];
        for (std::uint32_t index = 0; index < m_list_count[symbolPack][sheet]; ++index)
        {
            if (strcasecmp(symbol, names[index]) == 0)
            {
                return getStringIdx(static_cast<std::int32_t>(sheet),
                                    static_cast<std::int32_t>(index));
            }
        }
    }
    return nullptr;
}

std::int32_t StringManager::getNumberOfStrings(std::int32_t sheet, std::uint32_t pack) const
{
    if (pack >= NUMBER_OF_LANGUAGES || sheet < 0 ||
        sheet >= static_cast<std::int32_t>(NUMBER_OF_SHEETS))
    {
        return 0;
    }
    return m_list_count[pack][sheet];
}

std::string StringManager::formatForMulti(const char* text, bool lineBreaks) const
{
    if (text == nullptr)
    {
        return std::string();
    }
    bool hasWideCharacters = false;
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (static_cast<unsigned char>(*p) > LAST_TWO_BYTE_LEAD)
        {
            hasWideCharacters = true;
            break;
        }
    }
    if (!hasWideCharacters)
    {
        return text;
    }
    const char* lineBreak = lineBreaks ? "\n" : "";
    // Sized to the text, so that names of any length fit.
    const int length = std::snprintf(nullptr, 0, CJK_FONT_FORMAT, lineBreak, text, lineBreak);
    if (length < 0)
    {
        return text;
    }
    std::string wrapped(static_cast<std::size_t>(length), '\0');
    std::snprintf(wrapped.data(), wrapped.size() + 1, CJK_FONT_FORMAT, lineBreak, text, lineBreak);
    return wrapped;
}

std::int32_t StringManager::TranslateGameLangageToZNP(std::int32_t language)
{
    // English, French, German, Italian, Japanese, Korean, Simplified Chinese, Spanish.
    constexpr std::int32_t ZNP_LANGUAGES[] = {0, 1, 2, 3, 5, 0, 0, 4};
    if (language < 0 || language > 7)
    {
        return 0;
    }
    return ZNP_LANGUAGES[language];
}

std::int32_t StringManager::TranslateGameLanguageToTavlink(std::int32_t language)
{
    constexpr std::int32_t TAVLINK_LANGUAGES[] = {0, 1, 2, 3, 5, 6, 7, 4};
    if (language < 0 || language > 7)
    {
        return 0;
    }
    return TAVLINK_LANGUAGES[language];
}
