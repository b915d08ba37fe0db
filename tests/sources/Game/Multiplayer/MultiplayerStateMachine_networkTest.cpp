// Two devices of a multiplayer session as two processes, each driving the game's multiplayer
// state machine over the real networking library the way the menus' natives do (create room,
// search, connect to a listed room, start): over the local network each device sits in a network
// namespace of its own on a bridge the test makes; over a peer session both reach each other
// through a peer hub the test runs. The host creates the room, the client finds it and joins;
// both members are listed; the host starts and both devices reach the in-game state loading the
// same level with the same seed. Then over the local network the host kicks the client, which
// has no level running (a kick in the lobby). A host may start as soon as the client's device is
// in its room, before its player is: the client then acts on the start only once its player is
// in the room, or its level would be built without its hero.
#include "Core/Application/Application.h"
#include "FourMemberSession.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/States/GSLevel.h"
#include "Utils/Singleton.h"
#include "support/BridgeHosts.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/SessionDevice.h"
#include "support/SessionPeerHub.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatching.h"
#include "Netlink/CMessage.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int TIMEOUT_MS = SessionDevice::TIMEOUT_MS;

/// The host: creates the room, starts when both members are listed, kicks the client over the
/// local network, then plays on until the parent ends it.
int RunHost(int connectionType, int toParent, int fromParent)
{
    Checks check;
    SessionDevice device(connectionType);
    OnlineGameState* state = device.m_state;
    check(GetOnline()->m_isOnlineGame, "choosing multiplayer starts the online game");
    device.CreateRoom(check);
    Report(toParent, 'R');
    CMatching* matching = CMatching::Get();
    check(device.RunUntilListed(2), "the lobby lists both players");
    check(device.m_menus.Called("menu_MultiplayerLobby UpdateLobbyInfos"),
          "the lobby menu was told of the new member");
    // The start native: in game, then the level load that tells every device.
    state->m_currentState = OnlineGameState::STATE_IN_GAME;
    state->m_gameStarted = true;
    Singleton<Application>::s_inst.LoadLevel("Forest", 0, 0, false, false, 0, false, 0, 0);
    device.RunUntil([] { return false; }, 1000);
    check(state->m_currentState == OnlineGameState::STATE_IN_GAME, "the host is in game");
    SessionDevice::ReportLoad(toParent);
    Report(toParent, 'S');
    if (connectionType == OnlineGameState::CONNECTION_WIFI)
    {
        // Only once the client is in game too: a kick before the start reached it would end
        // its session first.
        check(device.RunUntil([&] { return Await(fromParent, 'K', 0); }),
              "the parent has both devices in game");
        check(matching->KickMember(matching->GetMemberIdList().back()) == 0,
              "the host kicks the client");
    }
    // Plays on until the parent ends it.
    device.RunUntilEnded(fromParent);
    return check.Result();
}

/// The client: searches, joins the listed room and follows the start.
int RunClient(int connectionType, int toParent)
{
    Checks check;
    SessionDevice device(connectionType);
    OnlineGameState* state = device.m_state;
    device.SearchAndJoin(check);
    check(device.RunUntilListed(2), "the lobby lists both players");
    check(device.RunUntil([&] { return state->m_currentState == OnlineGameState::STATE_IN_GAME; }),
          "the host's start puts the client in game");
    SessionDevice::ReportLoad(toParent);
    Report(toParent, 'S');
    if (connectionType == OnlineGameState::CONNECTION_WIFI)
    {
        // No level runs in this process: the kick is one in the lobby.
        check(device.RunUntil(
                  [&] { return device.m_menus.Called("menu_MultiplayerLobby PlayerIsKicked"); }),
              "the kick reaches the lobby menu");
        check(!CMatching::Get()->IsInRoom(), "the kicked client left the room");
        check(GetOnline()->m_isOnlineGame, "a kick in the lobby keeps the session");
        Report(toParent, 'K');
    }
    return check.Result();
}

/// Waits for the client (hosts[1]) and the host (hosts[0]) to end, checks that both devices'
/// checks held, and returns the session's result.
int DevicesEnded(Checks& check, const std::vector<BridgeHost>& hosts)
{
    check(BridgeHostsPassed(hosts, {"host", "client"}), "the host's and the client's checks held");
    return check.Result();
}

/// Runs host and client as bodies 1 and 2 and compares what they loaded. Over a peer session
/// this process runs the peer hub, started only once the devices are forked (a thread running
/// during a fork could leave a lock held in the child), and sends its path down to them.
int RunSession(int connectionType)
{
    const bool peerSession = connectionType == OnlineGameState::CONNECTION_BLUETOOTH;
    const auto joinHub = [peerSession](Checks& check, int down)
    {
        if (peerSession)
        {
            check(JoinPeerHub(down), "the peer hub is known");
        }
    };
    std::vector<BridgeHost> hosts;
    const std::vector<BridgeBody> bodies = {
        [&](int up, int down)
        {
            JoinBridge(1);
            Checks check;
            joinHub(check, down);
            return check.Result() != 0 ? check.Result() : RunHost(connectionType, up, down);
        },
        [&](int up, int down)
        {
            JoinBridge(2);
            Checks check;
            joinHub(check, down);
            return check.Result() != 0 ? check.Result() : RunClient(connectionType, up);
        },
    };
    if (!StartBridgeHosts(bodies, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    platform::PeerHub hub;
    if (peerSession && !StartPeerHub(hub, hosts))
    {
        return -1;
    }
    Checks check;
    check(Await(hosts[0].reports, 'R', TIMEOUT_MS), "the host created its room");
    const std::string hostLoad = ReadLine(hosts[0].reports);
    const std::string clientLoad = ReadLine(hosts[1].reports);
    std::fprintf(stderr, "host loaded \"%s\", client loaded \"%s\"\n", hostLoad.c_str(),
                 clientLoad.c_str());
    check(hostLoad.rfind("Forest ", 0) == 0, "the host loads the level it started");
    check(clientLoad == hostLoad, "the client loads the same level with the same seed");
    check(Await(hosts[0].reports, 'S', TIMEOUT_MS) && Await(hosts[1].reports, 'S', TIMEOUT_MS),
          "both devices are in game");
    if (connectionType == OnlineGameState::CONNECTION_WIFI)
    {
        Report(hosts[0].commands, 'K');
        check(Await(hosts[1].reports, 'K', TIMEOUT_MS), "the client saw itself kicked");
    }
    Report(hosts[0].commands, 'E');
    return DevicesEnded(check, hosts);
}

/// The host's start has gone out to member in a packet.
bool StartSentTo(int member)
{
    CMessaging* messaging = CMessaging::Get();
    for (std::size_t i = 0; i < messaging->GetSendQueueSize(); ++i)
    {
        const CMessage* message = messaging->GetQueuedMessage(i);
        if (message != nullptr && std::string(message->GetTypeName()) == "CMsgStartGame" &&
            message->HasBeenSentTo(member))
        {
            return true;
        }
    }
    return false;
}

/// The host of a start that overtakes the client's player: once the client's device is in the
/// room, and while the client runs no frame (so it has not yet asked for its player), it starts
/// and sends the start out; then it plays on and takes the client's player in.
int RunEarlyStartHost(int toParent, int fromParent)
{
    Checks check;
    SessionDevice device(OnlineGameState::CONNECTION_WIFI);
    OnlineGameState* state = device.m_state;
    device.CreateRoom(check);
    check(device.RunUntil([&] { return Await(fromParent, 'C', 0); }),
          "the client's device is connected to the room");
    check(device.RunUntil([] { return SessionDevice::MemberCount() == 2; }),
          "the room holds the client's device");
    check(SessionDevice::PlayerCount() == 1, "but not the client's player yet");
    const int client = CMatching::Get()->GetMemberIdList().back();
    state->m_currentState = OnlineGameState::STATE_IN_GAME;
    state->m_gameStarted = true;
    Singleton<Application>::s_inst.LoadLevel("Forest", 0, 0, false, false, 0, false, 0, 0);
    check(device.RunUntil([client] { return StartSentTo(client); }),
          "the start goes out to the client");
    Report(toParent, 'S');
    check(device.RunUntil([] { return SessionDevice::PlayerCount() == 2; }),
          "the client's player comes into the room");
    Report(toParent, 'P');
    device.RunUntilEnded(fromParent);
    return check.Result();
}

/// The client: joins, stops its frames as soon as it is connected to the room (it asks for its
/// player in its next frame) until the host's start is on its way, then follows the start and
/// plays on until the parent ends it.
int RunEarlyStartClient(int toParent, int fromParent)
{
    Checks check;
    SessionDevice device(OnlineGameState::CONNECTION_WIFI);
    device.SearchAndJoin(check);
    CMatching* matching = CMatching::Get();
    check(
        device.RunUntil([matching]
                        { return GetConnectionMgr()->IsConnected(matching->GetServerMemberId()); }),
        "the client is connected to the host");
    Report(toParent, 'C');
    check(Await(fromParent, 'S', TIMEOUT_MS), "the host's start is on its way");
    const int loads = GSLevel::s_loadCount;
    check(device.RunUntil([loads] { return GSLevel::s_loadCount > loads; }),
          "the client follows the host's start");
    check(GetNetPlayerMgr()->GetLocalPlayer(0)->IsActive(),
          "its own player is in the room by then");
    check(GSLevel::s_lastLoad.name == "Forest", "it loads the host's level");
    Report(toParent, 'L');
    device.RunUntilEnded(fromParent);
    return check.Result();
}

/// Relays the client's 'C' to the host and the host's 'S' to the client; once the client has
/// followed the start ('L') and the host holds its player ('P'), ends both.
int RunEarlyStartSession()
{
    std::vector<BridgeHost> hosts;
    const std::vector<BridgeBody> bodies = {
        [](int up, int down)
        {
            JoinBridge(1);
            return RunEarlyStartHost(up, down);
        },
        [](int up, int down)
        {
            JoinBridge(2);
            return RunEarlyStartClient(up, down);
        },
    };
    if (!StartBridgeHosts(bodies, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    check(Await(hosts[1].reports, 'C', TIMEOUT_MS), "the client is connected");
    Report(hosts[0].commands, 'C');
    check(Await(hosts[0].reports, 'S', TIMEOUT_MS), "the host sent its start");
    Report(hosts[1].commands, 'S');
    check(Await(hosts[1].reports, 'L', TIMEOUT_MS), "the client followed the start");
    check(Await(hosts[0].reports, 'P', TIMEOUT_MS), "the host holds the client's player");
    Report(hosts[1].commands, 'E');
    Report(hosts[0].commands, 'E');
    return DevicesEnded(check, hosts);
}

TEST(MultiplayerStateMachineNetworkTest, OverTheLocalNetworkTwoDevicesMeetInTheSameLevel)
{
    ExpectHostsSucceeded(
        RunInNetworkNamespace([] { return RunSession(OnlineGameState::CONNECTION_WIFI); }));
}

TEST(MultiplayerStateMachineNetworkTest, OverAPeerSessionTwoDevicesMeetInTheSameLevel)
{
    ExpectHostsSucceeded(
        RunInNetworkNamespace([] { return RunSession(OnlineGameState::CONNECTION_BLUETOOTH); }));
}

TEST(MultiplayerStateMachineNetworkTest, AStartThatOvertakesTheClientsPlayerWaitsForIt)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(RunEarlyStartSession));
}

}  // namespace

namespace
{

TEST(MultiplayerStateMachineNetworkTest, FourMembersSessionCostPerFrame)
{
    SessionFrameCost cost;
    const int result = MeasureFourMemberSession(cost);
    ExpectHostsSucceeded(result);
    if (result == 0)
    {
        std::fprintf(stderr,
                     "four members: the session's update costs %.1f us per frame on the host, "
                     "the whole online frame %.1f us\n",
                     cost.sessionMicros, cost.frameMicros);
        EXPECT_LT(cost.sessionMicros, 2000.0) << "the session's update stays under 2 ms a frame";
    }
}

}  // namespace
