#include "Utils/Utf8Text.h"

#include <cstring>

namespace
{

/// Length of the character whose lead byte is lead; 1 for a byte that cannot lead.
std::size_t CharLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
    {
        return 4;
    }
    if (lead >= 0xE0)
    {
        return lead <= 0xEF ? 3 : 1;
    }
    if (lead >= 0xC0)
    {
        return 2;
    }
    return 1;
}

/// Length of the character at text[at], never past length: a truncated sequence counts as
/// its remaining bytes.
std::size_t NextCharLength(const char* text, std::size_t at, std::size_t length)
{
    const std::size_t wanted = CharLength(static_cast<unsigned char>(text[at]));
    std::size_t taken = 1;
    while (taken < wanted && at + taken < length &&
           (static_cast<unsigned char>(text[at + taken]) & 0xC0) == 0x80)
    {
        ++taken;
    }
    return taken;
}

}  // namespace

std::size_t Utf8PrefixBytes(const char* text, std::size_t length, std::size_t maxBytes)
{
    std::size_t at = 0;
    while (at < length)
    {
        const std::size_t next = NextCharLength(text, at, length);
        if (at + next > maxBytes)
        {
            break;
        }
        at += next;
    }
    return at;
}

std::size_t Utf8PrefixOfChars(const char* text, std::size_t length, std::size_t maxChars)
{
    std::size_t at = 0;
    for (std::size_t count = 0; count < maxChars && at < length; ++count)
    {
        at += NextCharLength(text, at, length);
    }
    return at;
}

bool IsWellFormedUtf8(const char* text, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t at = 0; at < length;)
    {
        const unsigned char lead = bytes[at];
        if (lead == 0)
        {
            return false;
        }
        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        // The sequence length and the range its second byte must lie in, which rules out the
        // overlong forms, the surrogates and everything past U+10FFFF (RFC 3629).
        std::size_t size = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            size = 2;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            size = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            size = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (size == 0 || length - at < size || bytes[at + 1] < low || bytes[at + 1] > high)
        {
            return false;
        }
        for (std::size_t i = 2; i < size; ++i)
        {
            if ((bytes[at + i] & 0xC0) != 0x80)
            {
                return false;
            }
        }
        at += size;
    }
    return true;
}

std::size_t Utf8CopyCut(char* dst, std::size_t dstSize, const char* src)
{
    if (dst == nullptr || dstSize == 0)
    {
        return 0;
    }
    const std::size_t length = src != nullptr ? std::strlen(src) : 0;
    const std::size_t bytes = length == 0 ? 0 : Utf8PrefixBytes(src, length, dstSize - 1);
    if (bytes > 0)
    {
        std::memmove(dst, src, bytes);
    }
    dst[bytes] = '\0';
    return bytes;
}

void SecureZero(void* data, std::size_t size)
{
    auto* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t index = 0; index < size; ++index)
    {
        bytes[index] = 0;
    }
}
