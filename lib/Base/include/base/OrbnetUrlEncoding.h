#pragma once

#include <string>
#include <string_view>

/// text with every byte outside the URL's unreserved characters written as "%XX".
[[nodiscard]] std::string OrbnetPercentEncode(std::string_view text);
/// url with the value of every "pass", "password" and "key" query parameter replaced by "***",
/// for logs.
[[nodiscard]] std::string OrbnetMaskSecrets(std::string_view url);
