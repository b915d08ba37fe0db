// Two devices as two processes, each in a network namespace of its own, meeting through the
// peer hub the test runs: device 1 creates a room and advertises it in its display name,
// device 2 lists it from the advertisement, joins and exchanges messages with it; then
// device 1 is killed and device 2, the successor, takes the room over and advertises it.
#include "Netlink/CMatchingBluetooth.h"
#include "support/HostChecks.h"
#include "support/MatchingDevice.h"
#include "support/NetNamespace.h"
#include "support/NetTestSupport.h"

#include "platform/HubPeerSession.h"
#include "platform/PeerHub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

constexpr int MAX_MEMBERS = 2;
constexpr int GAME_MODE = 1;
constexpr int NOTES = 20;
constexpr int ECHO_OFFSET = 1000;
/// The member ids the first two members of a room get.
constexpr int SERVER_MEMBER = 1;
constexpr int CLIENT_MEMBER = 17;

/// The hub's path, sent down a pipe as one line.
std::string ReadLine(int pipe)
{
    std::string line;
    char c = 0;
    while (read(pipe, &c, 1) == 1 && c != '\n')
    {
        line += c;
    }
    return line;
}

CRoomAttributes RoomOfMode(int mode)
{
    CRoomAttributes attributes;
    attributes.SetAttributeInt(GAME_MODE, mode);
    return attributes;
}

/// Device 1: creates the room and echoes every note until it is killed.
int RunServer(int toParent, int fromParent)
{
    Checks check;
    check(platform::UsePeerHub(ReadLine(fromParent)), "the hub is known");
    MatchingDevice device(check, CMatching::MATCHING_PROVIDER_BLUETOOTH, MAX_MEMBERS);
    device.m_matching->CreateJoinRoom(true, RoomOfMode(7));
    check(device.m_matching->GetMemberId() == SERVER_MEMBER && device.m_matching->IsServer(),
          "the creator is the server");
    Report(toParent, 'R');
    for (;;)
    {
        device.Frame();
        for (const auto& [value, sender] : device.TakeNotes())
        {
            if (sender != SERVER_MEMBER)
            {
                MatchingDevice::SendNote(value + ECHO_OFFSET, sender);
            }
        }
    }
}

/// Device 2: finds the room by its advertisement, joins, plays, and takes over once device 1
/// is gone.
int RunClient(int toParent, int fromParent)
{
    Checks check;
    check(platform::UsePeerHub(ReadLine(fromParent)), "the hub is known");
    MatchingDevice device(check, CMatching::MATCHING_PROVIDER_BLUETOOTH, MAX_MEMBERS);
    auto* matching = static_cast<CMatchingBluetooth*>(device.m_matching);
    CRoomSearchFilter filter;
    filter.SetSearchAttributeInt(GAME_MODE, CRoomSearchFilter::OPERATOR_EQUAL, 7);
    matching->SearchRoom(filter, false, 0);
    std::vector<tRoomInfo> rooms;
    check(device.RunUntil([&] { return !(rooms = matching->GetRoomList()).empty(); }, 10000),
          "the advertised room is listed");
    check(rooms.size() == 1 && rooms[0].attributes.GetAttributeInt(GAME_MODE) == 7 &&
              rooms[0].memberCount == 1,
          "the room's attributes come from the advertisement");
    char host[256] = {};
    check(gethostname(host, sizeof(host) - 1) == 0 && rooms[0].name == host,
          "the room is named after its server's host");
    check(matching->m_rooms.at(rooms[0].roomId)->serverMemberId == SERVER_MEMBER,
          "the advertisement names the server member");

    matching->JoinRoom(rooms[0].roomId);
    check(device.RunUntil([&] { return device.Saw(CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED); },
                          10000),
          "our player is in the room");
    check(matching->GetMemberId() == CLIENT_MEMBER, "the server gave the second member id");
    for (int i = 0; i < NOTES; ++i)
    {
        MatchingDevice::SendNote(i, SERVER_MEMBER);
    }
    std::vector<int> echoes;
    check(device.RunUntil(
              [&]
              {
                  // A device's own notes are queued for it too.
                  for (const auto& [value, sender] : device.TakeNotes())
                  {
                      if (sender != CLIENT_MEMBER)
                      {
                          echoes.push_back(sender == SERVER_MEMBER ? value : -1);
                      }
                  }
                  return echoes.size() >= NOTES;
              },
              10000),
          "every note comes back");
    std::sort(echoes.begin(), echoes.end());
    check(echoes.front() == ECHO_OFFSET && echoes.back() == ECHO_OFFSET + NOTES - 1,
          "the server echoed each note");
    check(device.RunUntil(
              [&] { return matching->m_roomInfo.successorMemberId.GetValue() == CLIENT_MEMBER; },
              5000),
          "the server named this member its successor");
    Report(toParent, 'P');

    check(Await(fromParent, 'K', 30000), "the parent killed the server");
    // The lost connection is dropped on the library clock, which now runs fast.
    device.UseManualClock(100);
    check(device.RunOnClockUntil(
              [&] { return device.Saw(CMatching::MATCHING_EVENT_SERVER_CHANGED); }, 60000),
          "this member takes the room over");
    check(matching->IsServer() && matching->GetServerMemberId() == CLIENT_MEMBER,
          "this member is the server");
    Report(toParent, 'S');
    // Keeps advertising until the parent has looked.
    device.RunUntil([&] { return Await(fromParent, 'E', 0); }, 10000);
    return check.Result();
}

/// A device of the hub goes by name within 5 s (and advertises, when available is set).
bool Advertises(const platform::PeerHub& hub, const std::string& name, bool available)
{
    return WaitFor(
        [&]
        {
            const auto devices = hub.GetDevices();
            return std::any_of(
                devices.begin(), devices.end(),
                [&](const auto& device)
                { return device.displayName == name && (device.available || !available); });
        });
}

int RunRoom()
{
    struct Host
    {
        int pid = -1;
        int release = -1;
        int reports = -1;
        int commands = -1;
    } hosts[2];
    for (int i = 0; i < 2; ++i)
    {
        int up[2];
        int down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
        {
            return NAMESPACE_UNAVAILABLE;
        }
        const std::function<int()> body = [&, i]
        { return i == 0 ? RunServer(up[1], down[0]) : RunClient(up[1], down[0]); };
        hosts[i].pid = StartHost(body, hosts[i].release);
        hosts[i].reports = up[0];
        hosts[i].commands = down[1];
        close(up[1]);
        close(down[0]);
        if (hosts[i].pid < 0)
        {
            return NAMESPACE_UNAVAILABLE;
        }
    }
    // The hub starts once the devices' processes exist, so none of them inherits its thread.
    platform::PeerHub hub;
    Checks check;
    check(hub.Start(), "the hub listens");
    const std::string path = hub.GetPath() + "\n";
    for (const Host& host : hosts)
    {
        static_cast<void>(write(host.commands, path.data(), path.size()));
        ReleaseHost(host.release);
    }
    check(Await(hosts[0].reports, 'R', 10000), "the room is created");
    char host[256] = {};
    // The client may have connected already, which makes the server's session hide.
    check(gethostname(host, sizeof(host) - 1) == 0 &&
              Advertises(hub, std::string(host) + "|m=1|i_1=7|", false),
          "the server's session is named after its room");
    check(Await(hosts[1].reports, 'P', 30000), "the client joined and played");
    kill(hosts[0].pid, SIGKILL);
    WaitForChild(hosts[0].pid);
    Report(hosts[1].commands, 'K');
    check(Await(hosts[1].reports, 'S', 20000), "the successor took over");
    check(Advertises(hub, "|m=17|i_1=7|", true), "the successor advertises the room as its server");
    Report(hosts[1].commands, 'E');
    const int client = WaitForChild(hosts[1].pid);
    if (client != 0)
    {
        std::fprintf(stderr, "the client failed check %d\n", client);
    }
    check(client == 0, "the client passed its checks");
    return check.Result();
}

TEST(MatchingBluetoothNetworkTest, AdvertiseJoinPlayAndTheSuccessorTakesOver)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunRoom));
}

}  // namespace
