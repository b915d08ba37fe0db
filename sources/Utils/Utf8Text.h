#pragma once

#include <cstddef>

/// Byte length of the longest prefix of the first length bytes of text that ends on a UTF-8
/// character boundary and has at most maxBytes bytes. Stray continuation bytes count as
/// characters of their own.
[[nodiscard]] std::size_t Utf8PrefixBytes(const char* text, std::size_t length,
                                          std::size_t maxBytes);
/// Byte length of the first maxChars UTF-8 characters of the first length bytes of text.
[[nodiscard]] std::size_t Utf8PrefixOfChars(const char* text, std::size_t length,
                                            std::size_t maxChars);
/// Copies the longest prefix of src that fits dst (dstSize bytes, terminator included) and ends
/// on a character boundary, and terminates it; returns the bytes copied. Nothing with
/// dstSize 0; src may be null (an empty text).
std::size_t Utf8CopyCut(char* dst, std::size_t dstSize, const char* src);
/// Whether the first length bytes of text are well-formed UTF-8 without a NUL: no stray or
/// missing continuation byte, no overlong form, no surrogate, nothing above U+10FFFF.
[[nodiscard]] bool IsWellFormedUtf8(const char* text, std::size_t length);
/// Zeroes size bytes at data in a way the compiler cannot drop (for secrets).
void SecureZero(void* data, std::size_t size);
