// The user-information replies through the test web service on loopback.
#include "Orbnet/OrbnetUser.h"

#include "Orbnet/OrbnetUrl.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class OrbnetUserTest : public testing::Test
{
protected:
    OrbnetUserTest() { user.RegisterObserver(&observer); }

    /// Asks for function id and answers with reply (raw) or from the user service (empty).
    std::string Reply(int functionId, const std::string& reply = {})
    {
        user.AimAt(reply.empty() ? server.Url("/ws/user")
                                 : server.Url("/ws/raw/" + OrbnetPercentEncode(reply)));
        EXPECT_EQ(user.SendByGet(("f|" + std::to_string(functionId) + "|i|0|").c_str()), 1);
        const std::string calls = FinishRequest(user, observer);
        return calls.substr(0, calls.find(" ["));
    }

    OrbnetSettings settings;
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
    RecordingObserver observer;
    AimedComponent<OrbnetUser> user{settings, ""};
};

TEST_F(OrbnetUserTest, BestScoreAndUserState)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(user.GetBestScore(), -1);
    EXPECT_EQ(Reply(69), "success 69");
    EXPECT_EQ(user.GetOtherUserNumber(), "42");
    EXPECT_EQ(user.GetBestScore(), 1500);
    EXPECT_EQ(Reply(69, "f|69|r|s|900|"), "success 69");
    EXPECT_EQ(user.GetBestScore(), 900);
    EXPECT_EQ(user.GetOtherUserNumber(), "");

    EXPECT_EQ(Reply(64), "success 64");
    EXPECT_EQ(user.GetStateT(), 3);
    EXPECT_EQ(user.GetStateText(), "online");
    EXPECT_EQ(user.GetStateNumber(), 2);
    EXPECT_EQ(Reply(64, "f|64|r|s|q|1|"), "success 64");
    EXPECT_EQ(user.GetStateT(), 3);
    EXPECT_EQ(user.GetStateText(), "online");
    EXPECT_EQ(Reply(64, "f|64|r|s|un|9|t|4|x|away|"), "success 64");
    EXPECT_EQ(user.GetOtherUserNumber(), "9");
    EXPECT_EQ(user.GetStateT(), 4);
    EXPECT_EQ(user.GetStateText(), "away");
    EXPECT_EQ(user.GetStateNumber(), 2);
}

TEST_F(OrbnetUserTest, LiveFeedListsAndTexts)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(user.GetLiveFeedCount(), -1);
    EXPECT_EQ(Reply(111, "f|111|r|s|2|a^b|c^d|"), "success 111");
    ASSERT_EQ(user.GetLiveFeedCount(), 2);
    EXPECT_EQ(user.GetLiveFeed()[1].first, "c");
    EXPECT_EQ(user.GetLiveFeed()[1].second, "d");
    // A count of 0 keeps the previous feed; one above the records fails the reply.
    EXPECT_EQ(Reply(111, "f|111|r|s|0|"), "success 111");
    EXPECT_EQ(user.GetLiveFeedCount(), 2);
    EXPECT_EQ(Reply(111, "f|111|r|s|3|a^b|"), "failure 111 40\n");
    EXPECT_EQ(user.GetLiveFeedCount(), 2);

    // Every field after the prefix is a game, the empty one after the closing '|' included.
    EXPECT_EQ(Reply(63, "f|63|r|s|n|5|g1^t1^3|g2^t2^4|"), "success 63");
    ASSERT_EQ(user.GetGames().size(), 3U);
    EXPECT_EQ(user.GetGames()[1].second, "t2");
    EXPECT_EQ(user.GetGames()[1].number, 4);
    // A prefix with no games after it.
    EXPECT_EQ(Reply(63, "f|63|r|s|n"), "success 63");
    EXPECT_TRUE(user.GetGames().empty());
    EXPECT_EQ(Reply(103, "f|103|r|s|a^b^1|" + std::string(32, 'x') + "^c^2|"), "failure 103 40\n");
    EXPECT_TRUE(user.GetAvatars().empty());

    EXPECT_EQ(Reply(67, "f|67|r|s|n|5|2.5,7,8|"), "success 67");
    EXPECT_DOUBLE_EQ(user.GetReputation(), 2.5);
    EXPECT_EQ(user.GetReputationB(), 8);
    EXPECT_EQ(Reply(70, "f|70|r|s|n|5|d|dd|t|tt|"), "success 70");
    EXPECT_EQ(user.GetAvatarTexts()[2], "dd");
    EXPECT_EQ(user.GetAvatarTexts()[3], "tt");
    EXPECT_EQ(Reply(70, "f|70|r|s|t|own|"), "success 70");
    EXPECT_EQ(user.GetAvatarTexts()[1], "own");
    EXPECT_EQ(Reply(98, "f|98|r|s|t|tee|"), "success 98");
    EXPECT_EQ(user.GetReply98T(), "tee");
    EXPECT_EQ(Reply(99, "f|99|r|s|warn|"), "success 99");
    EXPECT_EQ(user.GetChatWarning(), "warn|");
    EXPECT_EQ(Reply(101, "f|101|r|s|n|5|pic|"), "success 101");
    EXPECT_EQ(user.GetOtherDownloadedAvatar(), "pic");
    EXPECT_EQ(Reply(90, "f|90|r|s|k|icon|k|short|k|12|"), "success 90");
    EXPECT_EQ(user.GetGameIcon(), "icon|");
    EXPECT_EQ(user.GetGameIconNumber(), 12);
}

TEST_F(OrbnetUserTest, UserInformationWidthsAreChecked)
{
    ASSERT_TRUE(server.IsRunning());
    std::string body = "f|81|r|s|n|5|";
    for (int index = 0; index < OrbnetUser::USER_INFO_VALUES; ++index)
    {
        body += "k|" + std::to_string(index + 1) + "|";
    }
    EXPECT_EQ(Reply(81, body), "success 81");
    EXPECT_EQ(user.GetOtherUserNumber(), "5");
    EXPECT_EQ(user.GetUserInfo()[0].text, "1");
    EXPECT_EQ(user.GetUserInfo()[3].number, 1.0);
    EXPECT_EQ(user.GetUserInfo()[7].number, 8.0);
    EXPECT_EQ(user.GetUserInfo()[14].text, "15");
    EXPECT_EQ(Reply(81, "f|81|r|s|k|" + std::string(16, 'x') + "|"), "failure 81 40\n");
    EXPECT_EQ(user.GetUserInfo()[14].text, "");
}

TEST_F(OrbnetUserTest, FeedsAreReadIntoChannels)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(Reply(88), "success 88");
    ASSERT_EQ(user.GetAdvertisementChannels().size(), 2U);
    EXPECT_EQ(user.GetAdvertisementChannels()[1].items.size(), 3U);
    EXPECT_EQ(user.GetAdvertisementChannels()[1].items[2].title, "Sixth");
    // Each feed reply appends to its list; the promotion list is a separate one.
    EXPECT_EQ(Reply(88), "success 88");
    EXPECT_EQ(user.GetAdvertisementChannels().size(), 4U);
    EXPECT_EQ(Reply(204), "success 204");
    EXPECT_EQ(user.GetPromotionChannels().size(), 2U);
    // A feed that does not parse fails and leaves the list.
    EXPECT_EQ(Reply(88, "f|88|r|s|\xEF\xBB\xBF<rss/>"), "failure 88 40\n");
    EXPECT_EQ(user.GetAdvertisementChannels().size(), 4U);
}

}  // namespace
