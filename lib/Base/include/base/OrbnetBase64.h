#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// count bytes of data in Base64 (the standard alphabet, '=' completing the last group); data
/// may be null only when count is 0.
[[nodiscard]] std::string OrbnetBase64Encode(const void* data, std::size_t count);
/// The bytes text stands for; false (bytes empty) when text is not whole Base64 groups of the
/// standard alphabet with '=' only at its end.
[[nodiscard]] bool OrbnetBase64Decode(std::string_view text, std::string& bytes);
