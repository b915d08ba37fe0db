#include "OrbnetTestPaths.h"
#include "TavlinkTestPaths.h"

#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/tavlinkViewController.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/ChromiumBrowser.h"
#include "platform/FrameClock.h"
#include "support/FakeSocialNetwork.h"
#include "support/TestServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace
{

constexpr int LINK_HEIGHT_PX = 40;

/// The y of the middle of link index of the test portal's link column.
int LinkY(int index)
{
    return LINK_HEIGHT_PX * index + LINK_HEIGHT_PX / 2;
}

class tavlinkViewControllerChromiumTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(server.Port(), 0);
        std::filesystem::create_directories(folder.path + "/documents");
        InitMacPathForTavlink((folder.path + "/bundle").c_str(),
                              (folder.path + "/documents").c_str());
        browser = platform::LaunchChromium(platform::ChromiumOptions());
        ASSERT_NE(browser, nullptr);
        setup.webHost = "http://127.0.0.1:" + std::to_string(server.Port());
        setup.webViews = browser.get();
        setup.clock = &clock;
    }
    void TearDown() override { InitMacPathForTavlink(nullptr, nullptr); }

    /// Runs the portal's frames until done holds or limitMs have passed; whether done holds.
    bool RunUntil(tavlinkViewController& portal, const std::function<bool()>& done,
                  int limitMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            portal.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool ShowsPage(tavlinkViewController& portal, const std::string& title)
    {
        return RunUntil(portal, [&portal, &title] { return portal.chrome().title == title; });
    }
    std::string ServerLog() const
    {
        std::ifstream file(requestLog);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::TempDir folder;
    std::string requestLog = folder.path + "/requests.log";
    TestServerProcess server{PORTAL_SERVER, {"--request-log", requestLog}};
    platform::SteadyClock clock;
    std::unique_ptr<platform::WebViewFactory> browser;
    TavlinkPortalSetup setup;
};

TEST_F(tavlinkViewControllerChromiumTest, ThePortalRunsItsPagesTabsAndCommandsInChromium)
{
    ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(true, "ann", "pw"));
    tavlinkViewController portal(setup);
    portal.startTAVLINK(0, "tok");
    ASSERT_TRUE(portal.isInTavlink());
    ASSERT_TRUE(ShowsPage(portal, "Home"));
    EXPECT_EQ(portal.chrome().inboxBadge.imageName(), "badge1.png");
    EXPECT_EQ(portal.chrome().friendsBadge.imageName(), "badge2_blue.png");
    EXPECT_EQ(portal.chrome().gamesBadge.imageName(), "badge3_blue.png");
    EXPECT_EQ(portal.chrome().headerButtons,
              (std::set<PortalControl>{PortalControl::Close, PortalControl::Info}));
    EXPECT_NE(ServerLog().find("&username=ann&pass=pw&remember_me=1"), std::string::npos);

    std::vector<std::uint8_t> png;
    ASSERT_TRUE(portal.page(0)->screenshotPng(png));
    std::filesystem::create_directories(ARTEFACT_DIR);
    std::ofstream(std::string(ARTEFACT_DIR) + "/portal_home.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    // Three pages over the home page; the third drops the two below it.
    for (const auto& [link, title] :
         {std::pair{0, "Page 2"}, std::pair{1, "Page 3"}, std::pair{2, "Page 4"}})
    {
        portal.TapPage(20, LinkY(link));
        ASSERT_TRUE(ShowsPage(portal, title));
    }
    EXPECT_EQ(portal.pageCount(), 2u);
    EXPECT_EQ(portal.webPagesTitles(), std::vector<std::string>{"Home"});
    EXPECT_EQ(portal.chrome().backLabel, "Home");
    EXPECT_TRUE(portal.chrome().backVisible);

    // A command is intercepted and never fetched (nor the page left).
    portal.TapPage(20, LinkY(4));
    EXPECT_FALSE(RunUntil(
        portal, [&portal] { return portal.pageCount() != 2; }, 300));
    portal.TapPage(20, LinkY(0));
    ASSERT_TRUE(ShowsPage(portal, "Page 2"));
    EXPECT_EQ(ServerLog().find("signal-upload"), std::string::npos);

    // A tab reloads its page each time it is pressed.
    portal.footerActionMethod(PortalControl::Inbox);
    ASSERT_TRUE(RunUntil(portal, [&portal] { return portal.EvaluateOnTop("iServed") == "1"; }));
    portal.footerActionMethod(PortalControl::Inbox);
    ASSERT_TRUE(RunUntil(portal, [&portal] { return portal.EvaluateOnTop("iServed") == "2"; }));
    EXPECT_EQ(portal.pageCount(), 1u);
    EXPECT_EQ(portal.chrome().title, "Inbox");

    // The logout link stores the login without automatic login and opens as a page.
    portal.TapPage(20, LinkY(3));
    ASSERT_TRUE(ShowsPage(portal, "Logged out"));
    EXPECT_EQ(portal.pageCount(), 2u);
    char user[16] = {};
    char password[16] = "keep";
    ASSERT_TRUE(TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)));
    EXPECT_STREQ(user, "ann");
    EXPECT_STREQ(password, "");

    portal.footerActionMethod(PortalControl::Close);
    EXPECT_FALSE(portal.isInTavlink());
}

TEST_F(tavlinkViewControllerChromiumTest, ALoginPageReachedByItsOwnScriptStoresNothing)
{
    tavlinkViewController portal(setup);
    portal.startTAVLINK(0, nullptr);
    ASSERT_TRUE(ShowsPage(portal, "Home"));
    portal.TapPage(20, LinkY(6));
    ASSERT_TRUE(ShowsPage(portal, "Welcome"));
    char user[16] = {};
    char password[16] = {};
    EXPECT_FALSE(TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)));

    portal.goBack();
    portal.TapPage(20, LinkY(5));
    ASSERT_TRUE(RunUntil(portal,
                         [&] {
                             return TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password,
                                                                      sizeof(password));
                         }));
    EXPECT_STREQ(user, "ann");
    EXPECT_STREQ(password, "pw");
}

TEST_F(tavlinkViewControllerChromiumTest, TheLeaderboardPageOpensAndReportsItsPageVariables)
{
    std::filesystem::create_directories(folder.path + "/bundle/TAVLINK_RES");
    std::ofstream(folder.path + "/bundle/TAVLINK_RES/oconf.bar") << "QGI: 4242\n";
    ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(true, "ann", "pw"));
    setup.country = "DE";
    setup.device = "x86_64";
    tavlinkViewController portal(setup);
    portal.startLeaderboard(5, nullptr);
    ASSERT_TRUE(portal.isInLeaderboard());
    platform::WebView* page = portal.scoresPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil(portal, [page] { return page->evaluate("lbUser") == "ann"; }));
    EXPECT_EQ(page->evaluate("document.title"), "Leaderboard");
    EXPECT_EQ(page->evaluate("lbLanguage"), "JP");
    EXPECT_EQ(page->evaluate("lbCountry"), "DE");
    EXPECT_EQ(page->evaluate("lbQgi"), "4242");
    EXPECT_EQ(page->evaluate("lbDevice"), "x86_64");
    ASSERT_TRUE(RunUntil(portal, [&portal] { return !portal.scoresView()->spinnerShown; }));
    EXPECT_NE(ServerLog().find("&password=pw"), std::string::npos);
    portal.backFromLeaderboard();
    EXPECT_FALSE(portal.isInLeaderboard());
}

TEST_F(tavlinkViewControllerChromiumTest, TheAchievementsPageReadsTheCompletedTrophies)
{
    // The local trophy page shows the completed list it was given, or "none"; its script comes
    // from the bundle's folder beside it.
    std::filesystem::create_directories(folder.path + "/bundle/TROPHIES_RES");
    std::ofstream(folder.path + "/bundle/TROPHIES_RES/index_EN.html")
        << "<!DOCTYPE html><html><head><title>Trophies</title>"
           "<script src='trophies.js'></script></head><body>Trophies</body></html>";
    std::ofstream(folder.path + "/bundle/TROPHIES_RES/trophies.js")
        << "var completed = new URLSearchParams(location.search).get('completed');"
           "if (completed === null) { completed = 'none'; }";
    for (const bool unlocked : {false, true})
    {
        tavlinkViewController portal(setup);
        if (unlocked)
        {
            // Unlocking a trophy before any banner host only records it in "save.txt".
            portal.addMessage(5);
        }
        portal.startAchievements(0, nullptr);
        platform::WebView* page = portal.scoresPage();
        ASSERT_NE(page, nullptr);
        const std::string expected = unlocked ? "5" : "none";
        EXPECT_TRUE(
            RunUntil(portal, [page, &expected] { return page->evaluate("completed") == expected; }))
            << page->evaluate("completed");
        EXPECT_EQ(page->currentUrl().find('?') != std::string::npos, unlocked)
            << page->currentUrl();
        portal.backFromAchivements();
    }
}

TEST_F(tavlinkViewControllerChromiumTest, TheSampleBundlesTrophyPageMarksTheCompletedTrophies)
{
    InitMacPathForTavlink(TAVLINK_SAMPLE_BUNDLE_DIR, (folder.path + "/documents").c_str());
    std::ofstream(folder.path + "/documents/save.txt") << "1000,";
    tavlinkViewController portal(setup);
    portal.startAchievements(5, nullptr);
    platform::WebView* page = portal.scoresPage();
    ASSERT_NE(page, nullptr);
    const std::string done = "document.getElementById('trophy-1000').className";
    ASSERT_TRUE(RunUntil(portal, [page, &done] { return page->evaluate(done) == "done"; }))
        << page->currentUrl();
    EXPECT_EQ(page->evaluate("document.getElementById('trophy-1001').className"), "");
    EXPECT_EQ(page->evaluate("document.body.lang"), "JP");
    portal.backFromAchivements();
}

// ---- The native views' hand-offs through the browser ----

class tavlinkViewControllerHandOffChromiumTest : public tavlinkViewControllerChromiumTest
{
protected:
    void SetUp() override
    {
        tavlinkViewControllerChromiumTest::SetUp();
        setup.socialNetwork = &network;
        setup.socialNetworkCredentials = {"0123456789abcdef0123456789abcdef",
                                          "fedcba9876543210fedcba9876543210"};
        network.storedSession = true;
    }
    /// Runs the portal and the social network until done holds.
    bool Settle(tavlinkViewController& portal, const std::function<bool()>& done)
    {
        return RunUntil(portal,
                        [this, &done]
                        {
                            network.Deliver();
                            return done();
                        });
    }
    bool Logged(const std::string& line)
    {
        return ServerLog().find(line + "\n") != std::string::npos;
    }
    /// A background POST of body to path: the service client adds its version field last.
    bool Posted(const std::string& path, const std::string& body)
    {
        return ServerLog().find("POST " + path + " " + body + "&v=") != std::string::npos;
    }

    FakeSocialNetwork network;
};

TEST_F(tavlinkViewControllerHandOffChromiumTest, AFriendSearchPostsTheFriendsIdsAndShowsTheAnswer)
{
    struct Case
    {
        std::vector<FakeSocialNetwork::Friend> friends;
        const char* body;
        const char* found;
    };
    const Case cases[] = {{{}, "", "0"}, {{{"7", "adam", ""}}, "&id[]=7", "1"}};
    for (const Case& c : cases)
    {
        network.friends = c.friends;
        tavlinkViewController portal(setup);
        portal.startTAVLINK(0, nullptr);
        ASSERT_TRUE(ShowsPage(portal, "Home"));
        portal.getFacebookFriends();
        ASSERT_TRUE(Settle(portal, [&portal] { return portal.chrome().title == "Friend search"; }));
        EXPECT_EQ(portal.EvaluateOnTop("iIdsNo"), c.found);
        EXPECT_TRUE(Logged(std::string("POST /tavlink/friends/search-friends ") + c.body))
            << ServerLog();
        // The login records go in the background with their values encoded.
        portal.backgroundWork().WaitIdle();
        EXPECT_TRUE(Posted("/tavlink/friends/save-facebook-data", "&id=42&name=Ann%20Lee"))
            << ServerLog();
        EXPECT_TRUE(Posted("/tavlink/account/facebook-login", "&id=42&name=Ann%20Lee"));
        portal.quitTAVLINK();
    }
}

TEST_F(tavlinkViewControllerHandOffChromiumTest, ALoginLoadsTheLoginPageWithUnderscores)
{
    network.storedSession = false;
    network.userName = "Ann Marie Lee";
    tavlinkViewController portal(setup);
    portal.startTAVLINK(0, nullptr);
    ASSERT_TRUE(ShowsPage(portal, "Home"));
    portal.facebookLogin(true);
    ASSERT_TRUE(
        Settle(portal, [this]
               { return Logged("/tavlink/account/facebook-login/id/42/name/Ann_Marie_Lee"); }))
        << ServerLog();
    EXPECT_TRUE(ShowsPage(portal, "Command"));
}

TEST_F(tavlinkViewControllerHandOffChromiumTest, AMessageGoesToTheFriendPickedOnTheFriendsPage)
{
    tavlinkViewController portal(setup);
    portal.startTAVLINK(0, nullptr);
    ASSERT_TRUE(ShowsPage(portal, "Home"));
    portal.sendNewMessage();
    SendSmsViewController* composer = portal.sendSmsViewController();
    ASSERT_NE(composer, nullptr);
    composer->showFriends();
    platform::WebView* friends = composer->friendsPage();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(RunUntil(
        portal, [friends] { return friends->evaluate("document.title") == "Choose friends"; }));
    friends->tap(20, LinkY(0));
    ASSERT_TRUE(RunUntil(portal, [composer] { return composer->friendsPage() == nullptr; }));
    EXPECT_EQ(composer->recipientsNamesArray(), std::vector<std::string>({"Ann Lee"}));
    EXPECT_EQ(composer->recipientsUsersIdArray(), std::vector<std::string>({"17"}));
    EXPECT_FALSE(Logged("/tavlink/signal-back?user_name=Ann%20Lee&user_id=17"));

    composer->smsContentView().setText("hi & bye");
    composer->done();
    EXPECT_FALSE(composer->isOpen());
    ASSERT_TRUE(ShowsPage(portal, "Sent"));
    EXPECT_TRUE(Posted("/tavlink/messages/send-message", "&user_id[]=17&message=hi%20%26%20bye"))
        << ServerLog();
    EXPECT_EQ(portal.pageCount(), 1u);
}

TEST_F(tavlinkViewControllerHandOffChromiumTest, AMailIsPostedAndHandedToTheMailProgram)
{
    const std::string program = folder.path + "/xdg-email";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << folder.path << "/args.txt\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    setup.mailProgram = program;
    tavlinkViewController portal(setup);
    portal.startTAVLINK(0, nullptr);
    ASSERT_TRUE(ShowsPage(portal, "Home"));
    portal.sendMail("12", "/tavlink/games/recommend-via-mail/id/%@");
    SendMailViewController* composer = portal.sendMailViewController();
    ASSERT_NE(composer, nullptr);
    ASSERT_TRUE(RunUntil(portal, [composer] { return composer->subject() == "Try game 12"; }));
    ASSERT_TRUE(composer->startAddMail());
    composer->typeAddress("ann@x.org,");
    ASSERT_TRUE(composer->startAddMail());
    composer->typeAddress("bo@y.org,");
    composer->doneSendMail();
    EXPECT_FALSE(composer->isOpen());
    portal.backgroundWork().WaitIdle();
    EXPECT_TRUE(Posted("/tavlink/games/recommend-via-mail/id/12",
                       "&email[]=ann%40x.org&email[]=bo%40y.org"
                       "&name[]=ann%40x.org&name[]=bo%40y.org"))
        << ServerLog();
    std::ifstream arguments(folder.path + "/args.txt");
    std::stringstream text;
    text << arguments.rdbuf();
    EXPECT_EQ(text.str().rfind("--utf8\n--subject\nTry game 12\n--body\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("\nann@x.org\nbo@y.org\n"), std::string::npos) << text.str();
}

}  // namespace
