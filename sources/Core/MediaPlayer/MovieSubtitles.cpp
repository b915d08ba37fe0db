#include "Core/MediaPlayer/MovieSubtitles.h"

#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Utils/IStreamBase.h"
#include "Utils/memory/CustomAlloc.h"

#include "ferrix/os/Printer.h"
#include "platform/FrameClock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

std::deque<SubtitleEntry*> g_SubtitlesQueue;
SubtitleEntry* g_CurrentSubtitle = nullptr;
char g_skip[SKIP_TEXT_SIZE] = {};

namespace
{

/// Longest line read at once; longer lines come in pieces of this size.
constexpr int LINE_SIZE = 256;
/// The most characters an entry's text holds, so that it always stays terminated.
constexpr std::size_t MAX_TEXT_LENGTH = 254;
/// The most bytes of a subtitle file read; a longer file is cut there.
constexpr std::uint32_t MAX_FILE_BYTES = 1024 * 1024;

struct SubtitleLanguage
{
    const char* file;
    const char* skip;
};

/// By game language 0 to 7; every other language uses the first row.
constexpr SubtitleLanguage LANGUAGES[] = {
    {"CR_TRAILER_SUB-English.srt", "skip"},      {"CR_TRAILER_SUB-French.srt", "Passer"},
    {"CR_TRAILER_SUB-German.srt", "Übersp"},     {"CR_TRAILER_SUB-Itallian.srt", "Salta"},
    {"CR_TRAILER_SUB-Japanese.srt", "スキップ"}, {"CR_TRAILER_SUB-Korean.srt", "건너뛰기"},
    {"CR_TRAILER_SUB-Chinese.srt", "跳过"},      {"CR_TRAILER_SUB-Spanish.srt", "Omitir"},
};

void FreeEntry(SubtitleEntry* entry)
{
    if (entry == nullptr)
    {
        return;
    }
    CustomFree(entry->text);
    CustomFree(entry);
}

/// Reads a number of one or two digits within max; advances text past it.
bool ReadTimeField(const char*& text, int max, int& value)
{
    if (*text < '0' || *text > '9')
    {
        return false;
    }
    value = *text++ - '0';
    if (*text >= '0' && *text <= '9')
    {
        value = value * 10 + (*text++ - '0');
    }
    return value <= max;
}

/// Reads "H:M:S," and the milliseconds after the comma as minutes, seconds and milliseconds.
/// Leading blanks are skipped; missing milliseconds count as 0.
bool ReadTime(const char* text, std::int32_t& timeMs)
{
    while (*text == ' ' || *text == '\t')
    {
        ++text;
    }
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (!ReadTimeField(text, 23, hours) || *text++ != ':' || !ReadTimeField(text, 59, minutes) ||
        *text++ != ':' || !ReadTimeField(text, 61, seconds) || *text++ != ',')
    {
        return false;
    }
    std::int32_t milliseconds = 0;
    while (*text >= '0' && *text <= '9' && milliseconds < 100000)
    {
        milliseconds = milliseconds * 10 + (*text++ - '0');
    }
    timeMs = seconds * 1000 + minutes * 60000 + milliseconds;
    return true;
}

bool IsEmptyLine(const char* line)
{
    return std::strcmp(line, "\n") == 0 || std::strcmp(line, "\r\n") == 0;
}

/// The bytes of the bundle's file name, read through the game's file system (so that the
/// file-name map reaches it) and cut at MAX_FILE_BYTES; false when it cannot be opened.
bool ReadBundleFile(const char* name, std::string& bytes)
{
    const std::unique_ptr<IStreamBase> stream =
        FileSystemIPhone::OfApplication()->openFile(name, false, false);
    if (!stream)
    {
        return false;
    }
    std::uint32_t size = stream->size();
    if (size > MAX_FILE_BYTES)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "MovieSubtitles: %s: size %u bytes, only the first %u read", name,
                                  size, MAX_FILE_BYTES);
        size = MAX_FILE_BYTES;
    }
    bytes.resize(size);
    bytes.resize(stream->read(bytes.data(), size));
    return true;
}

}  // namespace

void GetSubtitleTimeInfo(const char* line, std::int32_t& start, std::int32_t& end)
{
    std::int32_t startMs = 0;
    if (line == nullptr || !ReadTime(line, startMs))
    {
        return;
    }
    start = startMs;
    const char* arrow = std::strchr(line, '>');
    std::int32_t endMs = 0;
    if (arrow == nullptr || arrow[1] == '\0' || !ReadTime(arrow + 2, endMs))
    {
        start = 0;
        return;
    }
    end = endMs;
}

void ClearSubtitles()
{
    for (SubtitleEntry* entry : g_SubtitlesQueue)
    {
        FreeEntry(entry);
    }
    g_SubtitlesQueue.clear();
    FreeEntry(g_CurrentSubtitle);
    g_CurrentSubtitle = nullptr;
}

void LoadSubtitles(std::int32_t language)
{
    ClearSubtitles();
    g_skip[0] = '\0';
    const SubtitleLanguage& choice =
        LANGUAGES[language >= 1 && language <= 7 ? static_cast<std::size_t>(language) : 0];
    std::string bytes;
    const bool found = ReadBundleFile(choice.file, bytes);
    std::snprintf(g_skip, sizeof(g_skip), "%s", choice.skip);
    if (!found)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "MovieSubtitles: no subtitle file %s",
                                  choice.file);
        return;
    }
    // The lines are read from the bytes in memory as from the file itself.
    std::FILE* file = bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "r");
    if (file == nullptr)
    {
        return;
    }

    char line[LINE_SIZE];
    for (;;)
    {
        std::int32_t start = 0;
        std::int32_t end = 0;
        bool timeLine = false;
        while (!timeLine && std::fgets(line, sizeof(line), file) != nullptr)
        {
            GetSubtitleTimeInfo(line, start, end);
            timeLine = start != 0 || end != 0;
        }
        if (!timeLine)
        {
            break;
        }
        auto* entry = static_cast<SubtitleEntry*>(CustomAlloc(sizeof(SubtitleEntry)));
        entry->start = start;
        entry->end = end;
        entry->text = static_cast<char*>(CustomAlloc(SUBTITLE_TEXT_SIZE));
        if (std::fgets(entry->text, SUBTITLE_TEXT_SIZE, file) == nullptr)
        {
            FreeEntry(entry);
            break;
        }
        std::size_t length = std::strlen(entry->text);
        while (std::fgets(line, sizeof(line), file) != nullptr && !IsEmptyLine(line))
        {
            const std::size_t lineLength = std::strlen(line);
            if (length + lineLength <= MAX_TEXT_LENGTH)
            {
                std::memcpy(entry->text + length, line, lineLength + 1);
                length += lineLength;
            }
        }
        g_SubtitlesQueue.push_back(entry);
    }
    std::fclose(file);
}

const char* GetSubtitleTextToSet(std::int32_t timeMs)
{
    if (!g_SubtitlesQueue.empty() && g_SubtitlesQueue.front()->start <= timeMs)
    {
        FreeEntry(g_CurrentSubtitle);
        g_CurrentSubtitle = g_SubtitlesQueue.front();
        g_SubtitlesQueue.pop_front();
        return g_CurrentSubtitle->text;
    }
    if (g_CurrentSubtitle != nullptr && timeMs < g_CurrentSubtitle->end)
    {
        return g_CurrentSubtitle->text;
    }
    FreeEntry(g_CurrentSubtitle);
    g_CurrentSubtitle = nullptr;
    return nullptr;
}

const char* GetSkipText()
{
    return g_skip;
}

std::int32_t S_GetTime()
{
    constexpr std::uint64_t US_PER_S = 1000000;
    const std::uint64_t nowUs = GetMovieClock().nowUs();
    // The first reading fixes the origin in whole seconds, as a wall clock's would.
    static const std::uint64_t s_firstSeconds = nowUs / US_PER_S;
    return static_cast<std::int32_t>((nowUs / US_PER_S - s_firstSeconds) * 1000 +
                                     (nowUs % US_PER_S) / 1000);
}
