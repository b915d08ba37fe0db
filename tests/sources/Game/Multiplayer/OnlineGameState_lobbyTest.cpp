// The multiplayer session over the online lobby and over the platform's matches, driven the way
// the menus drive it, against the test web service and the test lobby on loopback (fakes of our
// own under tests/online). Online lobby: the provider reports itself ready, the server
// configuration arrives, the player signs in, creates a room and is in it; when the lobby goes
// away the game returns to the main menu with the connection-lost reason. Platform match (the
// players chosen beforehand, as the platform's game kit reports them): the hosting player's room
// is made on the lobby under its match id; a guest that never comes times the start out.
//
// The service's configuration is kept for the length of the process and names the web service
// that sent it, which ends with its case: each case plays its session in a child process of its
// own, so that it asks its own service.
#include "Core/Application/Application.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "OrbnetTestPaths.h"
#include "Utils/Singleton.h"
#include "support/SessionClock.h"
#include "support/SessionDevice.h"
#include "support/TestServerProcess.h"
#include "support/WebServiceProcess.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "Orbnet/OrbnetSettings.h"
#include "ferrix/os/Timer.h"
#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class OnlineGameStateLobbyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_lobby = std::make_unique<TestServerProcess>(LOBBY_SCRIPT,
                                                      std::vector<std::string>{"--port", "0"});
        ASSERT_NE(m_lobby->Port(), 0);
        m_web = std::make_unique<WebServiceProcess>(
            ORBNET_DEFAULT_ALPHABET, "game",
            std::vector<std::string>{"--lobby", "127.0.0.1:" + std::to_string(m_lobby->Port())});
        ASSERT_TRUE(m_web->IsRunning());
        std::ofstream(m_folder.path + "/oconf.bar") << "QGI: 4242\r\n";
        OrbnetSettings settings;
        settings.configHost = "127.0.0.1";
        settings.configPort = m_web->Port();
        settings.saveFolder = m_folder.path;
        settings.configFolder = m_folder.path;
        CMatchingTavlink::SetOrbnetSettings(settings);
        CSignIn::s_SignInProvider = 1;
        static_cast<void>(GetOnline()->Initialize());
        ferrix::os::Timer::setRealTimeClock(&m_clock);
    }
    /// Runs session in a child process whose failures fail this case (the child reports them on
    /// its error output, which the case shows); the child ends without the exit handlers.
    static void InChild(const std::function<void()>& session)
    {
        EXPECT_EXIT(
            {
                session();
                const testing::TestResult* result =
                    testing::UnitTest::GetInstance()->current_test_info()->result();
                for (int i = 0; i < result->total_part_count(); ++i)
                {
                    const testing::TestPartResult& part = result->GetTestPartResult(i);
                    if (part.failed())
                    {
                        std::fprintf(stderr, "%s:%d: %s\n", part.file_name(), part.line_number(),
                                     part.message());
                    }
                }
                _exit(HasFailure() ? 1 : 0);
            },
            testing::ExitedWithCode(0), "");
    }
    void TearDown() override
    {
        Application& application = Singleton<Application>::s_inst;
        if (GetOnline()->m_isOnlineGame)
        {
            application.GoToMainMenu(0);
        }
        static_cast<void>(application.GetGoToMainMenuEvent(true));
        application.m_verificationShown = false;
        CMatching::Destroy();
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        COnline::Destroy();
        m_web.reset();
        m_lobby.reset();
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    testing_support::TempDir m_folder;
    std::unique_ptr<TestServerProcess> m_lobby;
    std::unique_ptr<WebServiceProcess> m_web;
    SessionClock m_clock;
};

TEST_F(OnlineGameStateLobbyTest, SignInCreateARoomAndReturnWhenTheLobbyIsLost)
{
    InChild(
        [&]
        {
            Application& application = Singleton<Application>::s_inst;
            application.m_verificationShown = true;
            SessionDevice device(OnlineGameState::CONNECTION_ONLINE_LOBBY);
            OnlineGameState* state = device.m_state;
            ASSERT_EQ(state->m_connectionType, OnlineGameState::CONNECTION_ONLINE_LOBBY);
            ASSERT_NE(dynamic_cast<CMatchingTavlink*>(CMatching::GetIfExists()), nullptr);
            EXPECT_TRUE(GetOnline()->m_isOnlineGame);
            EXPECT_FALSE(state->m_loggedIn);

            ASSERT_TRUE(device.RunUntil([&] { return state->isCommLibInitialized(); }))
                << "the lobby provider reports itself ready";
            EXPECT_EQ(device.m_menus.Count("menu_VerificationLoading LoadingFinished"), 1);
            ASSERT_TRUE(device.RunUntil([&] { return state->m_serverConfigReady; }))
                << "the server configuration arrives";

            // The login menu's sign-in.
            std::string user = "ann";
            std::string password = "secret";
            CSignInCredentials credentials(user.data(), password.data(), nullptr);
            ASSERT_NE(CSignIn::Get(), nullptr);
            static_cast<void>(CSignIn::Get()->SignIn(credentials));
            ASSERT_TRUE(device.RunUntil([&] { return state->m_loggedIn; }))
                << "the player signs in";
            EXPECT_EQ(device.m_menus.Count("menu_VerificationLoading LoadingFinished"), 2);

            // The create-room native.
            state->m_currentState = OnlineGameState::STATE_CREATE_ROOM;
            ASSERT_TRUE(device.RunUntil(
                [&] { return state->m_currentState == OnlineGameState::STATE_LOBBY; }))
                << "the room is made and this device is in it";
            EXPECT_TRUE(state->m_isRoomHost);
            EXPECT_TRUE(CMatching::Get()->IsInRoom());
            EXPECT_EQ(application.GetGoToMainMenuEvent(false), 0);
            // A room made in time is no longer timed out: its host waits in the lobby without a
            // failure.
            const auto frames = [&device]
            {
                for (int frame = 0; frame < 5; ++frame)
                {
                    device.Frame();
                }
            };
            frames();
            const int verifications =
                device.m_menus.Count("menu_VerificationLoading LoadingFinished");
            m_clock.m_micros += 11u * 1000u * 1000u;
            frames();
            EXPECT_FALSE(state->m_roomCreationTimeoutArmed);
            EXPECT_EQ(device.m_menus.Count("menu_VerificationLoading LoadingFinished"),
                      verifications);
            EXPECT_EQ(state->m_currentState, OnlineGameState::STATE_LOBBY);

            m_lobby.reset();
            ASSERT_TRUE(device.RunUntil([] { return !GetOnline()->m_isOnlineGame; }))
                << "losing the lobby ends the session";
            EXPECT_EQ(application.GetGoToMainMenuEvent(true), 3);
        });
}

TEST_F(OnlineGameStateLobbyTest, ASignInThatGetsNoAnswerIsGivenUpAfterItsTime)
{
    InChild(
        [&]
        {
            Singleton<Application>::s_inst.m_verificationShown = true;
            SessionDevice device(OnlineGameState::CONNECTION_ONLINE_LOBBY);
            OnlineGameState* state = device.m_state;
            ASSERT_TRUE(device.RunUntil([&] { return state->isCommLibInitialized(); }));
            const auto answers = [&device]
            { return device.m_menus.Count("menu_VerificationLoading LoadingFinished"); };
            const int before = answers();
            // The menus ask for a sign-in that nothing answers (none is sent).
            state->SignInAsked();
            m_clock.m_micros += OnlineGameState::SIGN_IN_TIMEOUT_MS * 1000u;
            device.Frame();
            EXPECT_EQ(answers(), before) << "still in time";
            m_clock.m_micros += 1000u;
            device.Frame();
            EXPECT_EQ(answers(), before + 1) << "the verification screen is told";
            EXPECT_FALSE(state->m_signInTimeoutArmed);
            m_clock.m_micros += OnlineGameState::SIGN_IN_TIMEOUT_MS * 1000u;
            device.Frame();
            EXPECT_EQ(answers(), before + 1) << "once";
            EXPECT_TRUE(GetOnline()->m_isOnlineGame) << "the session stays for another try";
        });
}

TEST_F(OnlineGameStateLobbyTest, APlatformMatchWhoseGuestNeverComesTimesOut)
{
    InChild(
        [&]
        {
            GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
            gameCenter->m_localPlayerId = "gc-host";
            gameCenter->m_hostPlayerId = "gc-host";
            gameCenter->m_joinPlayers = {"gc-host", "gc-guest"};
            gameCenter->m_gameStarted = false;
            gameCenter->m_startTime = OnlineGameState::Now();
            Application& application = Singleton<Application>::s_inst;
            application.m_verificationShown = true;
            OnlineGameState::GetInstance()->m_isRoomHost = false;
            SessionDevice device(OnlineGameState::CONNECTION_GAME_CENTER);
            OnlineGameState* state = device.m_state;
            EXPECT_EQ(state->m_connectionType, OnlineGameState::CONNECTION_GAME_CENTER);
            EXPECT_TRUE(state->m_isRoomHost) << "the match's host hosts the room";
            EXPECT_EQ(CMatchingTavlink::s_GameCenterInfo.userUid, "gc-host");
            EXPECT_EQ(CMatchingTavlink::s_GameCenterInfo.playerCount, 2);
            ASSERT_TRUE(device.RunUntil([] { return CMatching::Get()->IsInRoom(); }))
                << "the host's room is made on the lobby";
            EXPECT_EQ(
                static_cast<unsigned>(CMatching::Get()->GetRoomAttributes().GetAttributeInt(1)),
                0xFEEDABBAu)
                << "the room carries this game's attributes";
            EXPECT_TRUE(state->isCommLibInitialized());

            m_clock.m_micros += 30000u * 1000u;
            device.Frame();
            EXPECT_TRUE(GetOnline()->m_isOnlineGame) << "30 s after the start is still in time";
            m_clock.m_micros += 1000u;
            device.Frame();
            EXPECT_FALSE(GetOnline()->m_isOnlineGame);
            EXPECT_EQ(application.GetGoToMainMenuEvent(true), 6);
        });
}

}  // namespace
