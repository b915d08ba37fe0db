// The login component against the test web service on loopback, on an injected clock.
#include "Orbnet/OrbnetLogin.h"

#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetUrl.h"
#include "support/MemoryCopies.h"
#include "support/OrbnetTestDoubles.h"
#include "support/PasswordForms.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class OrbnetLoginTest : public testing::Test
{
protected:
    OrbnetLoginTest() { login.RegisterObserver(&observer); }

    /// Updates until the outstanding request has ended; the observer's calls since the last one.
    std::string Finish() { return FinishRequest(login, observer); }

    /// Logs in against a raw reply body.
    std::string LoginWithReply(const std::string& reply)
    {
        login.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode(reply)));
        EXPECT_EQ(login.SendLogin("bob", "secret", nullptr, 0, nullptr, nullptr, false), 1);
        return Finish();
    }

    ManualOrbnetClock clock;
    OrbnetSettings settings = [this]
    {
        OrbnetSettings withClock;
        withClock.clock = &clock;
        return withClock;
    }();
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
    RecordingObserver observer;
    AimedComponent<OrbnetLogin> login{settings, server.Url("/ws/game")};
};

TEST_F(OrbnetLoginTest, LoginKeepAliveLobbyAddressAndLogout)
{
    ASSERT_TRUE(server.IsRunning());
    ASSERT_EQ(login.SendLogin("bob", "secret", "dev-1", 3, "dx", "en", true), 1);
    EXPECT_EQ(Finish(), "success 15 [] 0\n");
    EXPECT_TRUE(login.IsLoggedIn());
    EXPECT_STREQ(login.GetUID(), "77");
    EXPECT_EQ(login.GetLastT(), 1);
    EXPECT_EQ(login.GetUserNumber(), "1001");
    EXPECT_EQ(login.GetUserName(), "bob");
    EXPECT_EQ(login.GetGct(), "gc1");
    EXPECT_EQ(login.GetLanguage(), "en");

    // The session has not been kept alive since the login: the next frame does it.
    EXPECT_TRUE(login.ShouldSendKeepAlive());
    login.Update();
    EXPECT_TRUE(login.IsEnabled());
    EXPECT_EQ(Finish(), "success 16 [] 0\n");
    EXPECT_EQ(login.GetLastT(), 9);

    ASSERT_EQ(login.SendGetLobbyServer(), 1);
    EXPECT_EQ(Finish(), "success 107 [127.0.0.1:7777|] 15\n");

    // A keep-alive never replaces an outstanding request: it waits for the next idle frame.
    clock.nowMs += 90001;
    ASSERT_EQ(login.SendByGet("f|107|i|0|u|77|"), 1);
    EXPECT_EQ(Finish(), "success 107 [127.0.0.1:7777|] 15\n");
    login.Update();
    EXPECT_EQ(Finish(), "success 16 [] 0\n");

    // The "t" of the last reply goes back with the next login.
    ASSERT_EQ(login.SendLogin("bob", "secret", nullptr, 0, nullptr, nullptr, false), 1);
    EXPECT_EQ(Finish(), "success 15 [] 0\n");
    EXPECT_EQ(login.GetLastT(), 10);

    ASSERT_EQ(login.SendLogout(), 1);
    EXPECT_FALSE(login.IsLoggedIn());
    EXPECT_EQ(Finish(), "success 17 [bye|] 4\n");
    EXPECT_FALSE(login.IsLoggedIn());

    ASSERT_EQ(login.SendLogin("bob", "wrong", nullptr, 0, nullptr, nullptr, false), 1);
    EXPECT_EQ(Finish(), "failure 15 3\n");
    EXPECT_FALSE(login.IsLoggedIn());
}

TEST_F(OrbnetLoginTest, LoginRepliesAreParsedInOrder)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        std::string reply;
        const char* calls;
        bool loggedIn;
        const char* uid;
        int lastT;
        const char* number;
        const char* name;
    };
    const Case cases[] = {
        {"f|15|r|s|u|77|t|5|", "success 15 [] 0\n", true, "77", 5, "", ""},
        // Without "t" the reply fails, but the user id it carried is kept.
        {"f|15|r|s|u|77|n|Bob|", "failure 15 40\n", false, "77", 0, "", ""},
        // The name is kept whether or not the user number comes first.
        {"f|15|r|s|u|77|t|5|n|hero|", "success 15 [] 0\n", true, "77", 5, "", "hero"},
        {"f|15|r|s|u|77|t|5|n|hero|un|12|gct|g|", "success 15 [] 0\n", true, "77", 5, "12", "hero"},
        {"f|15|r|s|u|77|t|5|un|12|x|y|", "success 15 [x|y|] 4\n", true, "77", 5, "12", ""},
        // A reply without a user id is a failure and leaves the user id alone.
        {"f|15|r|s|u||t|5|", "failure 15 40\n", false, nullptr, 0, "", ""},
        {"f|15|r|s|t|5|", "failure 15 40\n", false, nullptr, 0, "", ""},
    };
    for (const Case& c : cases)
    {
        AimedComponent<OrbnetLogin> fresh(settings, "");
        fresh.RegisterObserver(&observer);
        fresh.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode(c.reply)));
        ASSERT_EQ(fresh.SendLogin("bob", "secret", nullptr, 0, nullptr, nullptr, false), 1);
        EXPECT_EQ(FinishRequest(fresh, observer), c.calls) << c.reply;
        EXPECT_EQ(fresh.IsLoggedIn(), c.loggedIn) << c.reply;
        EXPECT_STREQ(fresh.GetUID(), c.uid) << c.reply;
        EXPECT_EQ(fresh.GetLastT(), c.lastT) << c.reply;
        EXPECT_EQ(fresh.GetUserNumber(), c.number) << c.reply;
        EXPECT_EQ(fresh.GetUserName(), c.name) << c.reply;
    }
}

TEST_F(OrbnetLoginTest, TheLastTGoesBackWithTheNextLogin)
{
    ASSERT_TRUE(server.IsRunning());
    ASSERT_EQ(LoginWithReply("f|15|r|s|u|77|t|5|"), "success 15 [] 0\n");
    login.AimAt(server.Url("/ws/game"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(login.SendLogin("bob", "secret", "dev", 0, nullptr, "fr", false), 1);
    EXPECT_EQ(Finish(), "success 15 [] 0\n");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("request f|15|i|0|u|bob|p|***|un|1|n|1|l|fr|t|5|udid|dev|tavlink|0|"),
              std::string::npos)
        << log;
    // The service answers with the "t" it was sent plus one.
    EXPECT_EQ(login.GetLastT(), 6);
}

TEST_F(OrbnetLoginTest, KeepAliveIsDueAfterMoreThan90000MsOfInactivity)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_FALSE(login.ShouldSendKeepAlive());
    ASSERT_EQ(LoginWithReply("f|15|r|s|u|77|t|5|"), "success 15 [] 0\n");
    login.AimAt(server.Url("/ws/game"));
    const std::uint32_t lobbyAt = clock.nowMs;
    ASSERT_EQ(login.SendGetLobbyServer(), 1);
    EXPECT_EQ(Finish(), "success 107 [127.0.0.1:7777|] 15\n");
    clock.nowMs = lobbyAt + 90000;
    EXPECT_FALSE(login.ShouldSendKeepAlive());
    login.Update();
    EXPECT_FALSE(login.IsEnabled());
    clock.nowMs = lobbyAt + 90001;
    EXPECT_TRUE(login.ShouldSendKeepAlive());
    login.Update();
    EXPECT_TRUE(login.IsEnabled());
    EXPECT_EQ(Finish(), "success 16 [] 0\n");
    EXPECT_FALSE(login.ShouldSendKeepAlive());
    // Logged out, no keep-alive is ever due.
    login.SendLogout();
    clock.nowMs += 200000;
    EXPECT_FALSE(login.ShouldSendKeepAlive());
}

TEST_F(OrbnetLoginTest, ThePasswordIsRequiredAndNeverLogged)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(login.SendLogin("bob", nullptr, nullptr, 0, nullptr, nullptr, false), 0);
    EXPECT_EQ(login.SendLogin(nullptr, "secret", nullptr, 0, nullptr, nullptr, false), 0);
    EXPECT_EQ(login.SendLogin("bob", "", nullptr, 0, nullptr, nullptr, false), 0);
    EXPECT_EQ(login.SendLogin("bob", "se|cret", nullptr, 0, nullptr, nullptr, false), 0);
    EXPECT_FALSE(login.IsEnabled());
    EXPECT_EQ(observer.calls,
              "failure 15 -100\nfailure 15 -100\nfailure 15 -100\nfailure 15 -100\n");
    observer.calls.clear();

    testing::internal::CaptureStderr();
    ASSERT_EQ(login.SendLogin("bob", "secret", nullptr, 0, nullptr, nullptr, false), 1);
    EXPECT_EQ(Finish(), "success 15 [] 0\n");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_NE(log.find("login request f|15|i|0|u|bob|p|***|"), std::string::npos) << log;
    EXPECT_NE(log.find("login reply: user 77, t 1"), std::string::npos) << log;
    // The HTTP client keeps no copy of the request once it has ended.
    EXPECT_EQ(login.GetHttp()->GetRequestLength(), 0U);
}

TEST_F(OrbnetLoginTest, GameCenterLobbyRequestAndSuggestedName)
{
    ASSERT_TRUE(server.IsRunning());
    login.AimAt(server.Url("/ws/echo"));
    ASSERT_EQ(login.SendGetLobbyServerWithGameCenter("G:1", "second", "third"), 1);
    EXPECT_EQ(Finish(), "success 107 [|Host|absolute|f|107|i|0|u|G:1|ver|third|hu|second|] 51\n");
    login.AimAt(
        server.Url("/ws/raw/" + OrbnetPercentEncode("f|11|r|e|48|u|averyveryverylongname|")));
    ASSERT_EQ(login.SendByGet("f|11|i|0|"), 1);
    EXPECT_EQ(Finish(), "failure 11 48\n");
    EXPECT_EQ(login.GetSuggestedName(), "averyveryverylo");
}

TEST_F(OrbnetLoginTest, PushSettingsAndProducts)
{
    ASSERT_TRUE(server.IsRunning());
    login.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode("f|83|r|s|a|1|b|2|c|d|e|")));
    ASSERT_EQ(login.SendByGet("f|83|i|0|"), 1);
    EXPECT_EQ(Finish(), "success 83 [a|1|b|2|c|d|e|] 14\n");
    EXPECT_EQ(login.GetPushSettings().text2, "b");
    EXPECT_EQ(login.GetPushSettings().number2, 2);
    EXPECT_EQ(login.GetPushSettings().text5, "e");
    login.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode("f|95|r|s|1^2^gold|3^4^gem|")));
    ASSERT_EQ(login.SendByGet("f|95|i|0|"), 1);
    EXPECT_EQ(Finish(), "success 95 [1^2^gold|3^4^gem|] 17\n");
    // A closing '|' adds an empty product.
    ASSERT_EQ(login.GetProducts().size(), 3U);
    EXPECT_EQ(login.GetProducts()[1].first, 3);
    EXPECT_EQ(login.GetProducts()[1].second, 4);
    EXPECT_EQ(login.GetProducts()[1].name, "gem");
    EXPECT_EQ(login.GetProducts()[2].name, "");
}

// The password is wiped from every copy once its request is sent: after a login, no heap copy
// of it is left, plain or encoded (the test's own texts are a literal and arrays on the stack,
// outside the heap).
TEST_F(OrbnetLoginTest, NoCopyOfThePasswordStaysInMemoryOnceSent)
{
    static constexpr char PASSWORD[] = "Heap-Scan-Pass-7f3e9a1c4b";
    ASSERT_TRUE(server.IsRunning());
    ASSERT_EQ(login.SendLogin("bob", PASSWORD, "dev-1", 3, "dx", "en", true), 1);
    static_cast<void>(Finish());
    const testing_support::PasswordForms forms(PASSWORD, OrbnetSettings().alphabet);
    const std::vector<std::string> copies = forms.CopiesInMemory();
    EXPECT_TRUE(copies.empty()) << copies.size()
                                << " copies of a form of the password, the first in "
                                << (copies.empty() ? "" : copies[0]);
}

}  // namespace
