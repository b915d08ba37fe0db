#include "base/OrbnetUrlEncoding.h"

namespace
{

/// Letters, digits and "-._~": the bytes a URL carries as they stand.
bool IsUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '~';
}

}  // namespace

std::string OrbnetPercentEncode(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    // Reserved for the longest encoding, so the text never outgrows a buffer that would be left
    // behind holding part of it (the text may be a password's request).
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text)
    {
        if (IsUnreserved(c))
        {
            out += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += HEX[byte >> 4];
        out += HEX[byte & 0x0F];
    }
    return out;
}

std::string OrbnetMaskSecrets(std::string_view url)
{
    constexpr std::string_view SECRET_NAMES[] = {"pass=", "password=", "key="};
    std::string masked;
    std::size_t at = 0;
    while (at < url.size())
    {
        const char c = url[at];
        masked += c;
        ++at;
        if (c != '?' && c != '&')
        {
            continue;
        }
        for (const std::string_view name : SECRET_NAMES)
        {
            if (url.substr(at, name.size()) == name)
            {
                masked += name;
                masked += "***";
                at += name.size();
                while (at < url.size() && url[at] != '&' && url[at] != '#')
                {
                    ++at;
                }
                break;
            }
        }
    }
    return masked;
}
