#include "Tavlink/FaceBookSessionViewController.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/FakeSocialNetwork.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{

constexpr char KEY[] = "0123456789abcdef0123456789abcdef";
constexpr char SECRET[] = "fedcba9876543210fedcba9876543210";

/// Writes each portal call as a line.
class RecordingFacebookPortal : public FacebookPortal
{
public:
    void setBrowserActivity(bool active) override { activity = active; }
    void sendForSaveFacebookData(const std::string& uid, const std::string& name) override
    {
        calls += "save " + uid + " " + name + "\n";
    }
    void sendForSaveFacebookDataFromAutoLogin(const std::string& uid,
                                              const std::string& name) override
    {
        calls += "save auto " + uid + " " + name + "\n";
    }
    void gotoUrlForSaveFacebookData(const std::string& uid, const std::string& name) override
    {
        calls += "login page " + uid + " " + name + "\n";
    }
    void sendForSearchFacebookData(const std::vector<FaceBookUsersFields>& friends) override
    {
        calls += "search";
        for (const FaceBookUsersFields& user : friends)
        {
            calls += " " + user.uid;
        }
        calls += "\n";
    }
    void openFacebookLogoutPage() override { calls += "logout page\n"; }
    void ShowViewAlert(const std::string& message) override { calls += "alert " + message + "\n"; }

    std::string calls;
    bool activity = false;
};

class FaceBookSessionViewControllerTest : public testing::Test
{
protected:
    /// A session in the mode the portal sets, resumed and started, with every answer delivered.
    std::unique_ptr<FaceBookSessionViewController> Run(bool login, bool logout, bool friends,
                                                       bool status)
    {
        auto session = std::make_unique<FaceBookSessionViewController>(
            portal, &network, SocialNetworkCredentials{KEY, SECRET});
        session->setM_bLogin(login);
        session->setM_bLogout(logout);
        session->setM_bSearchFriends(friends);
        session->setM_bSetStatus(status);
        session->setStatusString("Playing Cragfall");
        (void)session->resumeSession();
        session->initView();
        network.Deliver();
        return session;
    }
    [[nodiscard]] long Count(const std::string& call) const
    {
        return std::count(network.calls.begin(), network.calls.end(), call);
    }

    RecordingFacebookPortal portal;
    FakeSocialNetwork network;
};

TEST_F(FaceBookSessionViewControllerTest, AStoredSessionInFriendsModeGoesStraightToTheFriendsList)
{
    network.storedSession = true;
    network.friends = {
        {"7", "bert", "http://127.0.0.1/b.png"}, {"8", "adam", ""}, {"9", "Bob", ""}};
    const auto session = Run(false, false, true, false);

    const std::vector<std::string> expected = {
        "resume", "send facebook.fql.query", "send facebook.friends.get",
        "send facebook.users.getinfo", "picture http://127.0.0.1/b.png"};
    EXPECT_EQ(network.calls, expected);
    EXPECT_EQ(network.parameters[0].at("query"), "select uid,name from user where uid == 42");
    EXPECT_EQ(network.parameters[2].at("uids"), "7,8,9,");
    EXPECT_EQ(network.parameters[2].at("fields"), "name,pic_square");
    // The hand-over keeps the order of the ids; the list is sorted by name afterwards.
    EXPECT_EQ(portal.calls, "save 42 Ann Lee\nsave auto 42 Ann Lee\nsearch 7 8 9\n");
    ASSERT_EQ(session->facebookFriends().size(), 3u);
    EXPECT_EQ(session->facebookFriends()[0].name, "adam");
    EXPECT_EQ(session->facebookFriends()[1].name, "bert");
    EXPECT_EQ(session->facebookFriends()[1].pictureImage.width, 2);
    EXPECT_EQ(session->facebookFriends()[0].pictureImage.width, 0);
    EXPECT_FALSE(session->viewShown());
    EXPECT_FALSE(portal.activity);
}

TEST_F(FaceBookSessionViewControllerTest, LoginAndLogoutModes)
{
    struct Case
    {
        bool stored;
        bool accepted;
        bool login;
        const char* portalCalls;
        bool dialog;
    };
    const Case cases[] = {
        // A login through the dialog records the login and opens the service's login page.
        {false, true, true, "save 42 Ann Lee\nsave auto 42 Ann Lee\nlogin page 42 Ann Lee\n", true},
        {false, false, true, "", true},
        // A logout of a stored session logs out and opens the logout page; nothing is recorded.
        {true, true, false, "logout page\n", false},
    };
    for (const Case& c : cases)
    {
        network = FakeSocialNetwork();
        portal = RecordingFacebookPortal();
        network.storedSession = c.stored;
        network.loginAccepted = c.accepted;
        const auto session = Run(c.login, !c.login, false, false);
        EXPECT_EQ(portal.calls, c.portalCalls);
        EXPECT_EQ(Count("login dialog"), c.dialog ? 1 : 0);
        EXPECT_FALSE(session->viewShown());
    }
}

TEST_F(FaceBookSessionViewControllerTest, StatusWithoutPermissionAsksForItAndPostsInAnyCase)
{
    network.storedSession = true;
    network.statusPermission = false;
    const auto session = Run(false, false, false, true);
    const std::vector<std::string> tail(network.calls.end() - 3, network.calls.end());
    const std::vector<std::string> expected = {"send facebook.users.hasAppPermission",
                                               "permission dialog status_update",
                                               "send facebook.users.setStatus"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(network.parameters.back().at("status"), "Playing Cragfall");
    EXPECT_EQ(network.parameters.back().at("status_includes_verb"), "true");
    EXPECT_FALSE(session->viewShown());
    EXPECT_EQ(portal.calls.find("alert"), std::string::npos);
}

TEST_F(FaceBookSessionViewControllerTest, MissingPermissionRetriesAreBounded)
{
    struct Case
    {
        std::deque<int> errors;
        long posts;
        bool failureShown;
    };
    const Case cases[] = {
        {{250, 250}, 3, false},
        {{250, 250, 250, 250}, FaceBookSessionViewController::STATUS_TRIES, true},
        // Other errors are not retried.
        {{17}, 1, false},
    };
    for (const Case& c : cases)
    {
        network = FakeSocialNetwork();
        portal = RecordingFacebookPortal();
        network.storedSession = true;
        network.statusErrors = c.errors;
        const auto session = Run(false, false, false, true);
        EXPECT_EQ(Count("send facebook.users.setStatus"), c.posts);
        EXPECT_EQ(portal.calls.find("alert The status could not be posted") != std::string::npos,
                  c.failureShown);
        EXPECT_FALSE(portal.activity);
    }
}

TEST_F(FaceBookSessionViewControllerTest, WithoutANetworkOrCredentialsTheViewSaysSoAndCloses)
{
    struct Case
    {
        bool client;
        const char* key;
    };
    const Case cases[] = {{false, KEY}, {true, ""}, {true, "0123456789ABCDEF0123456789ABCDEF"}};
    for (const Case& c : cases)
    {
        portal = RecordingFacebookPortal();
        FaceBookSessionViewController session(portal, c.client ? &network : nullptr,
                                              SocialNetworkCredentials{c.key, SECRET});
        EXPECT_FALSE(session.resumeSession());
        session.initView();
        EXPECT_FALSE(session.viewShown());
        EXPECT_NE(portal.calls.find("alert The social network is not available"),
                  std::string::npos);
    }
    EXPECT_TRUE(network.credentialsSeen.empty());
}

TEST_F(FaceBookSessionViewControllerTest, CredentialsComeFromTheConfigurationAndAreNeverLogged)
{
    testing_support::TempDir folder;
    struct Case
    {
        std::string text;
        bool loads;
    };
    const Case cases[] = {
        {std::string("api_key=") + KEY + "\napi_secret=" + SECRET + "\n", true},
        {std::string("api_secret=") + SECRET + "\r\napi_key=" + KEY, false},
        {std::string("api_key=") + KEY + "\n", false},
        {std::string("api_key=") + KEY + "x\napi_secret=" + SECRET + "\n", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.path + "/social.cfg";
        std::ofstream(path) << c.text;
        SocialNetworkCredentials read;
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSocialNetworkCredentials(path, read), c.loads) << c.text;
        network = FakeSocialNetwork();
        FaceBookSessionViewController session(portal, &network, read);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(KEY), std::string::npos) << log;
        EXPECT_EQ(log.find(SECRET), std::string::npos) << log;
        EXPECT_EQ(network.credentialsSeen.size(), c.loads ? 1u : 0u);
        if (c.loads)
        {
            EXPECT_EQ(network.credentialsSeen[0].apiKey, KEY);
            EXPECT_EQ(network.credentialsSeen[0].apiSecret, SECRET);
        }
    }
    SocialNetworkCredentials none;
    EXPECT_FALSE(LoadSocialNetworkCredentials(folder.path + "/missing.cfg", none));
}

TEST_F(FaceBookSessionViewControllerTest, HostileConfigurationFilesAreRefusedWithinAMemoryBudget)
{
    testing_support::TempDir folder;
    const std::string path = folder.path + "/social.cfg";
    struct Case
    {
        const char* name;
        std::string text;
        std::uintmax_t sparseBytes;
    };
    const Case cases[] = {
        {"a line far too long", "api_key=" + std::string(300, 'a') + "\n", 0},
        {"zero bytes", std::string("api_key=") + '\0' + KEY + "\napi_secret=" + SECRET, 0},
        {"no separator", std::string(2000, 'k'), 0},
        // A gigabyte of nothing: refused by its size before a byte is read.
        {"a huge file", "", 1ull << 30},
    };
    for (const Case& c : cases)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        if (c.sparseBytes != 0)
        {
            std::filesystem::resize_file(path, c.sparseBytes);
        }
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            32u * 1024u * 1024u,
            [&path]
            {
                SocialNetworkCredentials read{"kept", "kept"};
                const bool loaded = LoadSocialNetworkCredentials(path, read);
                return std::string(loaded ? "loaded " : "refused ") + read.apiKey;
            });
        EXPECT_TRUE(outcome.returned) << c.name << " " << outcome.ending;
        EXPECT_EQ(outcome.text, "refused kept") << c.name;
    }
}

}  // namespace
