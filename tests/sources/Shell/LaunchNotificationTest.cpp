#include "Shell/LaunchNotification.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(LaunchNotificationTest, AcceptsOnlyPlayInvitationsOfThisGame)
{
    struct Case
    {
        const char* json;
        bool launch;
        bool accepted;
        const char* userName;
    };
    const Case cases[] = {
        {R"({"type":"play","fromQGI":22347,"username":"ann","aps":{"alert":{"body":"hi"}}})", false,
         true, "ann"},
        {R"({"type":"play","fromQGI":"22347","username":"bob"})", false, true, "bob"},
        {R"({"type":"play","fromQGI":22346,"username":"eve"})", false, false, ""},
        {R"({"type":"chat","fromQGI":22347})", false, false, ""},
        {R"({"fromQGI":22347})", false, false, ""},
        {R"({"remoteNotification":{"type":"play","fromQGI":22347,"username":"cy"}})", true, true,
         "cy"},
        {R"({"type":"play","fromQGI":22347})", true, false, ""},
        {R"({"type":"play","fromQGI":)", false, false, ""},
        {"", true, false, ""},
        {"[1,2]", false, false, ""},
    };
    for (const Case& c : cases)
    {
        PushInvitation invitation;
        EXPECT_EQ(loadPushNotifyOptions(c.json, c.launch, invitation), c.accepted) << c.json;
        EXPECT_EQ(invitation.userName, c.userName) << c.json;
    }
}

TEST(LaunchNotificationTest, CutsLongUserNamesAndReadsTheAlertText)
{
    const std::string name(40, 'n');
    PushInvitation invitation;
    ASSERT_TRUE(loadPushNotifyOptions(R"({"type":"play","fromQGI":22347,"username":")" + name +
                                          R"(","aps":{"alert":{"body":"join me"}}})",
                                      false, invitation));
    EXPECT_EQ(invitation.userName, std::string(31, 'n'));
    EXPECT_EQ(invitation.alertBody, "join me");

    // A character that would straddle the limit is left out whole.
    ASSERT_TRUE(loadPushNotifyOptions(
        R"({"type":"play","fromQGI":22347,"username":")" + std::string(30, 'n') + "\xC3\xA9\"}",
        false, invitation));
    EXPECT_EQ(invitation.userName, std::string(30, 'n'));
}

}  // namespace
