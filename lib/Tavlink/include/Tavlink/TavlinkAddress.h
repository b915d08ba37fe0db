#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// The values the portal's page addresses carry (their placeholders).
struct TavlinkLinkValues
{
    /// The portal language's code ("EN", ...).
    std::string language;
    std::string country;
    std::string device;
    std::string firmware;
    std::string udid;
    /// The game identifier of the social user component.
    std::int64_t gameId = 0;
    std::string deviceToken;
    std::string userName;
    std::string password;
    bool autoLogin = false;
    bool gameCenterAvailable = false;
};

/// The portal's pages with an address template of their own.
enum class TavlinkPage
{
    Home,
    Inbox,
    Friends,
    Games,
    EditAccount,
    AddFriends,
    Info,
};

/// The path and query template of page, with its upper-case placeholders.
[[nodiscard]] const char* TavlinkPageTemplate(TavlinkPage page);

/// One upper-case placeholder word of an address template and its value.
struct TavlinkPlaceholder
{
    std::string_view name;
    std::string value;
};

/// addressTemplate with every placeholder replaced by its value, percent-encoded; read once from
/// start to end, the longest placeholder at a place winning, so a value is never replaced again.
[[nodiscard]] std::string TavlinkFillTemplate(std::string_view addressTemplate,
                                              std::span<const TavlinkPlaceholder> placeholders);

/// pageTemplate with every placeholder replaced by its value, percent-encoded. The template is
/// read once from start to end, so a value that looks like a placeholder is never replaced.
[[nodiscard]] std::string getTAVLINKLink(std::string_view pageTemplate,
                                         const TavlinkLinkValues& values);

/// The value of the first name=value field of query (fields separated by "&"), percent-decoded
/// ("+" stays); "" when the field is missing or its escapes are broken.
[[nodiscard]] std::string TavlinkQueryValue(std::string_view query, std::string_view name);

/// One field of a form body as the social service reads it: "&", name, "=" and value
/// percent-encoded.
[[nodiscard]] std::string TavlinkFormField(std::string_view name, std::string_view value);

/// Whether text is exactly one plain mail address: one "@" between a non-empty local part that
/// does not start with "-" and a dotted domain, with no spaces, quotes, brackets or separators.
[[nodiscard]] bool TavlinkIsOneMailAddress(std::string_view text);
