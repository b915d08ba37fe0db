#include "Orbnet/OrbnetUrl.h"

#include "Orbnet/OrbnetSettings.h"

#include <strings.h>

namespace
{

constexpr std::string_view SCHEME = "http://";

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

bool ParsePort(std::string_view text, std::uint16_t& port)
{
    if (text.empty() || text.size() > 5)
    {
        return false;
    }
    unsigned value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535)
    {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

bool SplitServiceUrl(std::string_view url, OrbnetUrlParts& parts)
{
    parts = OrbnetUrlParts{};
    if (url.substr(0, SCHEME.size()) != SCHEME || !IsSafeRequestText(url))
    {
        return false;
    }
    const std::string_view rest = url.substr(SCHEME.size());
    const std::size_t slash = rest.find('/');
    parts.authority = std::string(rest.substr(0, slash));
    parts.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    const std::size_t colon = parts.authority.find(':');
    parts.host = parts.authority.substr(0, colon);
    parts.port = ORBNET_DEFAULT_PORT;
    bool valid = !parts.host.empty();
    for (const char c : parts.host)
    {
        valid = valid && IsHostChar(c);
    }
    if (valid && colon != std::string::npos)
    {
        valid = ParsePort(std::string_view(parts.authority).substr(colon + 1), parts.port);
    }
    if (!valid)
    {
        parts = OrbnetUrlParts{};
    }
    return valid;
}

bool IsServiceUrlOnHost(std::string_view url, const std::string& host)
{
    OrbnetUrlParts parts;
    return SplitServiceUrl(url, parts) && strcasecmp(parts.host.c_str(), host.c_str()) == 0;
}

std::string OrbnetConfigUrl(const std::string& host, std::uint16_t port)
{
    std::string url = "http://" + host;
    if (port != ORBNET_DEFAULT_PORT)
    {
        url += ":" + std::to_string(port);
    }
    return url + ORBNET_CONFIG_PATH;
}

bool IsSafeRequestText(std::string_view text)
{
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F)
        {
            return false;
        }
    }
    return true;
}
