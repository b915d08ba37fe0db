#pragma once

#include <cstdint>

namespace quire
{

/// The code point U+FFFD that stands for any invalid UTF-8 sequence.
constexpr std::uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Decodes the code point at *text and advances *text past it. A zero byte gives 0 and stays
/// put; an invalid sequence gives REPLACEMENT_CHARACTER. Never reads past a zero byte.
std::uint32_t decode_next_unicode_character(const char** text);

/// Writes the UTF-8 form of codePoint (1 to 6 bytes) at buffer + *index and advances *index;
/// code points of 0x80000000 and above write nothing. The buffer needs 6 free bytes.
void encode_unicode_character(char* buffer, int* index, std::uint32_t codePoint);

}  // namespace quire
