// The game's bookkeeping of a platform match, driven through the delegate's glue over the
// in-process game service (our own identities and match list): who hosts, the start of the
// multiplayer game with the platform's matches, its time-out on the injected clock, and the
// player list after a return to the main menu.
#include "Game/Multiplayer/GameCenter.h"

#include "Core/Application/Application.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenterGlue.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Utils/Singleton.h"
#include "support/FlashMenuStateReset.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"
#include "platform/LocalGameKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ManualClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return m_micros; }
    ferrix::core::u64 m_micros = 5000000;
};

/// The game service of one device with the delegate's glue over it.
struct MatchDevice
{
    platform::LocalGameKit gameKit;
    bool gamecenter = false;
    GameCenterGlue glue{gameKit, gamecenter,
                        GameCenterGlue::Network{[] { return true; }, [] { return true; }}};
};

class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ferrix::os::Timer::setRealTimeClock(&m_clock);
        *GCSingleton<GameCenter>::GetInstance() = GameCenter();
        GC().EnableGCFeatures();
    }
    void TearDown() override
    {
        *GCSingleton<GameCenter>::GetInstance() = GameCenter();
        OnlineGameState* state = OnlineGameState::GetInstance();
        CMatching::Destroy();
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        GetOnline()->SetIsOnlineGame(false);
        state->m_gameStarted = false;
        state->m_isRoomHost = false;
        state->m_connectionType = 0;
        state->m_inMatching = false;
        CMatchingTavlink::s_GameCenterInfo = CMatchingTavlink::GameCenterInfo();
        static_cast<void>(Singleton<Application>::s_inst.GetGoToMainMenuEvent(true));
        ResetFlashMenuState();
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    static GameCenter& GC() { return *GCSingleton<GameCenter>::GetInstance(); }

    /// Signs in on device as id and plays a match with the others, all connected at once.
    static void PlayMatch(MatchDevice& device, const std::string& id,
                          const std::vector<std::string>& others)
    {
        device.gameKit.setLocalPlayer(id, "alias of " + id);
        GC().m_viewRequest = true;
        device.glue.InitAppleGC();
        ASSERT_TRUE(GC().m_authenticated);
        device.glue.DisplayMatchMakingUI();
        ASSERT_TRUE(device.gameKit.findMatch(others, 0));
    }
    void PlayMatch(const std::string& id, const std::vector<std::string>& others)
    {
        PlayMatch(m_device, id, others);
    }

    ManualClock m_clock;
    MatchDevice m_device;
};

TEST_F(GameCenterTest, TheSmallestIdInTextOrderHostsAndTheMachineStartsWithIt)
{
    const struct
    {
        const char* local;
        bool hosts;
    } cases[] = {{"G:10", true}, {"G:2", false}, {"G:3", false}};
    const std::vector<std::string> ids = {"G:2", "G:10", "G:3"};
    for (const auto& c : cases)
    {
        SetUp();
        std::vector<std::string> others;
        for (const std::string& id : ids)
        {
            if (id != c.local)
            {
                others.push_back(id);
            }
        }
        MatchDevice device;
        PlayMatch(device, c.local, others);
        EXPECT_EQ(GC().GetHostUid(), "G:10") << c.local;
        EXPECT_EQ(GC().GetJoinPlayerList(), (std::vector<std::string>{"G:10", "G:2", "G:3"}));
        EXPECT_EQ(GC().IsHost(), c.hosts) << c.local;
        EXPECT_TRUE(GC().m_multiplayerGame);
        const OnlineGameState* state = OnlineGameState::GetInstance();
        EXPECT_TRUE(state->m_gameStarted);
        EXPECT_EQ(state->m_connectionType, OnlineGameState::CONNECTION_GAME_CENTER) << c.local;
        EXPECT_EQ(CMatchingTavlink::s_GameCenterInfo.hostUid, "G:10");
        EXPECT_EQ(CMatchingTavlink::s_GameCenterInfo.isHost, c.hosts);
        EXPECT_EQ(CMatchingTavlink::s_GameCenterInfo.playerCount, 3);
        TearDown();
    }
}

TEST_F(GameCenterTest, AStartedFlagHoldsOffOnlyTheStartWithoutInvitation)
{
    PlayMatch("G:1", {"G:7"});
    ASSERT_EQ(GC().m_gamesStarted, 1);
    GC().m_gameStarted = true;
    GC().GCStartMultiplayerGame();
    EXPECT_EQ(GC().m_gamesStarted, 1);
    GC().GCStartMultiplayerGame(true);
    EXPECT_EQ(GC().m_gamesStarted, 2);
    EXPECT_FALSE(GC().m_gameStarted);
}

TEST_F(GameCenterTest, TheStartTimesOutOnlyPastThirtySeconds)
{
    PlayMatch("G:1", {"G:7"});
    const struct
    {
        ferrix::core::u64 afterMs;
        bool expired;
    } cases[] = {{0, false}, {29999, false}, {30000, false}, {30001, true}, {90000, true}};
    const ferrix::core::u64 start = m_clock.m_micros;
    for (const auto& c : cases)
    {
        m_clock.m_micros = start + c.afterMs * 1000u;
        EXPECT_EQ(GC().GCStartGameTimeoutExpired(), c.expired) << c.afterMs << " ms";
    }
}

TEST_F(GameCenterTest, BackAtTheMainMenuOnlyTheLocalPlayerIsListed)
{
    PlayMatch("G:5", {"G:7", "G:6"});
    ASSERT_EQ(GC().GetPlayerCount(), 3);
    GC().ResetPlayerList();
    EXPECT_EQ(GC().GetJoinPlayerList(), std::vector<std::string>{"G:5"});
    ASSERT_EQ(GC().m_matchPlayers.size(), 1u);
    EXPECT_EQ(GC().m_matchPlayers[0].id, "G:5");
    EXPECT_EQ(GC().m_matchPlayers[0].note, "ResetPlayerList");
    EXPECT_TRUE(GC().m_matchPlayers[0].connected);
    EXPECT_EQ(GC().GetPlayerCount(), 1);
}

TEST_F(GameCenterTest, AStatusOfAKnownPlayerTakesItsPlaceAndANullIdIsIgnored)
{
    GC().SetPlayerIDStatus("G:1", "first", true);
    GC().SetPlayerIDStatus("G:2", "second", true);
    GC().SetPlayerIDStatus(nullptr, "none", true);
    GC().SetPlayerIDStatus("G:1", "again", false);
    ASSERT_EQ(GC().m_matchPlayers.size(), 2u);
    EXPECT_EQ(GC().m_matchPlayers[0].id, "G:1");
    EXPECT_EQ(GC().m_matchPlayers[0].note, "again");
    EXPECT_FALSE(GC().m_matchPlayers[0].connected);
    EXPECT_EQ(GC().m_matchPlayers[1].id, "G:2");
}

}  // namespace
