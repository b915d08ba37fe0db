// The user-information replies. Lists are read only as far as the fields present, widths are
// checked rather than cut, and a reply that breaks either fails with 40 instead of reaching the
// observer as a success with half its values.
#include "Orbnet/OrbnetUser.h"

#include "OrbnetReplyFields.h"

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/XmlDocument.h"

#include <algorithm>

namespace
{

enum ReplyId : int
{
    REPLY_53 = 53,
    REPLY_58 = 58,
    GAME_LIST = 63,
    USER_STATE = 64,
    USER_DATA = 65,
    REPUTATION = 67,
    BEST_SCORE = 69,
    AVATAR = 70,
    USER_INFO = 81,
    TROPHY_ICONS = 84,
    ADVERTISEMENT_FEED = 88,
    RSS_ATTACHMENT = 89,
    GAME_ICON = 90,
    REPLY_98 = 98,
    CHAT_WARNING = 99,
    DOWNLOADED_AVATAR = 101,
    AVATAR_LIST = 103,
    LIVE_FEED = 111,
    PROMOTION_FEED = 204,
    PROMOTION_ATTACHMENT = 205
};

/// The width of each user-information value; 0 for a flag, -1 for a number.
constexpr long USER_INFO_WIDTH[OrbnetUser::USER_INFO_VALUES] = {
    15, 15, 127, 0, 127, 127, 127, -1, 127, 127, 0, 127, -1, -1, 255};

/// Whether the reply describes another user.
bool HasOtherUser(const OrbnetReplyFields& fields)
{
    return fields.Text(0) == "n";
}

}  // namespace

OrbnetUser::OrbnetUser(const OrbnetSettings& settings) : OrbnetWebComponent(settings)
{
    (void)LoadConfig();
    CreateHttp(m_version.c_str());
}

int OrbnetUser::OnUpdateSuccess(int functionId)
{
    if (!Parse(functionId))
    {
        OB_DEBUG_OUT("[OrbnetUser] reply %d does not fit its layout \n", functionId);
        ReportFailure(functionId, MISSING_FIELDS_CODE);
        return 1;
    }
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

bool OrbnetUser::DataStart(const OrbnetReplyFields& fields, std::size_t& start)
{
    start = 0;
    if (!HasOtherUser(fields))
    {
        return true;
    }
    start = 2;
    return fields.Copy(1, NUMBER_CHARS, m_otherNumber);
}

bool OrbnetUser::ReadEntries(const OrbnetReplyFields& fields, std::size_t first, std::size_t count,
                             std::size_t width, std::vector<Entry>& entries)
{
    entries.clear();
    entries.reserve(count);
    for (std::size_t index = 0; index < count; ++index)
    {
        const OrbnetReplyFields entry(fields.Text(first + index), '^');
        Entry value;
        if (!entry.Copy(0, width, value.first) || !entry.Copy(1, width, value.second))
        {
            entries.clear();
            return false;
        }
        value.number = entry.Int(2);
        entries.push_back(std::move(value));
    }
    return true;
}

bool OrbnetUser::ReadUserState(const OrbnetReplyFields& fields)
{
    const std::string_view head = fields.Text(0);
    std::size_t rest = 0;
    if (head == "n" || head == "un")
    {
        if (!fields.Copy(1, NUMBER_CHARS, m_otherNumber))
        {
            return false;
        }
        rest = 3;
        if (fields.Text(2) == "t")
        {
            m_stateT = fields.Int(3);
            rest = 4;
        }
    }
    else if (head == "t")
    {
        m_stateT = fields.Int(1);
        rest = 2;
    }
    else
    {
        return true;
    }
    if (!fields.Copy(rest + 1, NUMBER_CHARS, m_stateText))
    {
        return false;
    }
    if (fields.Text(rest + 2) == "a")
    {
        m_stateNumber = fields.Int(rest + 3);
    }
    return true;
}

bool OrbnetUser::ReadAvatarTexts(const OrbnetReplyFields& fields)
{
    const std::size_t shift = HasOtherUser(fields) ? 2 : 0;
    if (shift != 0 && !fields.Copy(1, NUMBER_CHARS, m_otherNumber))
    {
        return false;
    }
    std::string& dText = m_avatarTexts[shift != 0 ? 2 : 0];
    std::string& tText = m_avatarTexts[shift != 0 ? 3 : 1];
    std::size_t test = shift;
    if (fields.Text(shift) == "d")
    {
        if (!fields.Copy(shift + 1, AVATAR_CHARS, dText))
        {
            return false;
        }
        test = shift + 2;
    }
    return fields.Text(test) != "t" || fields.Copy(test + 1, AVATAR_CHARS, tText);
}

bool OrbnetUser::ReadUserInfo(const OrbnetReplyFields& fields)
{
    m_userInfo = {};
    std::size_t start = 0;
    if (!DataStart(fields, start))
    {
        return false;
    }
    for (int index = 0; index < USER_INFO_VALUES; ++index)
    {
        const std::size_t field = start + 1 + static_cast<std::size_t>(index) * 2;
        UserValue& value = m_userInfo[static_cast<std::size_t>(index)];
        const long width = USER_INFO_WIDTH[index];
        if (width > 0)
        {
            if (!fields.Copy(field, static_cast<std::size_t>(width), value.text))
            {
                m_userInfo = {};
                return false;
            }
        }
        else
        {
            value.number = width == 0 ? (fields.Int(field) != 0 ? 1.0 : 0.0) : fields.Int(field);
        }
    }
    return true;
}

bool OrbnetUser::ReadTrophyIcons()
{
    const std::string body(RemainingReplyText());
    switch (m_trophyIconMode)
    {
        case 0:
            m_trophyIcons[0] = body;
            break;
        case 1:
            m_trophyIcons[1] = body;
            break;
        case 2:
            (void)OB_API_PARSE_DATA_NEW(body.c_str(), m_trophyIcons[1], 1, '|');
            (void)OB_API_PARSE_DATA_NEW(body.c_str(), m_trophyIcons[0], 3, '|');
            break;
        default:
            break;
    }
    return true;
}

bool OrbnetUser::ReadGameIcon()
{
    const std::string body(RemainingReplyText());
    if (body.empty())
    {
        return true;
    }
    std::string number;
    (void)OB_API_PARSE_DATA_NEW(body.c_str(), m_gameIcon, 1, '|');
    (void)OB_API_PARSE_DATA_NEW(body.c_str(), m_gameIconShort, 3, '|');
    (void)OB_API_PARSE_DATA_NEW(body.c_str(), number, 5, '|');
    m_gameIconNumber = OB_API_ATOI(number.c_str());
    if (m_gameIconShort.size() > ICON_SHORT_CHARS)
    {
        m_gameIconShort.clear();
        return false;
    }
    return true;
}

bool OrbnetUser::ReadFeed(rss& feed)
{
    const std::string_view body = RemainingReplyText();
    slim::XmlDocument document;
    if (!document.loadFromMemory(body.data(), body.size()))
    {
        return false;
    }
    if (const slim::XmlNode* root = document.findChild("rss"))
    {
        feed.read(*root);
    }
    return true;
}

void OrbnetUser::ReadReply98()
{
    // Each key is taken only when it is there, so "t" is read whether or not "d" came first.
    std::string key;
    for (std::string* text : {&m_reply98D, &m_reply98T})
    {
        const char* before = m_cursor;
        GetNextResponseToken(key);
        if (key != (text == &m_reply98D ? "d" : "t"))
        {
            m_cursor = before;
            continue;
        }
        GetNextResponseToken(*text);
    }
}

bool OrbnetUser::ReadLiveFeed(const OrbnetReplyFields& fields)
{
    const int count = fields.Int(0);
    if (count <= 0)
    {
        return true;
    }
    if (static_cast<std::size_t>(count) > fields.CountFrom(1))
    {
        return false;
    }
    m_liveFeed.clear();
    m_liveFeed.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        const OrbnetReplyFields record(fields.Text(static_cast<std::size_t>(index) + 1), '^');
        m_liveFeed.push_back({std::string(record.Text(0)), std::string(record.Text(1))});
    }
    m_liveFeedCount = count;
    return true;
}

bool OrbnetUser::Parse(int functionId)
{
    const OrbnetReplyFields fields(RemainingReplyText(), '|');
    const std::string body(RemainingReplyText());
    switch (functionId)
    {
        case GAME_LIST:
        case USER_STATE:
        case USER_DATA:
        case REPUTATION:
        case BEST_SCORE:
        case AVATAR:
        case USER_INFO:
            m_otherNumber.clear();
            break;
        default:
            break;
    }
    std::size_t start = 0;
    switch (functionId)
    {
        case REPLY_53:
            return fields.Copy(1, TEXT_CHARS, m_reply53);
        case REPLY_58:
            m_reply58 = body;
            return true;
        case GAME_LIST:
            return DataStart(fields, start) &&
                   ReadEntries(fields, start, fields.Count() - std::min(start, fields.Count()),
                               TEXT_CHARS, m_games);
        case USER_STATE:
            return ReadUserState(fields);
        case USER_DATA:
            if (!DataStart(fields, start))
            {
                return false;
            }
            m_userData = fields.Text(start);
            return true;
        case REPUTATION:
        {
            if (!DataStart(fields, start))
            {
                return false;
            }
            const OrbnetReplyFields values(fields.Text(start), ',');
            m_reputation = values.Real(0);
            m_reputationA = values.Int(1);
            m_reputationB = values.Int(2);
            return true;
        }
        case BEST_SCORE:
            if (!DataStart(fields, start))
            {
                return false;
            }
            m_bestScore = fields.Int(start);
            return true;
        case AVATAR:
            return ReadAvatarTexts(fields);
        case USER_INFO:
            return ReadUserInfo(fields);
        case TROPHY_ICONS:
            return ReadTrophyIcons();
        case ADVERTISEMENT_FEED:
            return ReadFeed(m_advertisements);
        case PROMOTION_FEED:
            return ReadFeed(m_promotions);
        case RSS_ATTACHMENT:
        case CHAT_WARNING:
        case PROMOTION_ATTACHMENT:
            if (!body.empty())
            {
                (functionId == RSS_ATTACHMENT ? m_rssAttachment
                 : functionId == CHAT_WARNING ? m_chatWarning
                                              : m_promotionAttachment) = body;
            }
            return true;
        case GAME_ICON:
            return ReadGameIcon();
        case REPLY_98:
            ReadReply98();
            return true;
        case DOWNLOADED_AVATAR:
            if (HasOtherUser(fields))
            {
                m_otherDownloaded = fields.Text(2);
                return fields.Copy(1, NUMBER_CHARS, m_otherNumber);
            }
            m_ownDownloaded = fields.Text(0);
            return true;
        case AVATAR_LIST:
            return ReadEntries(fields, 0, fields.Count(), AVATAR_CHARS, m_avatars);
        case LIVE_FEED:
            return ReadLiveFeed(fields);
        default:
            return true;
    }
}
