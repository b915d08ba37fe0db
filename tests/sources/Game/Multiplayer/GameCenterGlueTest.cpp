#include "Game/Multiplayer/GameCenterGlue.h"

#include "Core/Application/Application.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "support/FlashMenuStateReset.h"

#include "platform/HubGameKit.h"
#include "platform/LocalGameKit.h"
#include "platform/PeerHub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using platform::GameKitScreen;

/// The glue over the in-process service, with switchable network answers and a fresh Game
/// Center object with its features enabled.
class GameCenterGlueTest : public ::testing::Test
{
protected:
    GameCenterGlueTest()
        : m_glue(m_gameKit, m_gamecenter,
                 GameCenterGlue::Network{[this] { return m_internet; }, [this] { return m_wifi; }})
    {
    }

    void SetUp() override
    {
        *GCSingleton<GameCenter>::GetInstance() = GameCenter();
        GC().EnableGCFeatures();
        App().m_goToMainMenuEvent = -1;
    }
    void TearDown() override
    {
        *GCSingleton<GameCenter>::GetInstance() = GameCenter();
        App().m_goToMainMenuEvent = 0;
        App().m_backToMenuPending = false;
        // The returns to the main menu queued the main menu on the flash-menu state.
        ResetFlashMenuState();
    }

    static GameCenter& GC() { return *GCSingleton<GameCenter>::GetInstance(); }

    void SignIn()
    {
        GC().m_viewRequest = true;
        m_glue.InitAppleGC();
        ASSERT_TRUE(GC().m_authenticated);
    }

    platform::LocalGameKit m_gameKit;
    bool m_gamecenter = false;
    bool m_internet = true;
    bool m_wifi = true;
    GameCenterGlue m_glue;
};

TEST_F(GameCenterGlueTest, SignInReachesSignedInWithThePlayerRecorded)
{
    m_gameKit.setLocalPlayer("G:42", "Rowan");
    m_gameKit.setFriendCount(3);
    m_gameKit.setDeferredAuthentication(true);
    GC().m_viewRequest = true;
    m_glue.InitAppleGC();
    // Signing in: the view request holds the game's frames until the answer.
    EXPECT_TRUE(GC().m_authenticationRunning);
    EXPECT_TRUE(GC().m_viewRequest);
    EXPECT_TRUE(m_glue.activityIndicatorSpinning);

    ASSERT_TRUE(m_gameKit.finishAuthentication());
    EXPECT_TRUE(GC().m_authenticated);
    EXPECT_FALSE(GC().m_authenticationRunning);
    EXPECT_FALSE(GC().m_viewRequest);
    EXPECT_FALSE(m_glue.activityIndicatorSpinning);
    EXPECT_EQ(GC().m_signInAttempts, 1);
    EXPECT_EQ(GC().m_localPlayerId, "G:42");
    EXPECT_EQ(GC().m_playerAlias, "Rowan");
    EXPECT_EQ(GC().m_joinPlayers, std::vector<std::string>{"G:42"});
    ASSERT_EQ(GC().m_matchPlayers.size(), 1u);
    EXPECT_TRUE(GC().m_matchPlayers[0].connected);
    EXPECT_EQ(GC().m_friendCount, 3);
    EXPECT_TRUE(m_gameKit.hasInviteHandler());

    // Signed out elsewhere: back to not signed in.
    m_gameKit.signOut();
    EXPECT_FALSE(GC().m_authenticated);
}

TEST_F(GameCenterGlueTest, SignInFailsWithoutInternetOrWithAnError)
{
    m_internet = false;
    GC().m_viewRequest = true;
    m_glue.InitAppleGC();
    EXPECT_FALSE(GC().m_authenticated);
    EXPECT_FALSE(GC().m_authenticationRunning);
    EXPECT_FALSE(GC().m_viewRequest);
    EXPECT_FALSE(m_gameKit.isSignedIn());
    EXPECT_EQ(GC().m_signInAttempts, 0);

    m_internet = true;
    m_gameKit.setAuthenticationError(platform::GameKitError{2, "cancelled by the player"});
    GC().m_viewRequest = true;
    m_glue.InitAppleGC();
    EXPECT_FALSE(GC().m_authenticated);
    EXPECT_FALSE(GC().m_authenticationRunning);
    EXPECT_FALSE(GC().m_viewRequest);
    EXPECT_EQ(GC().m_signInAttempts, 1);
    EXPECT_NE(GC().m_lastError.find("cancelled by the player"), std::string::npos);
    EXPECT_FALSE(m_gameKit.hasInviteHandler());
}

TEST_F(GameCenterGlueTest, AMatchExpectingPlayersStartsWhenTheLastOneConnects)
{
    SignIn();
    m_glue.DisplayMatchMakingUI();
    EXPECT_TRUE(m_gamecenter);
    EXPECT_TRUE(GC().m_matchmakerShown);
    ASSERT_TRUE(m_gameKit.isScreenOpen(GameKitScreen::Matchmaker));
    ASSERT_TRUE(m_gameKit.lastMatchRequest().has_value());
    EXPECT_EQ(m_gameKit.lastMatchRequest()->minPlayers, 2);
    EXPECT_EQ(m_gameKit.lastMatchRequest()->maxPlayers, 4);

    ASSERT_TRUE(m_gameKit.findMatch({"G:2"}, 3));
    EXPECT_FALSE(m_gamecenter);
    EXPECT_NE(m_glue.dmatch, nullptr);
    ASSERT_TRUE(m_gameKit.connectPlayer("G:3"));
    ASSERT_TRUE(m_gameKit.connectPlayer("G:4"));
    EXPECT_EQ(GC().m_gamesStarted, 0);  // one still expected
    ASSERT_TRUE(m_gameKit.connectPlayer("G:5"));

    EXPECT_EQ(GC().m_gamesStarted, 1);
    EXPECT_TRUE(GC().m_multiplayerGame);
    EXPECT_FALSE(GC().m_matchmakerShown);
    EXPECT_FALSE(m_gameKit.isScreenOpen(GameKitScreen::Matchmaker));
    EXPECT_EQ(m_glue.dmatch, nullptr);
    EXPECT_EQ(GC().m_joinPlayers,
              (std::vector<std::string>{"G:1000001", "G:2", "G:3", "G:4", "G:5"}));

    // Back at the main menu only the local player is listed, connected unless a game counts as
    // started.
    GC().ResetPlayerList();
    EXPECT_EQ(GC().m_joinPlayers, (std::vector<std::string>{"G:1000001"}));
    ASSERT_EQ(GC().m_matchPlayers.size(), 1u);
    EXPECT_EQ(GC().m_matchPlayers[0].id, "G:1000001");
    EXPECT_EQ(GC().m_matchPlayers[0].connected, !GC().m_gameStarted);
}

// Over the peer hub the matchmaker finds the other processes' players: here a second player of
// the hub, which the glue's match takes in, and the smaller id hosts.
TEST_F(GameCenterGlueTest, TheHubsMatchStartsTheGameWithTheSmallerIdHosting)
{
    platform::PeerHub hub;
    ASSERT_TRUE(hub.Start());
    platform::HubGameKit service(hub.GetPath(), "Rowan");
    GameCenterGlue glue(service, m_gamecenter,
                        GameCenterGlue::Network{[] { return true; }, [] { return true; }});
    GC().m_viewRequest = true;
    glue.InitAppleGC();
    ASSERT_TRUE(GC().m_authenticated);
    EXPECT_EQ(GC().m_localPlayerId, service.localPlayerId());
    EXPECT_EQ(GC().m_playerAlias, "Rowan");

    platform::HubGameKit other(hub.GetPath(), "Ash");
    other.authenticateLocalPlayer([](const platform::GameKitError*) {});
    ASSERT_TRUE(other.isSignedIn());
    glue.DisplayMatchMakingUI();
    platform::GameKitMatchRequest request;
    request.playerGroup = service.lastMatchRequest()->playerGroup;
    other.presentScreen(GameKitScreen::Matchmaker, nullptr, &request, nullptr);
    for (int tries = 0; tries < 500 && GC().m_gamesStarted == 0; ++tries)
    {
        service.deliverPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(GC().m_gamesStarted, 1) << "the hub's match starts the game";
    EXPECT_FALSE(service.isScreenOpen(GameKitScreen::Matchmaker));
    std::vector<std::string> both = {service.localPlayerId(), other.localPlayerId()};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(GC().m_joinPlayers, both);
    EXPECT_EQ(GC().GetHostUid(), both.front());
    EXPECT_EQ(GC().IsHost(), service.localPlayerId() == both.front());
    ASSERT_EQ(hub.GetPlayers().size(), 2u);
    EXPECT_EQ(hub.GetPlayers()[0].match.size(), 1u) << "the match stands at the hub";
}

TEST_F(GameCenterGlueTest, AnInvitationOpensItsMatchmakerAndCancellingItReturnsToTheMenu)
{
    SignIn();
    m_gameKit.acceptInvite(nullptr);  // no accepted invitation: nothing happens
    EXPECT_FALSE(m_glue.hasPendingInvite());

    m_glue.DisplayMatchMakingUI();
    m_gameKit.acceptInvite("G:77");
    EXPECT_TRUE(GC().m_acceptingInvite);
    EXPECT_TRUE(GC().m_startedFromInvite);
    EXPECT_TRUE(m_glue.hasPendingInvite());
    EXPECT_FALSE(m_gameKit.isScreenOpen(GameKitScreen::Matchmaker));  // its view was removed
    EXPECT_EQ(App().m_goToMainMenuEvent, 7);

    m_glue.DisplayMatchMakingUIWithPendingInvite();
    ASSERT_TRUE(m_gameKit.lastInvite().has_value());
    EXPECT_EQ(m_gameKit.lastInvite()->inviterId, "G:77");
    EXPECT_FALSE(m_gameKit.lastMatchRequest().has_value());
    App().m_goToMainMenuEvent = -1;
    ASSERT_TRUE(m_gameKit.closeScreen(GameKitScreen::Matchmaker));
    EXPECT_FALSE(m_glue.hasPendingInvite());
    EXPECT_FALSE(GC().m_acceptingInvite);
    EXPECT_FALSE(GC().m_startedFromInvite);
    EXPECT_EQ(App().m_goToMainMenuEvent, 0);

    // An ordinary matchmaker cancelled: no return to the menu.
    App().m_goToMainMenuEvent = -1;
    m_glue.DisplayMatchMakingUI();
    ASSERT_TRUE(m_gameKit.closeScreen(GameKitScreen::Matchmaker));
    EXPECT_FALSE(m_gamecenter);
    EXPECT_FALSE(GC().m_matchmakerShown);
    EXPECT_EQ(App().m_goToMainMenuEvent, -1);
}

TEST_F(GameCenterGlueTest, MatchmakingErrorsShowTheErrorAlert)
{
    SignIn();
    m_glue.DisplayMatchMakingUI();
    ASSERT_TRUE(m_gameKit.failMatchmaker(platform::GameKitError{5, "no players nearby"}));
    EXPECT_FALSE(m_gamecenter);
    ASSERT_TRUE(m_glue.lastAlert.has_value());
    EXPECT_EQ(m_glue.lastAlert->title, "Error");
    EXPECT_EQ(m_glue.lastAlert->message, "no players nearby");
    EXPECT_EQ(m_glue.lastAlert->cancelButton, "Dismiss");
}

TEST_F(GameCenterGlueTest, ScreensNeedWifiAndCloseThemselves)
{
    SignIn();
    m_glue.DisplayAchievementsList();
    m_glue.DisplayLeaderboards();
    EXPECT_TRUE(m_gameKit.isScreenOpen(GameKitScreen::Achievements));
    EXPECT_TRUE(m_gameKit.isScreenOpen(GameKitScreen::Leaderboards));
    ASSERT_TRUE(m_gameKit.closeScreen(GameKitScreen::Achievements));
    ASSERT_TRUE(m_gameKit.closeScreen(GameKitScreen::Leaderboards));
    EXPECT_FALSE(m_glue.achievementsViewController);
    EXPECT_FALSE(m_glue.leaderViewController);
    EXPECT_FALSE(m_gameKit.isScreenOpen(GameKitScreen::Achievements));

    m_wifi = false;
    m_glue.DisplayLeaderboards();
    EXPECT_FALSE(m_gameKit.isScreenOpen(GameKitScreen::Leaderboards));
    EXPECT_EQ(App().m_goToMainMenuEvent, 5);
}

TEST_F(GameCenterGlueTest, ReportsAreRecordedOnlyWhenEnabledAndSignedIn)
{
    m_glue.SubmitScore(100);  // not signed in
    SignIn();
    GC().DisableGCFeatures();
    m_glue.SubmitScore(200);  // signed in, but disabled
    m_glue.SubmitAchievement("first_blood");
    EXPECT_TRUE(m_gameKit.scores().empty());
    EXPECT_TRUE(m_gameKit.achievements().empty());

    GC().EnableGCFeatures();
    m_glue.SubmitScore(-5);
    m_glue.SubmitAchievement("first_blood");
    ASSERT_EQ(m_gameKit.scores().size(), 1u);
    EXPECT_EQ(m_gameKit.scores()[0].value, -5);
    EXPECT_EQ(m_gameKit.scores()[0].category, GameCenterGlue::LEADERBOARD_CATEGORY);
    ASSERT_EQ(m_gameKit.achievements().size(), 1u);
    EXPECT_EQ(m_gameKit.achievements()[0].identifier, "first_blood");
    EXPECT_DOUBLE_EQ(m_gameKit.achievements()[0].percentComplete, 100.0);

    m_gameKit.setReportError(platform::GameKitError{9, "offline"});
    m_glue.SubmitScore(7);
    EXPECT_EQ(m_gameKit.scores().size(), 1u);
    EXPECT_NE(GC().m_lastError.find("offline"), std::string::npos);
}

}  // namespace
