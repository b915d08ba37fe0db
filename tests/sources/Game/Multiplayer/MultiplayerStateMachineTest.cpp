// The multiplayer state machine without a network: its tables, its clock arithmetic and
// time-outs, and the event pass's reactions to library events queued by hand (the provider is
// made but never started, so nothing listens).
#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/States/GSLevel.h"
#include "Utils/Singleton.h"
#include "support/HostingPlayers.h"
#include "support/RecordingMenus.h"
#include "support/SessionClock.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Timer.h"
#include "quire/as_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

using MC = MultiplayerCallback;

/// Menus recording the calls the session makes on the main menus movie: "clip function args".
class SessionMenus : public MenuManager
{
public:
    void InvokeMenusClipCallback(const char* path, const char* function,
                                 const quire::as_value* args, int count) override
    {
        m_calls.push_back(DescribedCall(
            std::string(path != nullptr ? path : "_root") + " " + function, args, count));
    }
    std::vector<std::string> m_calls;
};

class MultiplayerStateMachineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ferrix::os::Timer::setRealTimeClock(&m_clock);
        m_state = OnlineGameState::GetInstance();
        ASSERT_NE(m_state, nullptr);
        CMatching::Destroy();
        GetOnline()->SetIsOnlineGame(false);
        m_state->Init(0);
    }
    void TearDown() override
    {
        CMatching::Destroy();
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        GetOnline()->SetIsOnlineGame(false);
        Singleton<Application>::s_inst.m_verificationShown = false;
        Singleton<Application>::s_inst.m_joinUserName[0] = '\0';
        static_cast<void>(Singleton<Application>::s_inst.GetGoToMainMenuEvent(true));
        m_state->m_isRoomHost = false;
        m_state->m_inMatching = false;
        m_state->m_gameStarted = false;
        m_state->m_startGameTimeoutArmed = false;
        m_state->m_roomCreationTimeoutArmed = false;
        m_state->m_param = 0;
        m_state->m_connectionType = 0;
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    /// A session of connection type whose provider exists but was never started.
    void StartQuietSession(int type)
    {
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        ASSERT_NE(CMatching::Get(), nullptr);
        GetOnline()->SetIsOnlineGame(true);
        m_state->m_connectionType = type;
        m_state->m_currentState = OnlineGameState::STATE_IDLE;
    }

    SessionClock m_clock;
    OnlineGameState* m_state = nullptr;
    SessionMenus m_menus;
};

TEST_F(MultiplayerStateMachineTest, InitTwiceKeepsTheEightStatesAndFifteenHandlersInOrder)
{
    m_state->Init(0);
    const std::vector<std::pair<int, OnlineGameState::StateCallback>> states = {
        {100, &MC::idleState},   {300, &MC::ingameState},         {101, &MC::createRoom},
        {102, &MC::searchRoom},  {104, &MC::searchRoomPushNotif}, {103, &MC::joinRoom},
        {200, &MC::lobbyUpdate}, {201, &MC::roomLobbyUpdate}};
    ASSERT_EQ(m_state->GetStates().size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        EXPECT_EQ(m_state->GetStates()[i].state, states[i].first) << i;
        EXPECT_EQ(m_state->GetStates()[i].callback, states[i].second) << i;
        EXPECT_FALSE(m_state->GetStates()[i].disabled) << i;
    }
    const std::vector<std::pair<int, OnlineGameState::Handler>> handlers = {
        {0, &MC::HandleStartGameMessage},    {6, &MC::HandleMenuReadyMessage},
        {7, &MC::HandleScriptCmd},           {8, &MC::HandleInitialMessage},
        {9, &MC::HandleQuestsSyncMessage},   {2, &MC::HandleAttackMessage},
        {3, &MC::HandleRaisedEventMessage},  {4, &MC::HandleLootMessage},
        {5, &MC::HandleSpawnObjectMessage},  {10, &MC::HandleIsHostMessage},
        {11, &MC::HandleGlobalDeathMessage}, {12, &MC::HandleAskResendAttributesMessage},
        {13, &MC::HandlePlayerJoined},       {14, &MC::HandlePlayerLeft},
        {15, &MC::HandleMenuBackButton}};
    ASSERT_EQ(m_state->GetHandlers().size(), handlers.size());
    for (std::size_t i = 0; i < handlers.size(); ++i)
    {
        EXPECT_EQ(m_state->GetHandlers()[i].id, handlers[i].first) << i;
        EXPECT_EQ(m_state->GetHandlers()[i].handler, handlers[i].second) << i;
    }
    // An unknown connection type starts no provider and still ends idle.
    EXPECT_EQ(m_state->m_currentState, OnlineGameState::STATE_IDLE);
    EXPECT_EQ(CMatching::GetIfExists(), nullptr);
    EXPECT_FALSE(GetOnline()->m_isOnlineGame);
}

TEST_F(MultiplayerStateMachineTest, TimeDifferencesTruncateTowardZero)
{
    struct Case
    {
        timeval from;
        timeval to;
        int ms;
    };
    const Case cases[] = {
        {{5, 900000}, {6, 100000}, 200}, {{5, 0}, {5, 999}, 0},       {{6, 0}, {5, 500500}, -500},
        {{5, 999}, {5, 0}, 0},           {{0, 0}, {10, 1000}, 10001},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OnlineGameState::timevaldiff(&c.from, &c.to), c.ms)
            << c.from.tv_sec << "." << c.from.tv_usec << " to " << c.to.tv_sec << "."
            << c.to.tv_usec;
    }
}

TEST_F(MultiplayerStateMachineTest, TimeOutsExpireOnlyPastTheirLength)
{
    m_state->m_roomCreationTime = OnlineGameState::Now();
    m_state->m_startGameTime = OnlineGameState::Now();
    m_clock.m_micros += 10000u * 1000u;
    EXPECT_FALSE(m_state->TavlinkRoomCreationTimeOutExpired());
    m_clock.m_micros += 1000u;
    EXPECT_TRUE(m_state->TavlinkRoomCreationTimeOutExpired());
    m_clock.m_micros += 4999u * 1000u;
    EXPECT_FALSE(m_state->TavlinkStartGameTimeOutExpired());
    m_clock.m_micros += 1000u;
    EXPECT_TRUE(m_state->TavlinkStartGameTimeOutExpired());
}

TEST_F(MultiplayerStateMachineTest, LibraryEventsBecomeStatesMenuCallsAndReturnReasons)
{
    struct Case
    {
        const char* what;
        int event;
        bool host;
        const char* autoStartName;
        int state;
        std::vector<std::string> calls;
        /// The main menu's reason; -1 for no return.
        int reason;
    };
    const std::vector<Case> cases = {
        {"rooms found",
         CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED,
         false,
         "",
         201,
         {"menu_MultiplayerJoin StopRoomLobbyLoading"},
         -1},
        {"rooms found by the host",
         CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED,
         true,
         "",
         100,
         {},
         -1},
        {"no room for an invitation",
         CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED,
         false,
         "friend",
         100,
         {},
         6},
        {"no room found",
         CMatching::MATCHING_EVENT_NO_ROOM_FOUND,
         false,
         "",
         201,
         {"menu_MultiplayerJoin StopRoomLobbyLoading"},
         -1},
        {"entered the room", CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED, false, "", 200, {}, -1},
        {"entered for an invitation",
         CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED,
         false,
         "friend",
         200,
         {"menu_VerificationLoading LoadingFinished true success 1"},
         -1},
        {"room full",
         CMatching::MATCHING_EVENT_ROOM_FULL,
         false,
         "",
         100,
         {"menu_VerificationLoading LoadingFinished false  0"},
         -1},
        {"kicked in the lobby",
         CMatching::MATCHING_EVENT_KICKED,
         false,
         "",
         102,
         {"menu_MultiplayerLobby PlayerIsKicked"},
         -1},
        {"connection error", COnline::ONLINE_EVENT_CONNECTION_ERROR, false, "", 100, {}, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartQuietSession(OnlineGameState::CONNECTION_WIFI);
        Application& application = Singleton<Application>::s_inst;
        application.m_verificationShown = true;
        std::snprintf(application.m_joinUserName, sizeof(application.m_joinUserName), "%s",
                      c.autoStartName);
        m_state->m_isRoomHost = c.host;
        CMatching::Get()->GetRoomAttributes().SetAttributeInt(MC::ATTRIBUTE_DIFFICULTY, 2);
        m_menus.m_calls.clear();
        if (c.event == COnline::ONLINE_EVENT_CONNECTION_ERROR)
        {
            GetOnline()->m_events.AddEvent(c.event, nullptr, 0);
        }
        else
        {
            CMatching::m_eventQueue.AddEvent(c.event, nullptr, 0);
        }
        m_state->processEvents();
        EXPECT_EQ(m_state->m_currentState, c.state);
        EXPECT_EQ(m_menus.m_calls, c.calls);
        EXPECT_EQ(application.GetGoToMainMenuEvent(true), c.reason < 0 ? 0 : c.reason);
        EXPECT_EQ(GetOnline()->m_isOnlineGame, c.reason < 0);
        if (c.reason >= 0)
        {
            EXPECT_EQ(application.m_joinUserName[0], '\0');
        }
        if (c.event == CMatching::MATCHING_EVENT_KICKED)
        {
            EXPECT_EQ(
                CMatching::Get()->GetRoomAttributes().GetAttributeInt(MC::ATTRIBUTE_DIFFICULTY), 0);
        }
        CMatching::m_eventQueue.Clear();
        GetOnline()->m_events.Clear();
        CMatching::Destroy();
        application.m_joinUserName[0] = '\0';
    }
}

TEST_F(MultiplayerStateMachineTest, AStartThatDoesNotComeInTimeReturnsToTheMainMenu)
{
    // Without a game server named the connection counts as lost; a named one that never
    // answered is told apart.
    for (const auto& [gameServer, reason] :
         {std::pair<const char*, int>{"", 3}, std::pair<const char*, int>{"127.0.0.1:27015", 10}})
    {
        SCOPED_TRACE(gameServer);
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_TAVLINK);
        ASSERT_NE(CMatching::Get(), nullptr);
        GetOnline()->SetIsOnlineGame(true);
        m_state->m_connectionType = OnlineGameState::CONNECTION_ONLINE_LOBBY;
        m_state->m_currentState = OnlineGameState::STATE_IDLE;
        CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
        ASSERT_NE(lobby, nullptr);
        lobby->SetGameServerAddress(gameServer);
        m_state->m_gameStarted = true;
        m_state->m_startGameTimeoutArmed = true;
        m_state->m_startGameTime = OnlineGameState::Now();
        m_clock.m_micros += 15000u * 1000u;
        m_state->processEvents();
        EXPECT_TRUE(GetOnline()->m_isOnlineGame);
        m_clock.m_micros += 1000u;
        m_state->processEvents();
        EXPECT_FALSE(GetOnline()->m_isOnlineGame);
        EXPECT_EQ(Singleton<Application>::s_inst.GetGoToMainMenuEvent(true), reason);
    }
}

TEST_F(MultiplayerStateMachineTest, TheBackButtonOfTheVerificationMenuReturnsToTheMainMenu)
{
    StartQuietSession(OnlineGameState::CONNECTION_WIFI);
    static const char menu[] = "menu_VerificationLoading";
    Singleton<Application>::s_inst.m_goToMainMenuEvent = -1;
    m_state->m_param = reinterpret_cast<std::intptr_t>(menu);
    m_state->RunHandlers(OnlineGameState::HANDLER_MENU_BACK);
    EXPECT_EQ(m_state->m_param, 0);
    EXPECT_EQ(m_state->m_lastBackMenu, reinterpret_cast<std::intptr_t>(menu));
    EXPECT_EQ(Singleton<Application>::s_inst.GetGoToMainMenuEvent(true), 0);
    EXPECT_FALSE(GetOnline()->m_isOnlineGame);
}

TEST_F(MultiplayerStateMachineTest, AHostChangeWaitsForTheLevelToLoadOrEndsTheSession)
{
    struct Case
    {
        const char* what;
        int type;
        /// Room attribute 7: the room's game runs.
        int started;
        /// The level's loading step; -1 for no level.
        int loadStep;
        /// The player manager waits for the level to start and the local player is not ready.
        bool loadPending;
        /// The change is handled (consumed) this pass.
        bool handled;
        /// The main menu's reason; 0 for none.
        int reason;
        /// Without a main menus movie the local network's lobby is not told who hosts.
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"in the lobby", OnlineGameState::CONNECTION_WIFI, 0, -1, false, true, 0, {}},
        {"the game runs, no level yet",
         OnlineGameState::CONNECTION_WIFI,
         1,
         -1,
         false,
         false,
         0,
         {}},
        {"the level loads", OnlineGameState::CONNECTION_WIFI, 1, 30, false, false, 0, {}},
        {"the host is lost before this device is ready",
         OnlineGameState::CONNECTION_WIFI,
         1,
         30,
         true,
         true,
         3,
         {}},
        {"the level left its loading screen",
         OnlineGameState::CONNECTION_WIFI,
         1,
         36,
         false,
         true,
         0,
         {}},
        {"a peer session", OnlineGameState::CONNECTION_BLUETOOTH, 0, -1, false, true, 6, {}},
        {"the online lobby's lobby",
         OnlineGameState::CONNECTION_ONLINE_LOBBY,
         0,
         -1,
         false,
         true,
         0,
         {"menu_MultiplayerLobby PlayerBecameHost"}},
    };
    Application& application = Singleton<Application>::s_inst;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartQuietSession(c.type);
        m_state->m_inMatching = true;
        ASSERT_EQ(CNetPlayerManager::Initialize(4), 0);
        CMatching::Get()->GetRoomAttributes().SetAttributeInt(MC::ATTRIBUTE_STARTED, c.started);
        Level level;
        level.m_loadStep = c.loadStep;
        GSLevel::s_level = c.loadStep >= 0 ? &level : nullptr;
        HostingPlayers players;
        players.m_levelLoadPending = c.loadPending;
        application.m_playerManager = &players;
        const int newHost = 2;
        GetNetPlayerMgr()->m_events.AddEvent(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED, &newHost,
                                             sizeof(newHost));
        m_menus.m_calls.clear();
        m_state->processEvents();
        EXPECT_EQ(application.GetGoToMainMenuEvent(true), c.reason);
        EXPECT_EQ(GetOnline()->m_isOnlineGame, c.reason == 0);
        EXPECT_EQ(m_menus.m_calls, c.calls);
        if (c.reason == 0)
        {
            EXPECT_EQ(GetNetPlayerMgr()->m_events.HasEventOccured(
                          CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED, false),
                      !c.handled);
        }
        application.m_playerManager = nullptr;
        GSLevel::s_level = nullptr;
        CNetPlayerManager::Terminate();
        CMatching::Destroy();
    }
}

TEST_F(MultiplayerStateMachineTest, APlatformMatchThatDoesNotStartInTimeReturnsToTheMainMenu)
{
    StartQuietSession(OnlineGameState::CONNECTION_GAME_CENTER);
    GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
    gameCenter->m_gameStarted = false;
    gameCenter->m_startTime = OnlineGameState::Now();
    Application& application = Singleton<Application>::s_inst;
    application.m_verificationShown = true;
    m_clock.m_micros += 30000u * 1000u;
    m_state->processEvents();
    EXPECT_TRUE(GetOnline()->m_isOnlineGame) << "exactly 30 s is still in time";
    application.m_verificationShown = false;
    m_clock.m_micros += 1000u;
    m_state->processEvents();
    EXPECT_TRUE(GetOnline()->m_isOnlineGame) << "only while the verification screen shows";
    application.m_verificationShown = true;
    m_state->processEvents();
    EXPECT_FALSE(GetOnline()->m_isOnlineGame);
    EXPECT_EQ(application.GetGoToMainMenuEvent(true), 6);
}

TEST_F(MultiplayerStateMachineTest, AMemberLeavingWaitsForTheLoadingScreenAndNeedsTheNetwork)
{
    StartQuietSession(OnlineGameState::CONNECTION_WIFI);
    Application& application = Singleton<Application>::s_inst;
    HostingPlayers players;
    application.m_playerManager = &players;
    Level level;
    level.m_loadStep = Level::LOAD_STEP_END_OF_LOADING_SCREEN - 1;
    GSLevel::s_level = &level;
    const int member = 17;
    CMatching::m_eventQueue.AddEvent(CMatching::MATCHING_EVENT_MEMBER_LEFT, &member,
                                     sizeof(member));
    m_state->processEvents();
    EXPECT_TRUE(
        CMatching::m_eventQueue.HasEventOccured(CMatching::MATCHING_EVENT_MEMBER_LEFT, false))
        << "held back while the level loads";
    EXPECT_TRUE(GetOnline()->m_isOnlineGame);
    level.m_loadStep = Level::LOAD_STEP_END_OF_LOADING_SCREEN;
    m_state->processEvents();
    // The tests' device has no wireless network: a member lost without it ends the session.
    EXPECT_FALSE(GetOnline()->m_isOnlineGame);
    EXPECT_EQ(application.GetGoToMainMenuEvent(true), 3);
    application.m_playerManager = nullptr;
    GSLevel::s_level = nullptr;
}

}  // namespace
