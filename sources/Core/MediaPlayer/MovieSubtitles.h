#pragma once

#include <cstdint>
#include <deque>

/// One subtitle: shown from start until end, both movie times in milliseconds.
struct SubtitleEntry
{
    std::int32_t start;
    std::int32_t end;
    /// SUBTITLE_TEXT_SIZE bytes from CustomAlloc: the lines with their line ends, terminated.
    char* text;
};

/// Size of an entry's text buffer in bytes, the terminator included.
constexpr int SUBTITLE_TEXT_SIZE = 256;
/// Size of the skip button's text buffer in bytes, the terminator included.
constexpr int SKIP_TEXT_SIZE = 16;

/// The subtitles still to come, in file order; owns the entries (CustomAlloc blocks).
extern std::deque<SubtitleEntry*> g_SubtitlesQueue;
/// The subtitle on screen, or null; owned.
extern SubtitleEntry* g_CurrentSubtitle;
/// The skip button's text, UTF-8, terminated.
extern char g_skip[SKIP_TEXT_SIZE];

/// Empties the subtitles, sets the skip text of language (the game language index, -1 for
/// none) and reads that language's ".srt" file of the bundle, through the game's file system
/// (lower-cased name, file-name map), into the queue; a file is read up to 1 MiB. A missing
/// file leaves no subtitles (logged); the skip text is set all the same.
void LoadSubtitles(std::int32_t language);
/// Frees every queued entry and the current one.
void ClearSubtitles();
/// The text to show at movie time timeMs, or null for none. Takes at most one entry off the
/// queue per call; the returned text stays valid until the next call or ClearSubtitles.
const char* GetSubtitleTextToSet(std::int32_t timeMs);
/// Reads a time line "00:01:02,500 --> 00:01:05,250" into start and end in milliseconds
/// (hours are not counted). A line that does not start with a time leaves both unchanged; one
/// whose end time cannot be read sets start to 0.
void GetSubtitleTimeInfo(const char* line, std::int32_t& start, std::int32_t& end);
/// The skip text set by the last LoadSubtitles ("" before).
const char* GetSkipText();
/// Milliseconds of the movie clock since its first reading (the first call answers the
/// sub-second part only).
std::int32_t S_GetTime();
