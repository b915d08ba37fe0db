#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The request encoder: the bytes as consecutive 6-bit groups, most significant bit first (the
// last group filled with zero bits), one alphabet character per group, and one filler character
// (the alphabet's first) after an input whose length is a positive multiple of 3.

/// Whether alphabet holds exactly 64 distinct printable characters.
[[nodiscard]] bool SSEncDec_IsValidAlphabet(std::string_view alphabet);
/// The alphabet's character for a group value 0-63; alphabet must be valid.
[[nodiscard]] char SSEncDec_GetCharFromKeyByIndex(std::string_view alphabet, unsigned index);
/// The encoded form of count bytes; empty for no bytes. alphabet must be valid.
[[nodiscard]] std::string SSEncDec_ByteArray2Blob(const std::uint8_t* bytes, std::size_t count,
                                                  std::string_view alphabet);
/// The encoded form of text's bytes.
[[nodiscard]] std::string SSEncDec_String2Blob(std::string_view text, std::string_view alphabet);
