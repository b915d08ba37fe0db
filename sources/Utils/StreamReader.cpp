#include "Utils/StreamReader.h"

#include <algorithm>

namespace StreamReader
{

bool readString(IStreamBase* s, char* buf, std::uint32_t bufSize)
{
    if (buf == nullptr || bufSize == 0)
    {
        ReportAssertFailure("bufSize > 0", __FILE__, __LINE__);
        return false;
    }
    buf[0] = '\0';
    std::uint32_t length = 0;
    if (!read(s, length))
    {
        // No length could be read: an empty string, reported as not read.
        return false;
    }
    const std::uint32_t wanted = std::min(length, bufSize - 1);
    const std::uint32_t got = s->read(buf, wanted);
    buf[got] = '\0';
    return length < bufSize && got == length;
}

bool readStringEx(IStreamBase* s, char* buf, std::uint32_t n)
{
    if (s == nullptr || (buf == nullptr && n != 0))
    {
        return false;
    }
    return s->read(buf, n) == n;
}

bool writeString(IStreamBase* s, const char* str, std::uint32_t n)
{
    if (!write(s, n))
    {
        return false;
    }
    return writeStringEx(s, str, n);
}

bool writeStringEx(IStreamBase* s, const char* str, std::uint32_t n)
{
    if (s == nullptr || (str == nullptr && n != 0))
    {
        return false;
    }
    return s->write(str, n) == n;
}

std::uint32_t bytesLeft(const IStreamBase* s)
{
    if (s == nullptr)
    {
        return 0;
    }
    const std::uint32_t size = s->size();
    return size - std::min(s->tell(), size);
}

bool readCount(IStreamBase* s, std::uint32_t& count, std::uint32_t minElementBytes)
{
    count = 0;
    std::uint32_t stored = 0;
    if (!read(s, stored))
    {
        return false;
    }
    const std::uint64_t needed = static_cast<std::uint64_t>(stored) * minElementBytes;
    if (needed > bytesLeft(s))
    {
        return false;
    }
    count = stored;
    return true;
}

}  // namespace StreamReader
