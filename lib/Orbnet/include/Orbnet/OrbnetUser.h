#pragma once

#include "Orbnet/OrbnetWebComponent.h"
#include "Orbnet/Rss.h"

#include <array>
#include <string>
#include <vector>

class OrbnetReplyFields;

/// Reads the replies about users: profiles, state, game list, avatars, best score, reputation,
/// the live feed and the advertisement and promotion feeds. It sends nothing of its own; each
/// kind of value stays until the next reply of that kind, and every reply also reaches the
/// observer whole. A reply with a field wider than its value, a list count above the records
/// present or a feed that does not parse fails with 40. Main thread only.
class OrbnetUser : public OrbnetWebComponent
{
public:
    static constexpr std::size_t NUMBER_CHARS = 15;
    static constexpr std::size_t TEXT_CHARS = 127;
    static constexpr std::size_t LONG_TEXT_CHARS = 255;
    static constexpr std::size_t AVATAR_CHARS = 31;
    static constexpr std::size_t ICON_SHORT_CHARS = 7;
    static constexpr int USER_INFO_VALUES = 15;

    /// A text and two ints of a game list or avatar list entry.
    struct Entry
    {
        std::string first;
        std::string second;
        int number = 0;
    };
    /// One live-feed record.
    struct _LiveFeed
    {
        std::string first;
        std::string second;
    };
    /// One value of the user information: a text, or a flag or number.
    struct UserValue
    {
        std::string text;
        double number = 0.0;
    };

    explicit OrbnetUser(const OrbnetSettings& settings);

    int OnUpdateSuccess(int functionId) override;
    /// Which trophy icons reply 84 fills (-1: none, the default).
    void SetTrophyIconMode(int mode) { m_trophyIconMode = mode; }

    [[nodiscard]] const std::string& GetOtherUserNumber() const { return m_otherNumber; }
    [[nodiscard]] const std::string& GetReply53Text() const { return m_reply53; }
    [[nodiscard]] const std::string& GetReply58Text() const { return m_reply58; }
    [[nodiscard]] const std::array<UserValue, USER_INFO_VALUES>& GetUserInfo() const
    {
        return m_userInfo;
    }
    [[nodiscard]] int GetStateNumber() const { return m_stateNumber; }
    [[nodiscard]] int GetStateT() const { return m_stateT; }
    [[nodiscard]] const std::string& GetStateText() const { return m_stateText; }
    [[nodiscard]] const std::vector<Entry>& GetGames() const { return m_games; }
    [[nodiscard]] const std::vector<Entry>& GetAvatars() const { return m_avatars; }
    [[nodiscard]] double GetReputation() const { return m_reputation; }
    [[nodiscard]] int GetReputationA() const { return m_reputationA; }
    [[nodiscard]] int GetReputationB() const { return m_reputationB; }
    [[nodiscard]] int GetBestScore() const { return m_bestScore; }
    /// Avatar texts: own "d", own "t", other's "d", other's "t".
    [[nodiscard]] const std::array<std::string, 4>& GetAvatarTexts() const { return m_avatarTexts; }
    [[nodiscard]] const std::string& GetOwnDownloadedAvatar() const { return m_ownDownloaded; }
    [[nodiscard]] const std::string& GetOtherDownloadedAvatar() const { return m_otherDownloaded; }
    [[nodiscard]] const std::string& GetUserData() const { return m_userData; }
    [[nodiscard]] const std::string& GetGameIcon() const { return m_gameIcon; }
    [[nodiscard]] const std::string& GetGameIconShort() const { return m_gameIconShort; }
    [[nodiscard]] int GetGameIconNumber() const { return m_gameIconNumber; }
    [[nodiscard]] const std::array<std::string, 2>& GetTrophyIcons() const { return m_trophyIcons; }
    [[nodiscard]] const std::string& GetReply98D() const { return m_reply98D; }
    [[nodiscard]] const std::string& GetReply98T() const { return m_reply98T; }
    [[nodiscard]] const std::string& GetChatWarning() const { return m_chatWarning; }
    [[nodiscard]] const std::string& GetRssAttachment() const { return m_rssAttachment; }
    [[nodiscard]] const std::string& GetPromotionAttachment() const
    {
        return m_promotionAttachment;
    }
    [[nodiscard]] const std::vector<channel>& GetAdvertisementChannels() const
    {
        return m_advertisements.channels;
    }
    [[nodiscard]] const std::vector<channel>& GetPromotionChannels() const
    {
        return m_promotions.channels;
    }
    /// -1 before the first live feed.
    [[nodiscard]] int GetLiveFeedCount() const { return m_liveFeedCount; }
    [[nodiscard]] const std::vector<_LiveFeed>& GetLiveFeed() const { return m_liveFeed; }

private:
    /// Reads reply functionId; false when it breaks its layout's bounds.
    bool Parse(int functionId);
    /// The first field after an other-user prefix ("n|number|"), whose number it keeps; false
    /// for an overlong number.
    bool DataStart(const OrbnetReplyFields& fields, std::size_t& start);
    /// count entries of two texts of at most width characters and an int from field first on.
    static bool ReadEntries(const OrbnetReplyFields& fields, std::size_t first, std::size_t count,
                            std::size_t width, std::vector<Entry>& entries);
    bool ReadUserState(const OrbnetReplyFields& fields);
    bool ReadAvatarTexts(const OrbnetReplyFields& fields);
    bool ReadUserInfo(const OrbnetReplyFields& fields);
    bool ReadTrophyIcons();
    bool ReadGameIcon();
    bool ReadFeed(rss& feed);
    void ReadReply98();
    bool ReadLiveFeed(const OrbnetReplyFields& fields);

    std::string m_otherNumber;
    std::string m_reply53;
    std::string m_reply58;
    std::array<UserValue, USER_INFO_VALUES> m_userInfo;
    int m_stateNumber = -1;
    int m_stateT = -1;
    std::string m_stateText;
    std::vector<Entry> m_games;
    double m_reputation = 0.0;
    int m_reputationA = 0;
    int m_reputationB = 0;
    int m_bestScore = -1;
    std::array<std::string, 4> m_avatarTexts;
    std::string m_ownDownloaded;
    std::string m_otherDownloaded;
    std::string m_userData;
    std::string m_gameIcon;
    std::string m_gameIconShort;
    int m_gameIconNumber = 0;
    std::array<std::string, 2> m_trophyIcons;
    int m_trophyIconMode = -1;
    std::vector<Entry> m_avatars;
    std::string m_reply98D;
    std::string m_reply98T;
    std::string m_chatWarning;
    std::string m_rssAttachment;
    std::string m_promotionAttachment;
    rss m_advertisements;
    rss m_promotions;
    int m_liveFeedCount = -1;
    std::vector<_LiveFeed> m_liveFeed;
};
