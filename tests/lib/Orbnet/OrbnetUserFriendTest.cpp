// Friend lists from the test web service on loopback.
#include "Orbnet/OrbnetUserFriend.h"

#include "Orbnet/OrbnetUrl.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class OrbnetUserFriendTest : public testing::Test
{
protected:
    OrbnetUserFriendTest()
    {
        friends.RegisterObserver(&observer);
        friends.SetUID("77");
    }

    std::string Finish() { return FinishRequest(friends, observer); }

    OrbnetSettings settings;
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
    RecordingObserver observer;
    AimedComponent<OrbnetUserFriend> friends{settings, server.Url("/ws/game")};
};

TEST_F(OrbnetUserFriendTest, AListOfTwoAndAnEmptyList)
{
    ASSERT_TRUE(server.IsRunning());
    ASSERT_EQ(friends.sendGetUserFriends(0, 10), 1);
    EXPECT_NE(Finish().find("success 61 [0|2|0|1001^ann"), std::string::npos);
    ASSERT_EQ(friends.GetFriendsCount(), 2);
    EXPECT_STREQ(friends.GetUserNumber(0), "1001");
    EXPECT_STREQ(friends.GetName(0), "ann");
    EXPECT_EQ(friends.GetState(0), 1);
    EXPECT_STREQ(friends.GetName(1), "bob");
    EXPECT_EQ(friends.GetState(1), 0);
    EXPECT_EQ(friends.GetState(2), -1);
    EXPECT_EQ(friends.GetName(-1), nullptr);
    EXPECT_EQ(friends.GetUserNumber(2), nullptr);

    ASSERT_EQ(friends.sendGetUserFriends(0, -1), 1);
    EXPECT_EQ(Finish(), "success 61 [0|0|] 4\n");
    EXPECT_EQ(friends.GetFriendsCount(), 0);
    EXPECT_EQ(friends.GetState(0), -1);
    EXPECT_EQ(friends.GetName(0), nullptr);
}

TEST_F(OrbnetUserFriendTest, RecordsAreCutToTheirWidthAndCountsChecked)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        std::string reply;
        const char* calls;
        int count;
    };
    const std::string longName(200, 'n');
    const Case cases[] = {
        {"f|61|r|s|0|1|0|1^" + longName + "^t^2.5,1,2^3^4^x^5^abc^d^e|", nullptr, 1},
        // A count above the records present fails the reply instead of reading past them.
        {"f|61|r|s|0|3|0|1^a|2^b|", "failure 61 40\n", 0},
        {"f|61|r|s|0|-1|0|", "failure 61 40\n", 0},
        {"f|61|r|s|0|2147483647|0|1^a|", "failure 61 40\n", 0},
        {"f|73|r|s|12|", "success 73 [12|] 3\n", 12},
    };
    for (const Case& c : cases)
    {
        friends.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode(c.reply)));
        ASSERT_EQ(friends.SendByGet("f|61|i|0|"), 1);
        const std::string calls = Finish();
        if (c.calls != nullptr)
        {
            EXPECT_EQ(calls, c.calls) << c.reply;
        }
        EXPECT_EQ(friends.GetFriendsCount(), c.count) << c.reply;
    }
    friends.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode(cases[0].reply)));
    ASSERT_EQ(friends.SendByGet("f|61|i|0|"), 1);
    (void)Finish();
    EXPECT_EQ(std::string(friends.GetName(0)), std::string(127, 'n'));
    EXPECT_EQ(friends.GetState(0), 4);
    friends.clearFriendsList();
    EXPECT_EQ(friends.GetFriendsCount(), 0);
}

TEST_F(OrbnetUserFriendTest, AddAFriendByNumberOrName)
{
    ASSERT_TRUE(server.IsRunning());
    friends.AimAt(server.Url("/ws/echo"));
    ASSERT_EQ(friends.sendAddUserFriend("1002", "hi", true), 1);
    EXPECT_EQ(Finish(), "success 59 [|Host|absolute|f|59|i|0|u|77|un|1002|m|hi|] 42\n");
    ASSERT_EQ(friends.sendAddUserFriend("bob", nullptr, false), 1);
    EXPECT_EQ(Finish(), "success 59 [|Host|absolute|f|59|i|0|u|77|n|bob|] 35\n");
    EXPECT_EQ(friends.sendAddUserFriend("b|ob", nullptr, false), 0);
    EXPECT_EQ(observer.calls, "failure 59 -100\n");
}

}  // namespace
