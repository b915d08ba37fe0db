// The room and in-game natives as the multiplayer menus call them, with argument frames built
// here and passed through the flash player's native path, on two devices in two processes over
// the local network (each in a network namespace of its own on a bridge the test makes, its
// link the device's Wi-Fi): the host chooses the local network and creates a room; the guest
// searches, lists the room, is refused rooms that are not listed and joins; both see the
// members with the host first; nobody removes the wrong member; the host starts, the guest
// follows into the level, waits until the host is in it and is then removed by the host. Then,
// on one device with a Wi-Fi link of its own, the connection kinds that keep, end or replace a
// running session.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Utils/Singleton.h"
#include "support/BridgeHosts.h"
#include "support/HostChecks.h"
#include "support/ManualMonotonicClock.h"
#include "support/NativeCalls.h"
#include "support/NetNamespace.h"

#include "Netlink/CMatching.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "platform/FrameClock.h"
#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int FRAME_MS = 5;
constexpr int TIMEOUT_MS = 30000;

char g_levelA[] = "Catacombs";
char g_levelB[] = "Forest";
char* g_levels[] = {g_levelA, g_levelB};

/// One device: Wi-Fi on its link wifi, the natives registered with a movie player, a player
/// manager and the application's frame around the multiplayer state machine.
class NativeDevice
{
public:
    explicit NativeDevice(const std::string& wifi)
        : m_frameClock(m_clock),
          m_view(nullptr, m_frameClock, EAGLViewConfig()),
          m_delegate(m_view, Network(wifi))
    {
        Arrays::LevelList::m_memberNames = g_levels;
        Arrays::LevelList::size = 2;
        static_cast<void>(m_delegate.didFinishLaunchingWithOptions(""));
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
        Singleton<Application>::s_inst.m_playerManager = &m_players;
    }
    ~NativeDevice()
    {
        Singleton<Application>::s_inst.m_playerManager = nullptr;
        quire::clear_standard_method_map();
    }

    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        return CallNative(m_env, name, args);
    }
    /// The objects a list native appends to a fresh Array, each as the value of member.
    std::vector<quire::as_value> List(const char* native, const char* member)
    {
        const quire::smart_ptr<quire::as_array> list(new quire::as_array(m_player.get()));
        static_cast<void>(Call(native, {quire::as_value(list.get())}));
        std::vector<quire::as_value> values;
        for (int i = 0; i < list->size(); ++i)
        {
            quire::as_value element;
            quire::as_value value;
            static_cast<void>(list->get_member(i, &element));
            if (quire::as_object* object = element.to_object())
            {
                static_cast<void>(object->get_member(quire::qu_stringi(member), &value));
            }
            values.push_back(value);
        }
        return values;
    }
    /// The members of the room as "PlayerId/playerReady/Kick" in the order listed.
    std::vector<std::string> Members()
    {
        const std::vector<quire::as_value> ids = List("NativeGetMultiplayerRoomInfo", "PlayerId");
        const std::vector<quire::as_value> ready =
            List("NativeGetMultiplayerRoomInfo", "playerReady");
        const std::vector<quire::as_value> kick = List("NativeGetMultiplayerRoomInfo", "Kick");
        std::vector<std::string> members;
        for (std::size_t i = 0; i < ids.size() && i < ready.size() && i < kick.size(); ++i)
        {
            members.push_back(std::to_string(static_cast<int>(ids[i].to_number())) + "/" +
                              (ready[i].to_bool() ? "ready" : "-") + "/" +
                              (kick[i].to_bool() ? "kick" : "-"));
        }
        return members;
    }

    void Frame()
    {
        COnline* online = GetOnline();
        if (online->m_isOnlineGame)
        {
            online->ReceivePackets();
            COnlineImpl::Update(static_cast<float>(FRAME_MS));
        }
        State().Update();
        if (m_playersRun)
        {
            m_players.Update();
        }
        if (online->m_isOnlineGame)
        {
            online->SendPackets();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_MS));
    }
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = TIMEOUT_MS)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            {
                return false;
            }
            Frame();
        }
        return true;
    }
    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Frame();
        }
    }

    static OnlineGameState& State() { return *OnlineGameState::GetInstance(); }
    static bool InRoom()
    {
        CMatching* matching = CMatching::GetIfExists();
        return matching != nullptr && matching->IsInRoom();
    }
    /// The member id of this device in the room; -1 outside one.
    static int OwnMemberId()
    {
        if (!CNetPlayerManager::IsInitialized())
        {
            return -1;
        }
        const CNetPlayerInfo* local = GetNetPlayerMgr()->GetLocalPlayer(0);
        return local != nullptr ? local->memberId.GetValue() : -1;
    }

    PlayerManager m_players;
    /// The player manager follows the session once a frame; a host whose level is stood in for
    /// stops it, as it would set the host's in-level flag from the level it does not run.
    bool m_playersRun = true;

private:
    static NetworkSettings Network(const std::string& wifi)
    {
        NetworkSettings network;
        network.wifiInterface = wifi;
        return network;
    }

    ManualMonotonicClock m_clock{1000000};
    platform::FrameClock m_frameClock;
    EAGLView m_view;
    CragfallAppDelegate m_delegate;
    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
};

std::string Text(const std::vector<std::string>& members)
{
    std::string text;
    for (const std::string& member : members)
    {
        text += member + " ";
    }
    return text;
}

int RunHost(int toParent, int fromParent)
{
    Checks check;
    NativeDevice device("eth1");
    OnlineGameState& state = NativeDevice::State();
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Wireless")}));
    check(GetOnline()->m_isOnlineGame && state.m_connectionType == OnlineGameState::CONNECTION_WIFI,
          "choosing the local network starts its session");
    static_cast<void>(device.Call("NativeCreateMultiplayerLobby"));
    check(device.RunUntil([&] { return state.m_currentState == OnlineGameState::STATE_LOBBY; }),
          "the host is in its room's lobby");
    // The same kind again keeps the room.
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Wireless")}));
    device.RunFrames(20);
    check(state.m_currentState == OnlineGameState::STATE_LOBBY && NativeDevice::InRoom(),
          "choosing the local network again keeps the room");
    Report(toParent, 'R');

    const int self = NativeDevice::OwnMemberId();
    std::vector<std::string> members;
    check(device.RunUntil(
              [&]
              {
                  members = device.Members();
                  return members.size() == 2;
              }),
          "the host lists both members");
    check(members.size() == 2 && members[0] == std::to_string(self) + "/ready/-",
          "the host's own member comes first, ready and not removable");
    check(members.size() == 2 && members[1].find("/-/kick") != std::string::npos,
          "the guest can be removed by the host");
    std::fprintf(stderr, "host sees %s\n", Text(members).c_str());
    const int guestMember = members.size() == 2 ? std::atoi(members[1].c_str()) : -1;
    // Removing itself is refused.
    static_cast<void>(device.Call("NativeKickPlayerOut", {quire::as_value(double(self))}));
    device.RunFrames(40);
    check(NativeDevice::InRoom() && device.Members().size() == 2, "the host cannot remove itself");

    static_cast<void>(device.Call("NativeStartMultiplayerGame"));
    check(state.m_currentState == OnlineGameState::STATE_IN_GAME,
          "the start puts the host in game");
    // The save slot's start, which this device has no save for: the level load that tells
    // every device.
    Singleton<Application>::s_inst.LoadLevel("Forest", 0, 0, false, false, 0, false, 0, 0);
    device.RunFrames(100);
    Report(toParent, 'S');
    // The host's level stands in: the host's record says it runs.
    device.m_playersRun = false;
    // The host plays on while it waits: a record the guest missed is sent again only by frames.
    check(device.RunUntil([&] { return Await(fromParent, 'L', 0); }),
          "the guest waited for the host");
    check(device.m_players.GetLocalPlayer(0, false).m_inLevel.SetValue(true),
          "the host enters its level");
    check(device.RunUntil([&] { return Await(fromParent, 'K', 0); }), "the host is told to kick");
    static_cast<void>(device.Call("NativeKickPlayerOut", {quire::as_value(double(guestMember))}));
    check(device.RunUntil([&] { return Await(fromParent, 'E', 0); }), "the host is told to end");
    return check.Result();
}

int RunGuest(int toParent)
{
    Checks check;
    NativeDevice device("eth2");
    OnlineGameState& state = NativeDevice::State();
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Wireless")}));
    check(GetOnline()->m_isOnlineGame, "choosing the local network starts its session");
    // The menu asks for the rooms; the search then runs on its own.
    check(device.List("NativeGetMultiplayerGameRooms", "name").empty(), "no room is known yet");
    check(state.m_currentState == OnlineGameState::STATE_SEARCH_ROOM, "the search is running");
    check(device.RunUntil([] { return !CMatching::Get()->GetRoomList().empty(); }),
          "the host's room is found");
    const std::vector<quire::as_value> players =
        device.List("NativeGetMultiplayerGameRooms", "playerCount");
    const std::vector<quire::as_value> most =
        device.List("NativeGetMultiplayerGameRooms", "maxPlayercount");
    check(players.size() == 1 && players[0].to_number() == 1.0 && most.size() == 1 &&
              most[0].to_number() == 4.0,
          "the room is listed with its one member of four");
    // Only a listed room is joined.
    const double count = static_cast<double>(state.m_roomList.size());
    for (const double index : {-1.0, count})
    {
        check(device.Call("NativeConnectToServer", {quire::as_value(index)}).to_bool() &&
                  state.m_currentState == OnlineGameState::STATE_SEARCH_ROOM,
              "a room outside the list is not joined");
    }
    static_cast<void>(device.Call("NativeConnectToServer", {quire::as_value(0.0)}));
    check(state.m_currentState == OnlineGameState::STATE_JOIN_ROOM, "the listed room is joined");
    check(device.RunUntil(NativeDevice::InRoom), "the guest is in the room");

    std::vector<std::string> members;
    check(device.RunUntil(
              [&]
              {
                  members = device.Members();
                  return members.size() == 2;
              }),
          "the guest lists both members");
    const int self = NativeDevice::OwnMemberId();
    std::fprintf(stderr, "guest sees %s\n", Text(members).c_str());
    check(members.size() == 2 && members[0].rfind(std::to_string(self) + "/", 0) != 0 &&
              members[0].find("/-/-") != std::string::npos,
          "the host comes first, not ready for the guest and not removable");
    check(members.size() == 2 && members[1] == std::to_string(self) + "/ready/-",
          "the guest's own member is ready and not removable");
    // A guest removes nobody.
    const int host = members.empty() ? -1 : std::atoi(members[0].c_str());
    static_cast<void>(device.Call("NativeKickPlayerOut", {quire::as_value(double(host))}));

    check(device.RunUntil([&] { return state.m_currentState == OnlineGameState::STATE_IN_GAME; }),
          "the host's start puts the guest in game");
    check(NativeDevice::InRoom(), "the guest is still in the room");
    check(device.Call("NativeIsMultiplayerGame").to_bool() &&
              !device.Call("NativeIsMultiplayerHost").to_bool(),
          "the guest plays a multiplayer game it does not host");
    check(device.Call("NativeMustWaitForHost").to_bool(), "the guest waits for the host's level");
    Report(toParent, 'W');
    check(device.RunUntil([&] { return !device.Call("NativeMustWaitForHost").to_bool(); }),
          "the guest stops waiting once the host is in its level");
    Report(toParent, 'G');
    // The host removes the guest.
    check(device.RunUntil([] { return !NativeDevice::InRoom(); }),
          "the host's kick removes the guest");
    Report(toParent, 'X');
    return check.Result();
}

int RunSession()
{
    std::vector<BridgeHost> hosts;
    const std::vector<BridgeBody> bodies = {
        [](int up, int down)
        {
            JoinBridge(1);
            return RunHost(up, down);
        },
        [](int up, int)
        {
            JoinBridge(2);
            return RunGuest(up);
        },
    };
    if (!StartBridgeHosts(bodies, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    check(Await(hosts[0].reports, 'R', TIMEOUT_MS), "the host created its room");
    check(Await(hosts[0].reports, 'S', TIMEOUT_MS), "the host started");
    check(Await(hosts[1].reports, 'W', TIMEOUT_MS), "the guest waited for the host");
    Report(hosts[0].commands, 'L');
    check(Await(hosts[1].reports, 'G', TIMEOUT_MS), "the guest stopped waiting");
    Report(hosts[0].commands, 'K');
    check(Await(hosts[1].reports, 'X', TIMEOUT_MS), "the guest was removed");
    Report(hosts[0].commands, 'E');
    check(BridgeHostsPassed(hosts, {"host", "guest"}), "the host's and the guest's checks held");
    return check.Result();
}

/// One device with a Wi-Fi link of its own: the kinds that keep or replace a running session.
int RunKinds()
{
    Checks check;
    check(RunCommand("ip link add wlan0 type veth peer name wlan1 && "
                     "ip addr add 10.78.0.1/24 dev wlan0 && ip link set wlan1 up && "
                     "ip link set wlan0 up"),
          "the Wi-Fi link is made");
    NativeDevice device("wlan0");
    OnlineGameState& state = NativeDevice::State();
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Wireless")}));
    CMatching* wifi = CMatching::GetIfExists();
    check(wifi != nullptr && state.m_connectionType == OnlineGameState::CONNECTION_WIFI,
          "the local network's session starts");
    static_cast<void>(device.Call("NativeCreateMultiplayerLobby"));
    check(device.RunUntil([&] { return state.m_currentState == OnlineGameState::STATE_LOBBY; }),
          "its room is made");
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Wireless")}));
    check(CMatching::GetIfExists() == wifi && NativeDevice::InRoom() &&
              state.m_currentState == OnlineGameState::STATE_LOBBY,
          "the local network again keeps the session and its room");
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("PSN")}));
    check(CMatching::GetIfExists() == wifi && NativeDevice::InRoom(), "\"PSN\" keeps any session");
    // A peer session is set aside by the online lobby, which starts in its place.
    state.m_connectionType = OnlineGameState::CONNECTION_BLUETOOTH;
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Online")}));
    check(GetOnline()->m_isOnlineGame &&
              state.m_connectionType == OnlineGameState::CONNECTION_ONLINE_LOBBY &&
              state.m_currentState == OnlineGameState::STATE_IDLE,
          "the online lobby replaces the peer session");
    // Last, as the peer session's provider keeps threads of its own: the online lobby's session
    // is ended for it.
    static_cast<void>(device.Call("NativeConectionType", {quire::as_value("Bluetooth")}));
    check(GetOnline()->m_isOnlineGame &&
              state.m_connectionType == OnlineGameState::CONNECTION_BLUETOOTH &&
              state.m_currentState == OnlineGameState::STATE_IDLE,
          "a peer session replaces the online lobby's");
    return check.Result();
}

TEST(NativeCommandsMultiplayerNetworkTest, TwoDevicesMeetThroughTheNatives)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(RunSession));
}

TEST(NativeCommandsMultiplayerNetworkTest, ConnectionKindsWithWiFi)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(RunKinds));
}

}  // namespace
