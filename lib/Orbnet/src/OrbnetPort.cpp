// The porting layer. Field extraction bounds every copy by the caller's buffer; file handles
// live in one eight-slot table (main thread only); paths never fall back to the working
// directory.
#include "Orbnet/OrbnetPort.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetSettings.h"

#include <array>
#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{

constexpr char ITOA_DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t DEBUG_LINE_BYTES = 81920;

/// The open streams; a handle is the slot index plus 1.
std::array<std::FILE*, OB_API_FILE_SLOTS> l_file_list = {};

std::FILE* StreamOf(int handle)
{
    return handle >= 1 && handle <= OB_API_FILE_SLOTS ? l_file_list[handle - 1] : nullptr;
}

/// Start and end (exclusive) of field n, or false when the text has fewer fields.
bool FindField(const char* text, int n, char separator, std::size_t& start, std::size_t& end)
{
    if (text == nullptr || n < 0)
    {
        return false;
    }
    std::size_t index = 0;
    for (int field = 0; field < n; ++field)
    {
        const char* next = std::strchr(text + index, separator);
        if (next == nullptr)
        {
            return false;
        }
        index = static_cast<std::size_t>(next - text) + 1;
    }
    start = index;
    const char* after = std::strchr(text + index, separator);
    end = after != nullptr ? static_cast<std::size_t>(after - text) : std::strlen(text);
    return true;
}

std::string JoinFolder(const std::string& folder, const char* fileName, const char* what)
{
    if (folder.empty() || fileName == nullptr || *fileName == '\0' ||
        std::strchr(fileName, '/') != nullptr || std::strcmp(fileName, "..") == 0)
    {
        OB_DEBUG_OUT("[Orbnet] no %s path for file \"%s\" \n", what,
                     fileName != nullptr ? fileName : "");
        return {};
    }
    return folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
}

}  // namespace

// ---- Field extraction ----

int OB_API_PARSE_DATA(const char* text, char* buffer, std::size_t bufferSize, int n, char separator)
{
    if (buffer == nullptr || bufferSize == 0)
    {
        return -1;
    }
    buffer[0] = '\0';
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindField(text, n, separator, start, end) || end == start || end - start >= bufferSize)
    {
        return -1;
    }
    std::memcpy(buffer, text + start, end - start);
    buffer[end - start] = '\0';
    return static_cast<int>(start);
}

int getValue(const char* text, char* buffer, std::size_t bufferSize, int n, char separator)
{
    (void)OB_API_PARSE_DATA(text, buffer, bufferSize, n, separator);
    return 0;
}

int OB_API_PARSE_DATA_NEW(const char* text, std::string& out, int n, char separator)
{
    out.clear();
    std::size_t start = 0;
    std::size_t end = 0;
    if (!FindField(text, n, separator, start, end) || end == start)
    {
        return -1;
    }
    // The copy runs to the first character of the next field, separators included.
    std::size_t stop = end;
    while (text[stop] == separator)
    {
        ++stop;
    }
    out.assign(text + start, stop - start);
    return static_cast<int>(start);
}

// ---- Numbers ----

char* OB_API_ITOA(int value, char* buffer, int radix)
{
    if (buffer == nullptr)
    {
        return buffer;
    }
    buffer[0] = '\0';
    if (radix < 2 || radix > 36)
    {
        return buffer;
    }
    // Work on the magnitude in 64 bits so the most negative int has one too.
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    char reversed[OB_API_ITOA_BUFFER_BYTES] = {};
    std::size_t count = 0;
    do
    {
        reversed[count++] = ITOA_DIGITS[magnitude % radix];
        magnitude /= radix;
    } while (magnitude > 0);
    std::size_t out = 0;
    if (value < 0)
    {
        buffer[out++] = '-';
    }
    while (count > 0)
    {
        buffer[out++] = reversed[--count];
    }
    buffer[out] = '\0';
    return buffer;
}

int OB_API_GET_RANDOM(const char* text, const OrbnetClock* clock)
{
    std::srand(static_cast<unsigned>(OrbnetNowMs(clock) / 1000U));
    int sum = 0;
    for (const char* at = text; at != nullptr && *at != '\0'; ++at)
    {
        sum += static_cast<signed char>(*at);
    }
    return sum + std::rand();
}

// ---- Strings ----

void OB_API_WIPE(std::string& text)
{
    explicit_bzero(text.data(), text.size());
    text.clear();
}

int OB_API_ATOI(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (value > INT32_MAX || value < INT32_MIN)
    {
        return 0;
    }
    return static_cast<int>(value);
}

char* OB_API_STRTRIM(char* text)
{
    if (text == nullptr)
    {
        return text;
    }
    std::size_t skip = 0;
    while (text[skip] == ' ')
    {
        ++skip;
    }
    std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

const char* OB_API_TOLOWER(const char* source, char* destination)
{
    if (source == nullptr || destination == nullptr)
    {
        return source;
    }
    std::size_t index = 0;
    do
    {
        const char c = source[index];
        destination[index] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } while (source[index++] != '\0');
    return source;
}

// ---- Files ----

int OB_API_FILE_OPEN(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
    {
        return 0;
    }
    for (int slot = 0; slot < OB_API_FILE_SLOTS; ++slot)
    {
        if (l_file_list[slot] == nullptr)
        {
            l_file_list[slot] = std::fopen(path, mode);
            return l_file_list[slot] != nullptr ? slot + 1 : 0;
        }
    }
    return 0;
}

std::size_t OB_API_FILE_READ(void* buffer, std::size_t size, std::size_t count, int handle)
{
    std::FILE* stream = StreamOf(handle);
    return stream != nullptr ? std::fread(buffer, size, count, stream) : 0;
}

std::size_t OB_API_FILE_WRITE(const void* data, std::size_t size, std::size_t count, int handle)
{
    std::FILE* stream = StreamOf(handle);
    return stream != nullptr ? std::fwrite(data, size, count, stream) : 0;
}

int OB_API_FILE_CLOSE(int handle)
{
    std::FILE* stream = StreamOf(handle);
    if (stream == nullptr)
    {
        return EOF;
    }
    l_file_list[handle - 1] = nullptr;
    return std::fclose(stream);
}

std::int64_t OB_API_FILE_GET_LENGTH(int handle)
{
    std::FILE* stream = StreamOf(handle);
    if (stream == nullptr || std::fseek(stream, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long length = std::ftell(stream);
    std::rewind(stream);
    return length;
}

bool OB_API_FILE_REPLACE(const std::string& path, const void* data, std::size_t count)
{
    if (path.empty() || (data == nullptr && count > 0))
    {
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    // mkstemp creates the file with mode 0600.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < count)
    {
        const ssize_t step = write(fd, bytes + written, count - written);
        if (step <= 0)
        {
            break;
        }
        written += static_cast<std::size_t>(step);
    }
    bool saved = written == count && fsync(fd) == 0;
    saved = close(fd) == 0 && saved;
    saved = saved && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!saved)
    {
        (void)std::remove(temporary.c_str());
    }
    return saved;
}

bool OB_API_FILE_READ_ALL(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat status = {};
    bool read = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                static_cast<std::uint64_t>(status.st_size) <= maxBytes;
    if (read)
    {
        // One byte more than allowed shows a file that grew since fstat.
        bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t have = 0;
        for (ssize_t step = 1; step > 0 && have < bytes.size();)
        {
            step = ::read(fd, bytes.data() + have, bytes.size() - have);
            have += step > 0 ? static_cast<std::size_t>(step) : 0;
            read = read && step >= 0;
        }
        read = read && have <= maxBytes;
        bytes.resize(read ? have : 0);
    }
    close(fd);
    return read;
}

// ---- Clock, log and paths ----

std::uint64_t OB_API_GET_TIME()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
    return ms;
}

std::uint64_t OrbnetNowMs(const OrbnetClock* clock)
{
    return clock != nullptr ? clock->NowMs() : OB_API_GET_TIME();
}

void OB_DEBUG_OUT(const char* format, ...)
{
    if (format == nullptr)
    {
        return;
    }
    std::string line;
    va_list args;
    va_start(args, format);
    for (const char* at = format; *at != '\0' && line.size() < DEBUG_LINE_BYTES; ++at)
    {
        if (*at != '%')
        {
            line += *at;
            continue;
        }
        ++at;
        if (*at == 'd')
        {
            char digits[OB_API_ITOA_BUFFER_BYTES];
            line += OB_API_ITOA(va_arg(args, int), digits, 10);
        }
        else if (*at == 's')
        {
            const char* text = va_arg(args, const char*);
            line += text != nullptr ? text : "";
        }
        else if (*at != '\0')
        {
            line += *at;
        }
        else
        {
            break;
        }
    }
    va_end(args);
    if (line.size() > DEBUG_LINE_BYTES)
    {
        line.resize(DEBUG_LINE_BYTES);
    }
    std::fputs(line.c_str(), stderr);
}

std::string GetSaveFilePath(const OrbnetSettings& settings, const char* fileName)
{
    return JoinFolder(settings.saveFolder, fileName, "save");
}

std::string GetConfigFilePath(const OrbnetSettings& settings, const char* fileName)
{
    return JoinFolder(settings.configFolder, fileName, "configuration");
}

bool GetSystemInfo(std::string& machine, std::string& version)
{
    utsname names = {};
    if (uname(&names) != 0)
    {
        return false;
    }
    machine = names.machine;
    version = names.release;
    return true;
}
