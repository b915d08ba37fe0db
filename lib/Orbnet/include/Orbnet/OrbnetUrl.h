#pragma once

#include "base/OrbnetUrlEncoding.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The parts of a service URL "http://host[:port]/path".
struct OrbnetUrlParts
{
    /// The text between the second and third '/' (host and port), as sent in the Host field.
    std::string authority;
    std::string host;
    std::uint16_t port = 0;
    /// From the third '/' to the end ("/" when the URL has no path).
    std::string path;
};

/// Splits url; false when it is not an "http://" URL with a host of letters,
/// digits, '.' and '-' and an optional decimal port 1-65535. A URL without a port gets 80.
[[nodiscard]] bool SplitServiceUrl(std::string_view url, OrbnetUrlParts& parts);
/// Whether url is a service URL (SplitServiceUrl) whose host is host, letters compared without
/// case: the host the configuration was asked from, so a configuration cannot send the client
/// anywhere the command line did not name.
[[nodiscard]] bool IsServiceUrlOnHost(std::string_view url, const std::string& host);
/// The configuration service's URL on host and port: "http://host[:port]" and the configuration
/// path, the port left out when it is the default one.
[[nodiscard]] std::string OrbnetConfigUrl(const std::string& host, std::uint16_t port);
/// Whether text can stand in a request line or header field: no control byte, space or DEL.
[[nodiscard]] bool IsSafeRequestText(std::string_view text);
