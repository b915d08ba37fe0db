// The catalogue package text: the header's lists, the pages between "<SEPARATOR>" marks, the
// version, and the rewrites that fill the pages with this device's values. Every scan is bounded
// by the text itself; list entries are bounded by their field's length.
#include "Tavlink/ZnpPackage.h"

#include "Tavlink/ZnpFiles.h"

#include <algorithm>
#include <array>

namespace
{

constexpr std::string_view PAGE_SEPARATOR = "<SEPARATOR>";
constexpr std::size_t BUNDLE_VERSION_CHARS = 23;
/// Where a bundle's version ends: a line feed or a shift-out byte.
constexpr std::string_view VERSION_ENDS("\n\x0e", 2);
constexpr std::size_t MARKER_TAIL = 5;
constexpr std::size_t VALUES_TAIL = 80;

bool StartsAt(std::string_view text, std::size_t at, std::string_view what)
{
    return at <= text.size() && text.substr(at, what.size()) == what;
}

/// The position of the first of stops at or after from; the end when none.
std::size_t SkipTo(std::string_view text, std::size_t from, std::string_view stops)
{
    const std::size_t found = text.find_first_of(stops, from);
    return found == std::string_view::npos ? text.size() : found;
}

bool ReadThree(std::string_view text, std::size_t start, const char* packageName,
               ZnpPackageLists& lists)
{
    std::size_t next = start;
    if (ZnpReadList(text, next, ';', ZNP_NAME_CHARS, lists.pages, next) &&
        ZnpReadList(text, next, '#', ZNP_CODE_CHARS, lists.paid, next) &&
        ZnpReadList(text, next, '?', ZNP_CODE_CHARS, lists.free, next))
    {
        return true;
    }
    ZnpLog(
        "%s: a list of its header holds an entry longer "
        "than its field",
        packageName);
    return false;
}

}  // namespace

const char* ZnpLanguageCode(int language)
{
    static constexpr std::array<const char*, 8> CODES = {"EN", "FR", "DE", "IT",
                                                         "SP", "JP", "KR", "CN"};
    return language >= 0 && language < static_cast<int>(CODES.size())
               ? CODES[static_cast<std::size_t>(language)]
               : CODES[0];
}

std::string ZnpReplaceAll(std::string text, std::string_view name, std::string_view value)
{
    if (name.empty())
    {
        return text;
    }
    std::size_t at = text.find(name);
    while (at != std::string::npos)
    {
        text.replace(at, name.size(), value);
        at = text.find(name, at + value.size());
    }
    return text;
}

bool ZnpReadList(std::string_view text, std::size_t start, char separator, std::size_t maxChars,
                 std::vector<std::string>& entries, std::size_t& next)
{
    entries.clear();
    const std::string four(4, separator);
    std::size_t at = start;
    while (at < text.size())
    {
        if (StartsAt(text, at, four))
        {
            next = at + 3;
            return true;
        }
        if (text[at] == '\n')
        {
            at = text.find_first_not_of("\r\n", at);
            next = at == std::string_view::npos ? text.size() : at;
            return true;
        }
        if (text[at] == separator && at + 1 < text.size() && text[at + 1] == separator)
        {
            const std::size_t begin = at + 2;
            const std::size_t end = SkipTo(text, begin, std::string(1, separator) + "\n");
            if (end - begin > maxChars)
            {
                entries.clear();
                next = end;
                return false;
            }
            entries.emplace_back(text.substr(begin, end - begin));
            at = end;
            continue;
        }
        ++at;
    }
    next = text.size();
    return true;
}

bool ZnpReadBundleLists(std::string_view text, const char* packageName, ZnpPackageLists& lists)
{
    lists = ZnpPackageLists{};
    return ReadThree(text, 0, packageName, lists);
}

bool ZnpReadReplyLists(std::string_view text, ZnpPackageLists& lists)
{
    lists = ZnpPackageLists{};
    if (!text.empty() && text[0] != ';')
    {
        const std::size_t lineEnd = SkipTo(text, 0, "\n");
        const std::size_t designStart = text.find('^', lineEnd);
        std::size_t next = 0;
        if (designStart != std::string_view::npos &&
            !ZnpReadList(text, designStart, '^', ZNP_NAME_CHARS, lists.design, next))
        {
            ZnpLog(
                "the update reply's design list holds an "
                "overlong name");
            return false;
        }
    }
    const std::size_t pagesStart = text.find(';');
    return ReadThree(text, pagesStart == std::string_view::npos ? text.size() : pagesStart,
                     "the update reply", lists);
}

std::string ZnpBundleVersion(std::string_view text)
{
    const std::size_t equals = text.rfind('=');
    if (equals == std::string_view::npos)
    {
        return "";
    }
    const std::size_t begin = equals + 1;
    const std::size_t end = SkipTo(text, begin, VERSION_ENDS);
    return std::string(text.substr(begin, std::min(end - begin, BUNDLE_VERSION_CHARS)));
}

std::string ZnpReplyVersion(std::string_view text)
{
    if (text.empty() || text[0] == ';')
    {
        return "";
    }
    return std::string(text.substr(0, std::min(SkipTo(text, 0, "\n"), ZNP_NAME_CHARS)));
}

std::vector<std::string> ZnpPages(std::string_view text)
{
    std::vector<std::string> sections;
    std::size_t at = 0;
    while (true)
    {
        const std::size_t mark = text.find(PAGE_SEPARATOR, at);
        sections.emplace_back(
            text.substr(at, mark == std::string_view::npos ? text.npos : mark - at));
        if (mark == std::string_view::npos)
        {
            break;
        }
        at = mark + PAGE_SEPARATOR.size();
    }
    if (sections.size() < 3)
    {
        return {};
    }
    return std::vector<std::string>(sections.begin() + 1, sections.end() - 1);
}

std::string ZnpBuildBundlePages(std::string_view text, std::string_view htmlFolder,
                                const ZnpDeviceValues& values)
{
    const std::size_t length = text.size();
    std::string out;
    out.reserve(length);
    std::size_t at = 0;
    while (at < length)
    {
        if (StartsAt(text, at, "RES/") && at + MARKER_TAIL < length)
        {
            out.append(htmlFolder).append("/");
        }
        if (at + VALUES_TAIL < length)
        {
            if (StartsAt(text, at, "udid=") && at + 5 < length && text[at + 5] == 'T')
            {
                out.append("udid=").append(values.udid).append("&ver=").append(ZNP_VERSION);
                at = SkipTo(text, at + 5, "&\"");
            }
            if (StartsAt(text, at, "from="))
            {
                out.append("from=").append(values.gameCode);
                at = SkipTo(text, at + 5, "&");
            }
            if (StartsAt(text, at, "country="))
            {
                out.append("country=").append(values.country);
                at = SkipTo(text, at + 8, "&");
            }
            const auto afterQuote = [text](std::size_t position)
            { return position > 0 && text[position - 1] == '"'; };
            if (StartsAt(text, at, "&d=") && !afterQuote(at))
            {
                out.append("&d=").append(values.device);
                at = SkipTo(text, at + 3, "&");
            }
            if (StartsAt(text, at, "&f=") && !afterQuote(at))
            {
                // The templates carry "&f=&": nothing of an old value is skipped.
                out.append("&f=").append(values.firmware);
                at += 3;
            }
        }
        if (at < length)
        {
            out += text[at];
            ++at;
        }
    }
    return out;
}

std::string ZnpBuildReplyPages(std::string_view text, std::string_view htmlFolder)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if (StartsAt(text, at, "RE_/") && at + MARKER_TAIL < text.size())
        {
            out.append(htmlFolder).append("/RES/");
            at += 3;
            continue;
        }
        out += text[at];
    }
    return out;
}

std::string ZnpBundleValue(const ZnpPackageLists& lists)
{
    std::string value;
    for (std::size_t paid = 0; paid + 1 < lists.paid.size() || (paid == 0 && !lists.paid.empty());
         ++paid)
    {
        value += lists.paid[paid] + ",";
    }
    if (lists.free.size() > 1)
    {
        value += ",";
    }
    for (std::size_t free = 0; free + 1 < lists.free.size(); ++free)
    {
        value += (free > 0 ? "," : "") + lists.free[free];
    }
    return value;
}

bool ZnpIsSafeFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](char c)
                        { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}
