#include "base/OrbnetBase64.h"

#include <array>
#include <cstdint>

namespace
{

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// The 6-bit value of character, or -1 outside the alphabet.
int ValueOf(char character)
{
    for (int index = 0; index < 64; ++index)
    {
        if (ALPHABET[index] == character)
        {
            return index;
        }
    }
    return -1;
}

}  // namespace

std::string OrbnetBase64Encode(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (std::size_t at = 0; at < count; at += 3)
    {
        const std::size_t have = count - at < 3 ? count - at : 3;
        std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
        group |= have > 1 ? static_cast<std::uint32_t>(bytes[at + 1]) << 8 : 0;
        group |= have > 2 ? static_cast<std::uint32_t>(bytes[at + 2]) : 0;
        for (std::size_t digit = 0; digit < 4; ++digit)
        {
            text += digit <= have ? ALPHABET[(group >> (18 - 6 * digit)) & 0x3F] : '=';
        }
    }
    return text;
}

bool OrbnetBase64Decode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
    {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); at += 4)
    {
        const bool last = at + 4 == text.size();
        std::size_t padding = 0;
        std::uint32_t group = 0;
        for (std::size_t digit = 0; digit < 4; ++digit)
        {
            const char character = text[at + digit];
            const int value = ValueOf(character);
            // '=' only closes the last group, and only in its last one or two places.
            if (character == '=' && last && digit >= 2 && (digit == 3 || text[at + 3] == '='))
            {
                ++padding;
                group <<= 6;
                continue;
            }
            if (value < 0 || padding > 0)
            {
                bytes.clear();
                return false;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        const std::array<char, 3> three = {static_cast<char>(group >> 16),
                                           static_cast<char>((group >> 8) & 0xFF),
                                           static_cast<char>(group & 0xFF)};
        bytes.append(three.data(), 3 - padding);
    }
    return true;
}
