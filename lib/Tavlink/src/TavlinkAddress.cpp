#include "Tavlink/TavlinkAddress.h"

#include "Orbnet/OrbnetUrl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace
{

constexpr const char* QUERY =
    "?from=FROM&ver=VERSION&lg=LANG&country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE&QGI=QGIGAME"
    "&device_token=DEV_TOKEN&username=USER_NAME&pass=PASSWORD&remember_me=AUTOLOGIN";

const std::string HOME = std::string("/tavlink/") + QUERY + "&gamecenter=GAMECENTER_AVAILABLE";
const std::string INBOX = std::string("/tavlink/messages/") + QUERY;
const std::string FRIENDS = std::string("/tavlink/friends/") + QUERY;
const std::string GAMES = std::string("/tavlink/games/") + QUERY;
const std::string EDIT_ACCOUNT = std::string("/tavlink/account/edit/") + QUERY;
const std::string ADD_FRIENDS = std::string("/tavlink/friends/add-friends/") + QUERY;
const std::string INFO = std::string("/tavlink/info/") + QUERY;

constexpr char UPPER_HEX_DIGITS[] = "0123456789ABCDEF";

}  // namespace

const char* TavlinkPageTemplate(TavlinkPage page)
{
    switch (page)
    {
        case TavlinkPage::Home:
            return HOME.c_str();
        case TavlinkPage::Inbox:
            return INBOX.c_str();
        case TavlinkPage::Friends:
            return FRIENDS.c_str();
        case TavlinkPage::Games:
            return GAMES.c_str();
        case TavlinkPage::EditAccount:
            return EDIT_ACCOUNT.c_str();
        case TavlinkPage::AddFriends:
            return ADD_FRIENDS.c_str();
        case TavlinkPage::Info:
            return INFO.c_str();
    }
    return HOME.c_str();
}

std::string TavlinkFormField(std::string_view name, std::string_view value)
{
    return "&" + std::string(name) + "=" + OrbnetPercentEncode(value);
}

std::string TavlinkQueryValue(std::string_view query, std::string_view name)
{
    std::size_t start = 0;
    while (start <= query.size())
    {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view field = query.substr(start, end - start);
        if (field.size() > name.size() && field.substr(0, name.size()) == name &&
            field[name.size()] == '=')
        {
            std::string value;
            const std::string_view raw = field.substr(name.size() + 1);
            for (std::size_t i = 0; i < raw.size(); ++i)
            {
                if (raw[i] != '%')
                {
                    value += raw[i];
                    continue;
                }
                const auto digit = [](char c) {
                    return std::string_view(UPPER_HEX_DIGITS)
                        .find(static_cast<char>(std::toupper(c)));
                };
                if (i + 2 >= raw.size())
                {
                    return "";
                }
                const std::size_t high = digit(raw[i + 1]);
                const std::size_t low = digit(raw[i + 2]);
                if (high == std::string_view::npos || low == std::string_view::npos)
                {
                    return "";
                }
                value += static_cast<char>(high * 16 + low);
                i += 2;
            }
            return value;
        }
        start = end + 1;
    }
    return "";
}

bool TavlinkIsOneMailAddress(std::string_view text)
{
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
    {
        return false;
    }
    const std::string_view domain = text.substr(at + 1);
    const std::size_t dot = domain.find('.');
    if (text.front() == '-' || dot == std::string_view::npos || dot == 0 || domain.back() == '.' ||
        domain.find("..") != std::string_view::npos)
    {
        return false;
    }
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F ||
            std::string_view(",;:<>\"()[]").find(c) != std::string_view::npos)
        {
            return false;
        }
    }
    return true;
}

std::string TavlinkFillTemplate(std::string_view pageTemplate,
                                std::span<const TavlinkPlaceholder> placeholders)
{
    std::string link;
    std::size_t at = 0;
    while (at < pageTemplate.size())
    {
        // The longest placeholder at this place wins, so "DEVICE" never eats "DEVICE_TOKEN".
        const TavlinkPlaceholder* match = nullptr;
        for (const TavlinkPlaceholder& placeholder : placeholders)
        {
            if (pageTemplate.substr(at, placeholder.name.size()) == placeholder.name &&
                (match == nullptr || placeholder.name.size() > match->name.size()))
            {
                match = &placeholder;
            }
        }
        if (match != nullptr)
        {
            link += OrbnetPercentEncode(match->value);
            at += match->name.size();
        }
        else
        {
            link += pageTemplate[at++];
        }
    }
    return link;
}

std::string getTAVLINKLink(std::string_view pageTemplate, const TavlinkLinkValues& values)
{
    const std::array<TavlinkPlaceholder, 13> placeholders = {{
        {"VERSION", "1.0.0"},
        {"FROM", "TEST"},
        {"LANG", values.language},
        {"COUNTRY", values.country},
        {"DEVICE", values.device},
        {"FIRMWARE", values.firmware},
        {"UDIDPHONE", values.udid},
        {"QGIGAME", std::to_string(values.gameId)},
        {"DEV_TOKEN", values.deviceToken},
        {"USER_NAME", values.userName},
        {"PASSWORD", values.password},
        {"AUTOLOGIN", values.autoLogin ? "1" : "0"},
        {"GAMECENTER_AVAILABLE", values.gameCenterAvailable ? "1" : "0"},
    }};
    return TavlinkFillTemplate(pageTemplate, placeholders);
}
