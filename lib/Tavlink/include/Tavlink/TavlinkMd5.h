#pragma once

#include <string>
#include <string_view>

/// The MD5 digest of text's bytes (UTF-8 as given) as 32 lowercase hexadecimal digits. Used as
/// a request key, never for secrecy. Any thread.
[[nodiscard]] std::string md5HexDigest(std::string_view text);
