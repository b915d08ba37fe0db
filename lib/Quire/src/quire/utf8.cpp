#include "quire/utf8.h"

namespace quire
{

namespace
{

/// Smallest code point each sequence length may carry; shorter encodings are overlong.
constexpr std::uint32_t MINIMUM_FOR_LENGTH[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

/// The marker bits of a lead byte by sequence length.
constexpr std::uint32_t LEAD_MARKS[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

}  // namespace

std::uint32_t decode_next_unicode_character(const char** text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(*text);
    const unsigned char lead = *p;
    if (lead == 0)
    {
        return 0;
    }
    if (lead < 0x80)
    {
        *text += 1;
        return lead;
    }
    int length = 0;
    std::uint32_t value = 0;
    for (int n = 2; n <= 6; ++n)
    {
        // A lead byte of an n-byte sequence: n one bits, a zero bit, then value bits.
        const std::uint32_t prefixMask = (0xFFu << (7 - n)) & 0xFFu;
        if ((lead & prefixMask) == LEAD_MARKS[n])
        {
            length = n;
            value = lead & ~prefixMask & 0xFFu;
            break;
        }
    }
    if (length == 0)
    {
        *text += 1;
        return REPLACEMENT_CHARACTER;
    }
    for (int i = 1; i < length; ++i)
    {
        const unsigned char next = p[i];
        if (next == 0)
        {
            *text += i;
            return 0;
        }
        if ((next & 0xC0) != 0x80)
        {
            *text += i;
            return REPLACEMENT_CHARACTER;
        }
        value = (value << 6) | (next & 0x3F);
    }
    *text += length;
    if (value < MINIMUM_FOR_LENGTH[length])
    {
        return REPLACEMENT_CHARACTER;
    }
    if (length == 3 && ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF))
    {
        return REPLACEMENT_CHARACTER;
    }
    return value;
}

void encode_unicode_character(char* buffer, int* index, std::uint32_t codePoint)
{
    if (codePoint >= 0x80000000u)
    {
        return;
    }
    if (codePoint < 0x80)
    {
        buffer[(*index)++] = static_cast<char>(codePoint);
        return;
    }
    int length = 2;
    while (length < 6 && codePoint >= MINIMUM_FOR_LENGTH[length + 1])
    {
        ++length;
    }
    buffer[(*index)++] = static_cast<char>(LEAD_MARKS[length] | (codePoint >> (6 * (length - 1))));
    for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
    {
        buffer[(*index)++] = static_cast<char>(0x80 | ((codePoint >> shift) & 0x3F));
    }
}

}  // namespace quire
