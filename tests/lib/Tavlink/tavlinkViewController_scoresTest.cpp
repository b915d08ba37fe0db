// The leaderboard and achievements views over the scripted browser, with the desktop Game Center
// playing the signed-in player.
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/tavlinkViewController.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/FrameClock.h"
#include "platform/LocalGameKit.h"
#include "support/ScriptedWebView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

constexpr char SCORES_HOST[] = "http://127.0.0.1:8123";
constexpr char LEADERBOARD_PATH[] = "/scripts/leaderboards/common.php";

class ScoresClock : public platform::IMonotonicClock
{
public:
    [[nodiscard]] std::uint64_t nowUs() const override { return now; }
    void sleepUs(std::uint64_t durationUs) override { now += durationUs; }
    std::uint64_t now = 1'000'000;
};

class tavlinkViewControllerScoresTest : public testing::Test
{
protected:
    tavlinkViewControllerScoresTest()
    {
        std::filesystem::create_directories(folder.path + "/documents");
        std::filesystem::create_directories(folder.path + "/bundle/TAVLINK_RES");
        std::ofstream(folder.path + "/bundle/TAVLINK_RES/oconf.bar")
            << "QGI: 4242\nOrbnetURL: http://127.0.0.1:1/ope/\nOBPHPVerNo: 7\n";
        InitMacPathForTavlink((folder.path + "/bundle").c_str(),
                              (folder.path + "/documents").c_str());
        factory.site[LEADERBOARD_PATH] = {"Leaderboard", {}};
        setup.webHost = SCORES_HOST;
        setup.webViews = &factory;
        setup.clock = &clock;
        setup.gameKit = &gameKit;
        setup.firmware = "6.1";
        setup.device = "x86_64";
        setup.country = "FR";
    }
    ~tavlinkViewControllerScoresTest() override { InitMacPathForTavlink(nullptr, nullptr); }

    testing_support::TempDir folder;
    ScriptedWebViewFactory factory;
    ScoresClock clock;
    platform::LocalGameKit gameKit;
    TavlinkPortalSetup setup;
};

TEST_F(tavlinkViewControllerScoresTest, TheLeaderboardOpensWithTheStoredLoginAndMasksItsPassword)
{
    ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(true, "ann", "s3cret"));
    tavlinkViewController portal(setup);
    testing::internal::CaptureStderr();
    portal.startLeaderboard(5, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(portal.isInLeaderboard());
    ASSERT_NE(portal.scoresPage(), nullptr);
    portal.Update();
    EXPECT_EQ(portal.scoresPage()->currentUrl(),
              std::string(SCORES_HOST) + LEADERBOARD_PATH +
                  "?d=x86_64&f=6.1&udid=&QGI=4242&username=ann&country=FR&lg=JP&password=s3cret");
    EXPECT_FALSE(portal.scoresView()->spinnerShown);
    EXPECT_NE(log.find("password=***"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    // The portal's own page handling stays out of the view's page.
    EXPECT_EQ(portal.pageCount(), 0u);
    EXPECT_FALSE(portal.isInTavlink());

    portal.backFromLeaderboard();
    EXPECT_FALSE(portal.isInLeaderboard());
    EXPECT_EQ(portal.scoresView(), nullptr);
    EXPECT_EQ(portal.scoresPage(), nullptr);
}

TEST_F(tavlinkViewControllerScoresTest, ALeaderboardThatNeverLoadsClosesWithTheConnectionAlert)
{
    for (const bool loads : {true, false})
    {
        factory.held =
            loads ? std::vector<std::string>{} : std::vector<std::string>{LEADERBOARD_PATH};
        tavlinkViewController portal(setup);
        portal.startLeaderboard(0, nullptr);
        portal.Update();
        clock.now += tavlinkViewController::CONNECTION_CHECK_US;
        portal.Update();
        EXPECT_EQ(portal.isInLeaderboard(), loads);
        EXPECT_EQ(portal.alerts().size(), loads ? 0u : 1u);
    }
}

TEST_F(tavlinkViewControllerScoresTest, TheAchievementsPageIsToldTheCompletedTrophies)
{
    struct Case
    {
        const char* saved;
        const char* query;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"5,", "?completed=5"},
        {",3,5,", "?completed=3%2C5"},
        {"", "?completed="},
    };
    const std::string save = folder.path + "/documents/save.txt";
    for (const Case& c : cases)
    {
        std::filesystem::remove(save);
        if (c.saved != nullptr)
        {
            std::ofstream(save) << c.saved;
        }
        tavlinkViewController portal(setup);
        portal.startAchievements(1, "tok");
        ASSERT_TRUE(portal.isInAchivements());
        portal.Update();
        EXPECT_EQ(portal.scoresPage()->currentUrl(),
                  "http://trophies.localhost/index_FR.html" + std::string(c.query));
        portal.backFromAchivements();
        EXPECT_FALSE(portal.isInAchivements());
    }
}

TEST_F(tavlinkViewControllerScoresTest, TheViewsAreLaidOutForPortraitAndLandscape)
{
    tavlinkViewController portal(setup);
    portal.startAchievements(0, nullptr);
    ASSERT_NE(portal.scoresView(), nullptr);
    const PortalScoresView& view = *portal.scoresView();
    EXPECT_EQ(view.root, (PortalRect{0, 0, 480, 480}));
    EXPECT_EQ(view.page, (PortalRect{0, 5, 320, 412}));
    EXPECT_EQ(view.back.frame, (PortalRect{10, 429, 57, 57}));
    EXPECT_EQ(view.back.image, "back_GC.png");
    ASSERT_TRUE(view.gameCenter.has_value());
    EXPECT_EQ(view.gameCenter->frame, (PortalRect{257, 420, 57, 57}));
    EXPECT_EQ(view.gameCenter->highlightedImage, "GC_Center_on.png");

    portal.updateOrientation(false);
    EXPECT_EQ(view.root, (PortalRect{0, 0, 480, 320}));
    EXPECT_EQ(view.page, (PortalRect{0, 5, 480, 252}));
    EXPECT_EQ(view.back.frame, (PortalRect{10, 269, 57, 57}));
    EXPECT_EQ(view.gameCenter->frame, (PortalRect{417, 260, 57, 57}));
    EXPECT_EQ(view.spinner, (PortalRect{222, 113, 36, 36}));

    portal.updateOrientation(true);
    EXPECT_EQ(view.root, (PortalRect{0, 0, 320, 480}));
    EXPECT_EQ(view.spinner, (PortalRect{142, 193, 36, 36}));
}

TEST_F(tavlinkViewControllerScoresTest, TheGameCenterButtonNeedsGameCenterOnASystemOfAtLeast41)
{
    struct Case
    {
        bool hasGameKit;
        bool available;
        const char* firmware;
        bool button;
    };
    const Case cases[] = {
        {true, true, "4.1", true},  {true, true, "10.0", true},  {true, true, "4.1.2", true},
        {true, true, "4.0", false}, {true, true, "4", false},    {true, true, "3.9", false},
        {true, true, "", false},    {true, false, "6.1", false}, {false, true, "6.1", false},
    };
    for (const Case& c : cases)
    {
        gameKit.setAvailable(c.available);
        setup.gameKit = c.hasGameKit ? &gameKit : nullptr;
        setup.firmware = c.firmware;
        tavlinkViewController portal(setup);
        for (const bool leaderboard : {true, false})
        {
            leaderboard ? portal.startLeaderboard(0, nullptr)
                        : portal.startAchievements(0, nullptr);
            ASSERT_NE(portal.scoresView(), nullptr);
            EXPECT_EQ(portal.scoresView()->gameCenter.has_value(), c.button) << c.firmware;
            leaderboard ? portal.backFromLeaderboard() : portal.backFromAchivements();
        }
    }
}

TEST_F(tavlinkViewControllerScoresTest, GameCenterScreensOpenAfterTheSignInAndReportsReachIt)
{
    tavlinkViewController portal(setup);
    portal.startLeaderboard(0, nullptr);
    gameKit.setAuthenticationError(platform::GameKitError{3, "offline"});
    portal.openGC();
    EXPECT_TRUE(portal.isInGC());
    EXPECT_FALSE(gameKit.isScreenOpen(platform::GameKitScreen::Leaderboards));

    gameKit.setAuthenticationError(std::nullopt);
    portal.openGC();
    EXPECT_TRUE(gameKit.isScreenOpen(platform::GameKitScreen::Leaderboards));
    ASSERT_TRUE(gameKit.closeScreen(platform::GameKitScreen::Leaderboards));
    EXPECT_FALSE(gameKit.isScreenOpen(platform::GameKitScreen::Leaderboards));
    portal.backFromLeaderboard();

    EXPECT_TRUE(portal.sendScoreToGameCenter(1234567890123, "cragfall.score"));
    ASSERT_EQ(gameKit.scores().size(), 1u);
    EXPECT_EQ(gameKit.scores()[0].value, 1234567890123);
    EXPECT_EQ(gameKit.scores()[0].category, "cragfall.score");

    EXPECT_TRUE(portal.notifyTrophyGameCenter("cragfall.trophy.3"));
    portal.Update();
    ASSERT_EQ(gameKit.achievements().size(), 1u);
    EXPECT_EQ(gameKit.achievements()[0].identifier, "cragfall.trophy.3");
    EXPECT_EQ(gameKit.achievements()[0].percentComplete, 100.0);
}

TEST_F(tavlinkViewControllerScoresTest, BackOnThePortalFirstSendsARunningBannerAway)
{
    PopupHostView host;
    tavlinkViewController portal(setup);
    portal.initShowUnlockMessageWithView(&host);
    portal.showMessageTrophyUnlocked(4, 2);
    for (int i = 0; i < 60 && !host.banner; ++i)
    {
        clock.now += 20'000;
        portal.Update();
    }
    ASSERT_TRUE(host.banner.has_value());
    EXPECT_EQ(host.banner->title, "Neue Trophäe aktiviert!");
    portal.goBack();
    EXPECT_EQ(portal.popup().popup_AnimState(), TrophyUnlockPopup::DISMISS);

    // A touch on the portal sends the next banner away too.
    portal.showMessageTrophyUnlocked(5, 0);
    for (int i = 0; i < 200 && portal.popup().popup_AnimState() != TrophyUnlockPopup::SHOWN; ++i)
    {
        clock.now += 20'000;
        portal.Update();
    }
    ASSERT_EQ(portal.popup().popup_AnimState(), TrophyUnlockPopup::SHOWN);
    EXPECT_EQ(host.banner->title, "New achievement unlocked!");
    portal.touchesBegan();
    EXPECT_EQ(portal.popup().popup_AnimState(), TrophyUnlockPopup::DISMISS);
}

}  // namespace
