// A device of a two-device session dies (SIGKILL, no goodbye); the other one, a process of its
// own, finds out from the silence of its connection. Over the local network a dead client leaves
// the host's lobby, and a dead host's room is taken over by the client, whose player now hosts;
// but a host lost after it started the game, while the client's level still loads, returns the
// client to the main menu with the connection-lost reason. Over a peer session a dead host ends
// the session: from its lobby the client returns to the main menu with the host-change reason,
// from a game under way with the connection-lost reason.
#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/States/GSLevel.h"
#include "Utils/Singleton.h"
#include "support/BridgeHosts.h"
#include "support/DropTimeouts.h"
#include "support/HostChecks.h"
#include "support/HostingPlayers.h"
#include "support/NetNamespace.h"
#include "support/SessionDevice.h"
#include "support/SessionPeerHub.h"

#include "Netlink/CMatching.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/// Bounds the drop of the dead peer and its departure, which reaches the game soon after.
constexpr int DEPARTURE_MS = 30000;

enum class Dies
{
    HOST,
    CLIENT,
};

/// Where the session stands when a device dies: both in the lobby, the host started the game
/// and the client's level still loads, or the client's level runs.
enum class Stage
{
    LOBBY,
    LOADING,
    PLAYING,
};

/// What the surviving device must see once the other is dead.
struct Survival
{
    int connectionType;
    Dies dies;
    Stage stage;
    /// The main menu's reason the survivor returns with; 0 when the session goes on.
    int reason;
};

/// The test's name tells the case; its parameter prints as the reason.
void PrintTo(const Survival& survival, std::ostream* out)
{
    *out << "reason " << survival.reason;
}

/// The survivor's checks once its peer is gone (the peer is killed as soon as both have
/// reported, so its silence is told after DEAD_PEER_DROP_MS).
void CheckSurvivor(Checks& check, SessionDevice& device, const Survival& survival)
{
    ShortenDropTimeouts();
    Application& application = Singleton<Application>::s_inst;
    if (survival.reason != 0)
    {
        check(device.RunUntil([] { return !GetOnline()->m_isOnlineGame; }, DEPARTURE_MS),
              "the session ends");
        check(application.GetGoToMainMenuEvent(true) == survival.reason,
              "the main menu is told why");
        return;
    }
    check(device.RunUntil([] { return SessionDevice::MemberCount() == 1; }, DEPARTURE_MS),
          "the dead member leaves the room's member list");
    check(device.RunUntil([] { return SessionDevice::PlayerCount() == 1; }, 5000),
          "its player leaves the lobby's players");
    CMatching* matching = CMatching::Get();
    check(matching->IsServer(), "the survivor serves the room");
    CNetPlayerManager* players = GetNetPlayerMgr();
    check(players->GetHostPlayerId() == players->GetLocalPlayer(0)->playerId.GetValue(),
          "the survivor's player hosts the session");
    check(!players->m_events.HasEventOccured(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED, false),
          "no change of host waits");
    check(GetOnline()->m_isOnlineGame, "the session goes on");
    check(application.GetGoToMainMenuEvent(true) == 0, "no return to the main menu");
}

/// One device: meets the other in the lobby, reports 'L', then either waits to be killed or
/// survives.
int RunDevice(const Survival& survival, bool host, int up)
{
    Checks check;
    SessionDevice device(survival.connectionType);
    if (host)
    {
        device.CreateRoom(check);
    }
    else
    {
        device.SearchAndJoin(check);
    }
    check(device.RunUntilListed(2), "the lobby lists both players");
    // The client's level loads, and its player is not ready yet: the start waits for it.
    Level level;
    HostingPlayers loadingPlayers;
    const bool started = survival.stage != Stage::LOBBY;
    if (started && host)
    {
        device.m_state->m_currentState = OnlineGameState::STATE_IN_GAME;
        device.m_state->m_gameStarted = true;
        Singleton<Application>::s_inst.LoadLevel("Forest", 0, 0, false, false, 0, false, 0, 0);
    }
    else if (started)
    {
        check(device.RunUntil(
                  [&] { return device.m_state->m_currentState == OnlineGameState::STATE_IN_GAME; }),
              "the host's start puts the client in game");
        // The start message and the room's "started" attribute travel apart: a host killed
        // before the attribute arrived leaves a room that has not started, which the client
        // rightly takes over.
        check(device.RunUntil([] { return MultiplayerCallback::RoomGameRunning(); }),
              "the room's attributes say its game runs");
        const bool playing = survival.stage == Stage::PLAYING;
        level.m_loadStep = playing ? Level::LOAD_STEP_DONE : 20;
        GSLevel::s_level = &level;
        loadingPlayers.m_levelLoadPending = !playing;
        Singleton<Application>::s_inst.m_playerManager = &loadingPlayers;
    }
    Report(up, check.Result() == 0 ? 'L' : 'F');
    if ((survival.dies == Dies::HOST) == host)
    {
        for (;;)
        {
            device.Frame();
        }
    }
    CheckSurvivor(check, device, survival);
    Singleton<Application>::s_inst.m_playerManager = nullptr;
    GSLevel::s_level = nullptr;
    return check.Result();
}

int RunKilledPeer(const Survival& survival)
{
    const bool peerSession = survival.connectionType == OnlineGameState::CONNECTION_BLUETOOTH;
    const auto body = [&](int device, bool host)
    {
        return [&survival, peerSession, device, host](int up, int down)
        {
            JoinBridge(device);
            if (peerSession && !JoinPeerHub(down))
            {
                return -1;
            }
            return RunDevice(survival, host, up);
        };
    };
    std::vector<BridgeHost> hosts;
    if (!StartBridgeHosts({body(1, true), body(2, false)}, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    platform::PeerHub hub;
    if (peerSession && !StartPeerHub(hub, hosts))
    {
        return -1;
    }
    Checks check;
    check(Await(hosts[0].reports, 'L', SessionDevice::TIMEOUT_MS) &&
              Await(hosts[1].reports, 'L', SessionDevice::TIMEOUT_MS),
          "both devices meet in the lobby");
    const std::size_t victim = survival.dies == Dies::HOST ? 0 : 1;
    const auto killed = std::chrono::steady_clock::now();
    kill(hosts[victim].pid, SIGKILL);
    const int survivor = WaitForChild(hosts[1 - victim].pid);
    std::fprintf(stderr, "the survivor finished %lld ms after the kill with result %d\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - killed)
                                            .count()),
                 survivor);
    WaitForChild(hosts[victim].pid);
    check(survivor == 0, "the survivor's checks held");
    return check.Result();
}

class MultiplayerKilledPeerTest : public testing::TestWithParam<Survival>
{
};

TEST_P(MultiplayerKilledPeerTest, TheSurvivorSeesThePeerGo)
{
    const Survival survival = GetParam();
    ExpectHostsSucceeded(RunInNetworkNamespace([&survival] { return RunKilledPeer(survival); }));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, MultiplayerKilledPeerTest,
    testing::Values(Survival{OnlineGameState::CONNECTION_WIFI, Dies::CLIENT, Stage::LOBBY, 0},
                    Survival{OnlineGameState::CONNECTION_WIFI, Dies::HOST, Stage::LOBBY, 0},
                    Survival{OnlineGameState::CONNECTION_WIFI, Dies::HOST, Stage::LOADING, 3},
                    Survival{OnlineGameState::CONNECTION_BLUETOOTH, Dies::HOST, Stage::LOBBY, 6},
                    Survival{OnlineGameState::CONNECTION_BLUETOOTH, Dies::HOST, Stage::PLAYING, 3}),
    [](const testing::TestParamInfo<Survival>& info)
    {
        const char* connection = info.param.connectionType == OnlineGameState::CONNECTION_WIFI
                                     ? "LocalNetwork"
                                     : "PeerSession";
        return std::string(connection) +
               (info.param.dies == Dies::HOST ? "HostKilled" : "ClientKilled") +
               (info.param.stage == Stage::LOBBY     ? "InTheLobby"
                : info.param.stage == Stage::LOADING ? "WhileLoading"
                                                     : "InGame");
    });

}  // namespace
