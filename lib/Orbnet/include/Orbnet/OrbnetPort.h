#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class OrbnetClock;
struct OrbnetSettings;

// The online client's porting layer: the C library, files, clock and paths as the client sees
// them. Main thread only unless a comment says otherwise.

// ---- Field extraction ----

/// Copies field n (0-based, fields split by separator) of text into buffer (bufferSize bytes,
/// NUL-terminated) and returns the index of the field's first character; -1 with an empty
/// buffer when the field is empty, missing or longer than the buffer holds.
[[nodiscard]] int OB_API_PARSE_DATA(const char* text, char* buffer, std::size_t bufferSize, int n,
                                    char separator);
/// OB_API_PARSE_DATA without the position; returns 0.
int getValue(const char* text, char* buffer, std::size_t bufferSize, int n, char separator);
/// Field n of text together with the separators after it (to the end for the last field) into
/// out; returns the field's start index, or -1 with an empty out for an empty or missing field.
[[nodiscard]] int OB_API_PARSE_DATA_NEW(const char* text, std::string& out, int n, char separator);

// ---- Numbers ----

/// Digits of the widest value OB_API_ITOA writes (radix 2), a sign and the NUL.
inline constexpr std::size_t OB_API_ITOA_BUFFER_BYTES = 34;
/// Writes value in radix (2 to 36, digits 0-9 then A-Z, '-' for negatives) into buffer, which
/// holds at least OB_API_ITOA_BUFFER_BYTES; returns buffer, empty for a radix out of range.
char* OB_API_ITOA(int value, char* buffer, int radix);
/// Seeds the C library's generator with the clock's seconds, then returns the sum of text's
/// bytes (signed; 0 for null) plus the generator's next value.
[[nodiscard]] int OB_API_GET_RANDOM(const char* text, const OrbnetClock* clock);

// ---- Strings and memory (the C library's behaviour) ----

inline std::size_t OB_API_STRLEN(const char* text)
{
    return std::strlen(text);
}
inline int OB_API_STRCMP(const char* a, const char* b)
{
    return std::strcmp(a, b);
}
inline char* OB_API_STRNCPY(char* to, const char* from, std::size_t count)
{
    return std::strncpy(to, from, count);
}
/// strchr when direction is 1, else strrchr.
inline const char* OB_API_STRCHR(const char* text, int character, int direction)
{
    return direction == 1 ? std::strchr(text, character) : std::strrchr(text, character);
}
inline void* OB_API_MEMCPY(void* to, const void* from, std::size_t count)
{
    return std::memcpy(to, from, count);
}
inline void* OB_API_MEMSET(void* to, int value, std::size_t count)
{
    return std::memset(to, value, count);
}
/// Overwrites text's bytes with zeros in a way the compiler keeps, then empties it: for texts
/// that held a password.
void OB_API_WIPE(std::string& text);
/// Decimal value of the text's leading digits; 0 for a null text or no digits.
[[nodiscard]] int OB_API_ATOI(const char* text);
/// Removes the spaces at the start of text in place; returns text.
char* OB_API_STRTRIM(char* text);
/// Copies source into destination with 'A'-'Z' lowered (NUL included); nothing when either is
/// null. destination holds strlen(source) + 1 bytes. Returns source.
const char* OB_API_TOLOWER(const char* source, char* destination);

// ---- Files (an eight-slot handle table; handle 0 means no file) ----

inline constexpr int OB_API_FILE_SLOTS = 8;
/// Opens path with the C library's mode into a free slot; its handle 1-8, or 0 when every slot is
/// taken or the file cannot be opened.
[[nodiscard]] int OB_API_FILE_OPEN(const char* path, const char* mode);
[[nodiscard]] std::size_t OB_API_FILE_READ(void* buffer, std::size_t size, std::size_t count,
                                           int handle);
[[nodiscard]] std::size_t OB_API_FILE_WRITE(const void* data, std::size_t size, std::size_t count,
                                            int handle);
/// Closes the file and frees its slot; fclose's result, EOF for a bad handle.
int OB_API_FILE_CLOSE(int handle);
/// The file's length in bytes with the position back at the start; -1 for a bad handle.
[[nodiscard]] std::int64_t OB_API_FILE_GET_LENGTH(int handle);

/// Replaces the file at path with count bytes of data: written to a new file (mode 0600) beside
/// it, flushed to the disk and renamed over path, so a crash leaves the old or the new file,
/// never a cut one. False (nothing replaced) on any failure. Any thread.
[[nodiscard]] bool OB_API_FILE_REPLACE(const std::string& path, const void* data,
                                       std::size_t count);
/// Reads the whole file at path into bytes; false when it cannot be read or holds more than
/// maxBytes (bytes then empty). Any thread.
[[nodiscard]] bool OB_API_FILE_READ_ALL(const std::string& path, std::size_t maxBytes,
                                        std::string& bytes);

// ---- Clock, log and paths ----

/// The monotonic clock in milliseconds. Any thread.
[[nodiscard]] std::uint64_t OB_API_GET_TIME();
/// Writes one line to the standard error: "%d" takes an int, "%s" a text (null: nothing); any
/// other '%' is dropped. Lines are cut at 81920 bytes. Any thread.
void OB_DEBUG_OUT(const char* format, ...);
/// The path of fileName in the save folder; empty (and a log line) when the folder is not set
/// or the name is not a plain file name.
[[nodiscard]] std::string GetSaveFilePath(const OrbnetSettings& settings, const char* fileName);
/// The same in the configuration folder.
[[nodiscard]] std::string GetConfigFilePath(const OrbnetSettings& settings, const char* fileName);
/// The machine's hardware name and the operating system's release; false when unknown.
[[nodiscard]] bool GetSystemInfo(std::string& machine, std::string& version);
