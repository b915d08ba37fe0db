// Four devices of the local network as four processes, each in a network namespace of its
// own on one bridge the test makes: device 1 creates a room, 2 and 3 find it by broadcast and
// join, 4 first searches with a filter the room fails, then joins and is kicked (its game loop
// stalled from its first request until the kick came, so the kick comes over a dial its side
// has not marked connected yet). The joined members connect to one another; then device 1 is
// killed and member 17 takes the room over (the members drop the dead server after the short
// silence of a test, not a player's 15 s).
// Device 4 watches the room list on a clock it moves fast, so the dead server's room is
// purged at 20 s and the new server's room is found.
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/COnline.h"
#include "support/BridgeHosts.h"
#include "support/DropTimeouts.h"
#include "support/HostChecks.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetNamespace.h"
#include "support/NetTestSupport.h"
#include "support/RoomAnnouncement.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "transports/CHostNameCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

constexpr int ROOM_MAX_MEMBERS = 4;
constexpr int ROOM_GAME_MODE = 1;
constexpr std::uint32_t HOST1_ADDRESS = BridgeAddress(1);

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

/// A device of the room's network.
class Device : public BridgeDevice
{
public:
    Device(Checks& check, int host) : BridgeDevice(check, host, ROOM_MAX_MEMBERS) {}
    /// Joins the room of device 1 once it is listed with at least members.
    void Join(int members) { static_cast<void>(BridgeDevice::Join(7, HOST1_ADDRESS, members)); }
};

// ---- Devices ----

int RunServer(int toParent)
{
    Checks check;
    Device device(check, 1);
    CRoomAttributes attributes;
    attributes.SetAttributeInt(ROOM_GAME_MODE, 7);
    device.m_matching->CreateJoinRoom(true, attributes);
    check(device.m_matching->GetMemberId() == 1 && device.m_matching->IsServer(),
          "the creator is member 1 and server");
    Report(toParent, 'R');
    // Runs until killed; member 49 is kicked as soon as it is connected.
    bool kicked = false;
    for (;;)
    {
        device.Frame();
        if (!kicked && GetConnectionMgr()->IsConnected(49))
        {
            kicked = device.m_matching->KickMember(49) == 0;
        }
    }
}

/// Devices 2 and 3: join, see the mesh, report, and see the server change once 1 dies.
int RunMember(int host, int expectedId, int toParent, int fromParent)
{
    Checks check;
    Device device(check, host);
    CMatchingLocal* matching = device.m_local;
    if (host == 2)
    {
        check(Await(fromParent, 'G', 20000), "the room exists");
        // Discovery is timed on the library's clock, a frame's pause a step, so that a loaded
        // machine's slow frames and late packets never count against it.
        device.UseManualClock(MatchingDevice::FRAME_MS);
        const std::int64_t searchStart = device.m_clock->m_nowMs;
        device.Search(7);
        check(device.RunOnClockUntil(
                  [&] { return device.Saw(CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED); }, 5000),
              "the room is discovered within 5 s");
        std::fprintf(stderr, "discovered the room in %lld ms\n",
                     static_cast<long long>(device.m_clock->m_nowMs - searchStart));
        device.UseRealClock();
    }
    else
    {
        // Member ids follow the order of the joins: the parent says when the member before
        // this one is in.
        check(Await(fromParent, 'J', 60000), "the member before this one is in the room");
    }
    device.Join(host - 1);
    check(device.RunUntil([&] { return device.Saw(CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED); },
                          5000),
          "our player is in the room");
    check(matching->GetMemberId() == expectedId, "the server gave the expected member id");
    check(matching->GetServerMemberId() == 1, "member 1 is the server");
    Report(toParent, 'I');
    const int other = expectedId == 17 ? 33 : 17;
    check(device.RunUntil([&] { return GetConnectionMgr()->IsConnected(other); }, 10000),
          "the members connect to one another");
    check(device.RunUntil([&] { return device.Saw(CMatching::MATCHING_EVENT_MEMBER_KICKED, 49); },
                          60000),
          "member 49 was kicked");
    check(device.RunUntil(
              [&] {
                  return matching->GetMemberIdList() == std::vector<int>{1, 17, 33};
              },
              5000),
          "the member list holds 1, 17 and 33");
    check(matching->IsInRoom(other) && matching->IsInRoom(1), "every member is in the room");
    const std::string serverName = matching->GetMemberName(1);
    // No name server answers on the test's network: the address stands in, whole.
    check(serverName == "10.77.0.1", "the server's name is its address");
    Report(toParent, 'M');

    // The room lives on while device 4 is kicked and searches again; the server dies after.
    device.Forget();
    check(device.RunUntil([&] { return Await(fromParent, 'K', 0); }, 120000),
          "the parent killed the server");
    ShortenDropTimeouts(1);
    check(device.RunUntil([&] { return device.Saw(CMatching::MATCHING_EVENT_SERVER_CHANGED); },
                          30000),
          "the server changes once member 1 is gone");
    check(matching->GetServerMemberId() == 17, "member 17 is the new server");
    check(matching->IsServer() == (expectedId == 17), "only member 17 considers itself server");
    Report(toParent, 'S');
    check(device.RunUntil(
              [&] {
                  return matching->GetMemberIdList() == std::vector<int>{17, 33};
              },
              10000),
          "the member list lost member 1");
    check(GetConnectionMgr()->IsConnected(other), "17 and 33 are still connected");
    // Keeps the room alive until the parent has seen device 4 finish.
    device.RunUntil([] { return false; }, host == 2 ? 3000 : 1000);
    return check.Result();
}

/// Waits, running no frame, until the connection manager has taken a kick (the receiver thread
/// goes on); false after timeoutMs.
bool AwaitKickWithoutFrames(int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!GetConnectionMgr()->m_events.HasEventOccured(
        CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, false))
    {
        if (Clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Device 4: a filtered search that never lists the room, a join that is kicked, then the
/// room list across the death of the server on a fast clock.
int RunKickedSearcher(int toParent, int fromParent)
{
    Checks check;
    Device device(check, 4);
    CMatchingLocal* matching = device.m_local;
    device.Search(8);
    check(!device.RunUntil([&] { return device.FindRoom(HOST1_ADDRESS) != nullptr; }, 6000),
          "a room failing the filter is never listed");
    check(Await(fromParent, 'J', 60000), "members 17 and 33 are in the room");
    // The server kicks this device as soon as its own side of the handshake is done. This
    // device's game loop stalls from its first request on, as a loaded machine's may, so the
    // kick comes before an update could mark the dial connected.
    device.UseManualClock(MatchingDevice::FRAME_MS);
    device.Join(3);
    const Clock::time_point joinStart = Clock::now();
    device.m_clock->Advance(51);
    static_cast<void>(GetConnectionMgr()->Update());
    check(AwaitKickWithoutFrames(30000), "the kick is taken before the dial is marked connected");
    check(device.RunUntil([&] { return device.Saw(CMatching::MATCHING_EVENT_KICKED, 49); }, 30000),
          "this device sees itself kicked");
    std::fprintf(stderr, "kicked %ld ms after the join\n", MsSince(joinStart));
    check(matching->GetMemberId() == 49, "the fourth member was 49");
    check(!device.Saw(CMatching::MATCHING_EVENT_MEMBER_KICKED), "not as another member's kick");
    device.RunUntil([] { return !GetConnectionMgr()->IsConnected(1); }, 5000);

    device.Search(7);
    check(device.RunUntil([&] { return device.FindRoom(HOST1_ADDRESS) != nullptr; }, 10000),
          "the room is listed again");
    // The library's clock moves with this device's frames from here, so the silence measured
    // below is the frames' and not what a loaded machine takes to kill the server and say so.
    device.UseManualClock(MatchingDevice::FRAME_MS);
    Report(toParent, 'L');
    check(Await(fromParent, 'K', 60000), "the parent killed the server");
    // From here a frame moves the clock 100 ms.
    device.UseManualClock(100);
    int lastSeen = 0;
    const auto listed = [&]
    {
        CNetLock lock(matching->m_roomListLock);
        for (const auto& [key, room] : matching->m_rooms)
        {
            if (room->networkId.m_udpAddress == HOST1_ADDRESS)
            {
                lastSeen = room->lastSeen;
                return true;
            }
        }
        return false;
    };
    check(device.RunOnClockUntil([&] { return !listed(); }, 30000),
          "the dead server's room is purged");
    const auto silentMs = static_cast<std::uint32_t>(device.m_clock->m_nowMs.load()) -
                          static_cast<std::uint32_t>(lastSeen);
    std::fprintf(stderr, "purged after %u ms of silence\n", silentMs);
    check(silentMs > 20000 && silentMs <= 20200, "purged once silent over 20 s");
    return check.Result();
}

int RunRoom()
{
    std::vector<BridgeHost> hosts;
    const std::vector<BridgeBody> bodies = {
        [](int up, int) { return RunServer(up); },
        [](int up, int down) { return RunMember(2, 17, up, down); },
        [](int up, int down) { return RunMember(3, 33, up, down); },
        [](int up, int down) { return RunKickedSearcher(up, down); },
    };
    if (!StartBridgeHosts(bodies, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    check(Await(hosts[0].reports, 'R', 20000), "the room is created");
    Report(hosts[1].commands, 'G');
    // The joins one after the other, so that each device gets the member id it expects.
    for (int host = 1; host < 3; ++host)
    {
        check(Await(hosts[host].reports, 'I', 60000), "a member joined");
        Report(hosts[host + 1].commands, 'J');
    }
    check(Await(hosts[1].reports, 'M', 60000) && Await(hosts[2].reports, 'M', 60000),
          "members 17 and 33 are meshed");
    check(Await(hosts[3].reports, 'L', 90000), "the kicked device lists the room again");
    kill(hosts[0].pid, SIGKILL);
    const Clock::time_point killed = Clock::now();
    for (int host = 1; host < 4; ++host)
    {
        Report(hosts[host].commands, 'K');
    }
    check(Await(hosts[1].reports, 'S', 40000), "member 17 took over");
    std::fprintf(stderr, "member 17 took over %ld ms after the server was killed\n",
                 MsSince(killed));
    check(Await(hosts[2].reports, 'S', 40000), "member 33 follows");
    const int results[] = {WaitForChild(hosts[1].pid), WaitForChild(hosts[2].pid),
                           WaitForChild(hosts[3].pid)};
    WaitForChild(hosts[0].pid);
    for (int i = 0; i < 3; ++i)
    {
        if (results[i] != 0)
        {
            std::fprintf(stderr, "device %d failed check %d\n", i + 2, results[i]);
        }
        check(results[i] == 0, "every device passed its checks");
    }
    return check.Result();
}

TEST(MatchingLocalNetworkTest, DiscoverJoinMeshKickAndTakeOverAfterTheServerIsKilled)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunRoom));
}

/// In a namespace of RunInNetworkNamespace: name lookups go to a name server on 127.0.0.1 that
/// never answers (waiting 2 s per query). The server's socket is returned in silent; false when
/// the resolver cannot be replaced here.
bool UseSilentNameServer(int& silent)
{
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        return false;
    }
    // The mount keeps the file; the folder is not left behind.
    const testing_support::TempDir folder;
    const std::string path = folder / "resolv.conf";
    const std::string text = "nameserver 127.0.0.1\noptions timeout:2 attempts:1\n";
    FILE* file = std::fopen(path.c_str(), "w");
    const bool written = file != nullptr && std::fputs(text.c_str(), file) >= 0;
    if (file != nullptr)
    {
        std::fclose(file);
    }
    silent = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool mounted =
        written && mount(path.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    return mounted && silent >= 0 &&
           bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// A reverse lookup may wait seconds on a name server that does not answer; the room list and
// member names never wait for one: they show the address until the name is known.
TEST(MatchingLocalNetworkTest, ASlowNameServerNeverHoldsUpTheRoomList)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            int silent = -1;
            if (!UseSilentNameServer(silent))
            {
                return NAMESPACE_UNAVAILABLE;
            }
            Checks check;
            MatchingDevice device(check, CMatching::MATCHING_PROVIDER_LOCAL, ROOM_MAX_MEMBERS);
            auto* matching = static_cast<CMatchingLocal*>(device.m_matching);
            const std::uint32_t unnamed = BridgeAddress(9);
            {
                CNetLock lock(matching->m_roomListLock);
                auto room = std::make_shared<tMatchingPeer>();
                room->networkId = CNetworkId::Make(TRANSPORT_UDP, unnamed, 5000);
                matching->m_rooms[5] = room;
            }
            using Clock = std::chrono::steady_clock;
            const auto timed = [&]
            {
                const Clock::time_point start = Clock::now();
                const std::vector<tRoomInfo> rooms = matching->GetRoomList();
                check(rooms.size() == 1 && rooms[0].name == "10.77.0.9",
                      "the address stands in for the name");
                return Clock::now() - start;
            };
            // The calls are timed against the name server's 2 s wait, far beyond what a loaded
            // machine adds to a call that does not wait for it.
            check(timed() < std::chrono::milliseconds(1000), "the first room-list call is quick");
            const Clock::time_point start = Clock::now();
            check(LookUpHostName(unnamed).empty(), "the name server never answers");
            check(Clock::now() - start > std::chrono::milliseconds(1500),
                  "a lookup of its own waits for the name server");
            check(timed() < std::chrono::milliseconds(1000), "the room list does not wait for it");
            close(silent);
            return check.Result();
        }));
}

/// Joins a room whose server takes the connection but never answers, on a clock of 100 ms a
/// frame. Without more, the join fails after its time-out instead of waiting for ever. With
/// overfull, announcements list rooms with more members than they take: another room's changes
/// nothing, the joined room's gives the join up as full. The checks' result.
int JoinASilentServer(bool overfull)
{
    constexpr std::uint16_t UDP_PORT = 5000;
    Checks check;
    MatchingDevice device(check, CMatching::MATCHING_PROVIDER_LOCAL, ROOM_MAX_MEMBERS);
    auto* matching = static_cast<CMatchingLocal*>(device.m_matching);
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    check(silent >= 0 &&
              bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
              listen(silent, 4) == 0 &&
              getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "a silent server listens");
    {
        CNetLock lock(matching->m_roomListLock);
        auto room = std::make_shared<tMatchingPeer>();
        room->serverMemberId = 1;
        room->networkId =
            CNetworkId::Make(TRANSPORT_TCP, address.sin_addr.s_addr, ntohs(address.sin_port));
        room->networkId.CopyPart(CNetworkId::Make(TRANSPORT_UDP, address.sin_addr.s_addr, UDP_PORT),
                                 TRANSPORT_UDP);
        room->memberCount = 1;
        matching->m_rooms[99] = room;
    }
    device.UseManualClock(100);
    // The library's 32-bit time is negative for half of every 49.7 days.
    device.m_clock->m_nowMs = -2000000000;
    const std::int64_t start = device.m_clock->m_nowMs;
    device.m_matching->JoinRoom(99);
    if (overfull)
    {
        for (const int server : {2, 1})
        {
            std::vector<char> announcement = RoomAnnouncement(
                address.sin_addr.s_addr, UDP_PORT, server, ROOM_MAX_MEMBERS + 1, false, 7);
            CNetworkId from = CNetworkId::Make(TRANSPORT_UDP, address.sin_addr.s_addr, UDP_PORT);
            matching->BroadcastPacketReceiverCallback(from, announcement.data(),
                                                      static_cast<int>(announcement.size()));
            device.Frame();
            device.Frame();
            check(!device.Saw(CMatching::MATCHING_EVENT_ROOM_FULL),
                  "word that the room is full alone ends no join");
            // The room's server answers the question the word raised.
            const std::uint64_t key =
                static_cast<std::uint64_t>(from.m_udpAddress) << 16 | from.m_udpPort;
            std::uint32_t nonce = 0;
            {
                CNetLock lock(matching->m_roomListLock);
                const auto asked = matching->m_askedRooms.find(key);
                check(asked != matching->m_askedRooms.end(), "the room's server is asked");
                nonce = asked == matching->m_askedRooms.end()
                            ? 0
                            : matching->ConfirmNonce(
                                  key, static_cast<std::uint32_t>(asked->second.lastAskedAt) /
                                           CMatchingLocal::CONFIRM_EPOCH_MS);
            }
            std::vector<char> answer = RoomConfirmation(nonce, announcement);
            matching->BroadcastPacketReceiverCallback(from, answer.data(),
                                                      static_cast<int>(answer.size()));
            device.Frame();
            device.Frame();
            check((server == 1) == device.Saw(CMatching::MATCHING_EVENT_ROOM_FULL),
                  "only the joined room's server ends the join");
            device.m_clock->m_nowMs += CMatchingLocal::CONFIRM_RESEND_MS;
        }
        check(!device.Saw(CMatching::MATCHING_EVENT_JOIN_FAILED), "the join is full, not failed");
    }
    else
    {
        check(device.RunOnClockUntil([&]
                                     { return device.Saw(CMatching::MATCHING_EVENT_JOIN_FAILED); },
                                     2 * CMatchingLocal::JOIN_TIMEOUT_MS),
              "the join fails");
        const std::int64_t waited = device.m_clock->m_nowMs - start;
        check(waited > CMatchingLocal::JOIN_TIMEOUT_MS &&
                  waited <= CMatchingLocal::JOIN_TIMEOUT_MS + 500,
              "after the join time-out");
    }
    check(device.RunUntil([] { return GetConnectionMgr()->GetConnectionCount(false) == 0; }, 1000),
          "the connection to the silent server is dropped");
    check(matching->GetMemberId() == -1 && !matching->IsInRoom(), "no room was entered");
    close(silent);
    return check.Result();
}

TEST(MatchingLocalNetworkTest, AJoinTheServerNeverAnswersFails)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([] { return JoinASilentServer(false); }));
}

// Anyone on the network may announce a room as overfull: that only asks the room's server, whose
// answer that it is overfull gives up a join of the room, and never drops a member that is in
// one (the forged-source room test).
TEST(MatchingLocalNetworkTest, AJoinOfARoomAnnouncedOverfullIsGivenUp)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([] { return JoinASilentServer(true); }));
}

}  // namespace

namespace
{

/// How far the flooded room server's address space may grow.
constexpr std::size_t FLOODED_HOST_BYTES = std::size_t{256} << 20;

/// A search request as a datagram: the frame header and the one-byte message.
std::vector<char> SearchDatagram()
{
    return {'\xE5',
            '\xBE',
            '\x00',
            '\xB0',
            9,
            0,
            PACKET_TYPE_MATCHING_BROADCAST,
            0,
            static_cast<char>(CMatchingLocal::MESSAGE_SEARCH)};
}

/// Device 2 of the flood test: sends searches to the room server as fast as it can for about
/// two seconds while counting the announcements broadcast back; reports the count and the
/// flood's length in tenths of a second, each as one character.
int RunSearchFlood(int toParent, int fromParent)
{
    Checks check;
    check(JoinBridge(2), "joins the bridge");
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(CNetworkId::BROADCAST_PORT);
    check(bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0,
          "listens on the discovery port");
    check(Await(fromParent, 'G', 20000), "the room exists");
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(CNetworkId::BROADCAST_PORT);
    server.sin_addr.s_addr = BridgeAddress(1);
    const std::vector<char> search = SearchDatagram();
    int announcements = 0;
    const auto drain = [&]
    {
        char datagram[2048];
        for (ssize_t got = 0; (got = recv(fd, datagram, sizeof(datagram), 0)) > 0;)
        {
            announcements += got > 8 && datagram[6] == PACKET_TYPE_MATCHING_BROADCAST &&
                                     datagram[8] == CMatchingLocal::MESSAGE_ANNOUNCEMENT
                                 ? 1
                                 : 0;
        }
    };
    const Clock::time_point start = Clock::now();
    int searches = 0;
    while (Clock::now() - start < std::chrono::seconds(2))
    {
        for (int i = 0; i < 50; ++i, ++searches)
        {
            static_cast<void>(sendto(fd, search.data(), search.size(), 0,
                                     reinterpret_cast<const sockaddr*>(&server), sizeof(server)));
        }
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const long floodMs = MsSince(start);
    // The answer to the last searches comes within an interval.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(CMatchingLocal::SEARCH_ANSWER_INTERVAL_MS * 2));
    drain();
    close(fd);
    std::fprintf(stderr, "%d searches in %ld ms, %d announcements\n", searches, floodMs,
                 announcements);
    check(searches > 1000, "a flood of searches");
    check(announcements >= 1, "the searches are answered");
    // One answer per interval while the flood and the wait after it last, besides the few
    // announcements the room makes as it opens.
    const long allowed = (floodMs + 2 * CMatchingLocal::SEARCH_ANSWER_INTERVAL_MS) /
                             CMatchingLocal::SEARCH_ANSWER_INTERVAL_MS +
                         4;
    check(announcements <= allowed, "at most one answer per interval");
    Report(toParent, 'D');
    return check.Result();
}

}  // namespace

TEST(MatchingLocalNetworkTest, AFloodOfSearchesGetsOneAnswerPerInterval)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            std::vector<BridgeHost> hosts;
            const std::vector<BridgeBody> bodies = {
                [](int up, int down)
                {
                    Checks check;
                    check(testing_support::LimitAddressSpaceGrowth(FLOODED_HOST_BYTES),
                          "the memory limit is set");
                    BridgeDevice device(check, 1, ROOM_MAX_MEMBERS);
                    CRoomAttributes attributes;
                    attributes.SetAttributeInt(1, ROOM_GAME_MODE);
                    device.m_matching->CreateJoinRoom(true, attributes);
                    Report(up, 'R');
                    check(device.RunUntil([&] { return Await(down, 'Q', 0); }, 60000),
                          "the test ends the room");
                    return check.Result();
                },
                [](int up, int down) { return RunSearchFlood(up, down); },
            };
            if (!StartBridgeHosts(bodies, hosts))
            {
                return NAMESPACE_UNAVAILABLE;
            }
            Checks check;
            check(Await(hosts[0].reports, 'R', 20000), "the room is created");
            Report(hosts[1].commands, 'G');
            check(Await(hosts[1].reports, 'D', 30000), "the flood ends");
            Report(hosts[0].commands, 'Q');
            check(WaitForChild(hosts[1].pid) == 0, "the searcher passed its checks");
            check(WaitForChild(hosts[0].pid) == 0, "the server passed its checks");
            return check.Result();
        }));
}
