#pragma once

#include <cstddef>

namespace quire
{

/// The control byte the text fields lay out as a space at which a line may break.
constexpr char BREAKABLE_SPACE = 0x11;

/// The punctuation pass of the text fields: copies src into dst, turning a space followed by
/// ':', ';', '!', '.', '?' or one of the bytes 0x81, 0x82, 0x9A, 0x9F, 0xA6 into the no-break
/// space U+00A0 (two bytes), a byte equal to marker into BREAKABLE_SPACE, and, with cjk set,
/// writing a space after every '?' and '!'. Writes at most dstSize - 1 bytes and a terminator
/// (nothing for a null dst or a dstSize of 0); returns the length of the whole result without
/// terminator, so a result that did not fit is told by a return value of dstSize or more. A
/// null src is the empty text.
std::size_t format_utf_text(const char* src, char* dst, std::size_t dstSize, char marker, bool cjk);

}  // namespace quire
