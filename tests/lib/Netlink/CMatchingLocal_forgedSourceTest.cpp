// A room of a server (member 1) and a guest (member 17), each in a network namespace of its own
// on one bridge, and a third device that is no member: it writes raw IP datagrams whose source
// is the server's or the guest's address (exactly, or the server's address on another port), and
// sends the frames that would split the room if an address were an identity: connection
// control frames (a request in the server's name with the key that wins every tie-break, a
// removal and a closing notice to the guest in the server's name, and a closing notice and a
// request to the server in the guest's name) and a data frame (the server's claim of the room
// sent to the guest in its name, which would change the guest's server), the server's signs of
// life (keep-alives, pongs, ping replies) and an announcement of the room as overfull, which
// anyone may send. Through all of it the guest never loses the server
// nor the server the guest, the guest sees no change of server, and their notes keep arriving
// with their true senders. In a second room the guest is killed while the third device sends
// signs of life in its name: the server drops the guest after its silence all the same. In a
// third room the device sends join requests it never finalises, from its own address and from
// absent hosts': they draw a few responses, run out of time, hold no place a guest needs, and
// are capped per host and in all; a request beyond the cap is challenged, and one that answers
// the challenge from its address takes the place of a join left unanswered for a second. In a
// fourth the device floods the guest with announcements of rooms of absent hosts while the guest
// searches: the guest still lists the real room, and only it, within seconds, and joins it; so it
// does under copies of the real room's announcement from absent hosts, under word in the real
// server's name that the room is full or closed, and under joins from many absent hosts that are
// never finalised.
#include "ConnectionMessages.h"
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "support/BlockedTime.h"
#include "support/BridgeHosts.h"
#include "support/DropTimeouts.h"
#include "support/HandshakeProbe.h"
#include "support/HostChecks.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetNamespace.h"
#include "support/RoomAnnouncement.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iterator>
#include <map>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

constexpr int MAX_MEMBERS = 4;
constexpr int GAME_MODE = 5;
constexpr int SERVER_MEMBER = 1;
constexpr int GUEST = 17;
constexpr int SERVER_NOTE = 100;
constexpr int GUEST_NOTE = 200;
constexpr int SERVER_HOST = 1;
constexpr int GUEST_HOST = 2;
constexpr int ATTACKER_HOST = 3;
/// Rounds of the forged frames, ATTACK_PAUSE_MS apart, before the forger reports them sent; it
/// goes on until the test ends, for at most MAX_ATTACK_ROUNDS.
constexpr int ATTACK_ROUNDS = 10;
constexpr int MAX_ATTACK_ROUNDS = 600;
constexpr int ATTACK_PAUSE_MS = 150;
/// How far the address space of the server and the guest may grow under the attack.
constexpr std::size_t ATTACKED_HOST_BYTES = std::size_t{1} << 30;

/// Sends a port after a report character: the device's UDP listen port for the test.
void ReportPort(int pipe, char what, std::uint16_t port)
{
    char bytes[3] = {what, static_cast<char>(port & 0xFF), static_cast<char>(port >> 8)};
    static_cast<void>(write(pipe, bytes, sizeof(bytes)));
}

/// The port after the report character; 0 when it did not come within timeoutMs.
std::uint16_t AwaitPort(int pipe, char what, int timeoutMs)
{
    if (!Await(pipe, what, timeoutMs))
    {
        return 0;
    }
    unsigned char bytes[2] = {};
    return read(pipe, bytes, sizeof(bytes)) == 2
               ? static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8)
               : 0;
}

std::uint16_t UdpListenPort()
{
    return GetTransportMgr()->GetListenNetworkId(TRANSPORT_UDP).m_udpPort;
}

/// The connection to the member is there and not closed (a repeated handshake frame of the
/// member may reopen its handshake for a frame, which closes nothing).
bool Holds(CMatching& matching, int memberId)
{
    const CConnection* connection =
        GetConnectionMgr()->GetConnection(matching.GetMemberIndex(memberId));
    return connection != nullptr && connection->m_memberId == memberId &&
           connection->m_state != CConnection::CONNECTION_STATE_DISCONNECTED;
}

/// Runs frames until the command comes, collecting notes, sending one to peer every 20 frames
/// and checking every frame that the connection to peer holds; false when it ever did not.
bool HoldsUntil(MatchingDevice& device, int commands, char command, int peer, int note,
                std::vector<std::pair<int, int>>& notes)
{
    bool held = true;
    int frame = 0;
    const bool told = device.RunUntil(
        [&]
        {
            for (const auto& taken : device.TakeNotes())
            {
                notes.push_back(taken);
            }
            held = held && Holds(*device.m_matching, peer);
            if (++frame % 20 == 0)
            {
                MatchingDevice::SendNote(note, peer);
            }
            return Await(commands, command, 0);
        },
        120000);
    return told && held;
}

/// Creates the room of GAME_MODE on the device and reports its UDP port ('R').
void CreateRoom(BridgeDevice& device, int toParent)
{
    CRoomAttributes attributes;
    attributes.SetAttributeInt(1, GAME_MODE);
    device.m_matching->CreateJoinRoom(true, attributes);
    ReportPort(toParent, 'R', UdpListenPort());
}

/// The server's side of a room, its address space limited: creates it, reports its UDP port
/// ('R') and runs until the test says the guest joined ('G') and the guest is connected.
void HostRoom(BridgeDevice& device, Checks& check, int toParent, int fromParent)
{
    check(testing_support::LimitAddressSpaceGrowth(ATTACKED_HOST_BYTES), "the memory limit is set");
    CreateRoom(device, toParent);
    check(device.RunUntil([&] { return Await(fromParent, 'G', 0); }, 60000), "the guest joined");
    check(device.RunUntil([] { return GetConnectionMgr()->IsConnected(GUEST); }, 10000),
          "the guest is connected");
}

/// The guest's side, its address space limited: once the test says the room exists ('G'),
/// joins it as member 17 and reports its UDP port ('J').
void JoinAsGuest(BridgeDevice& device, Checks& check, int toParent, int fromParent)
{
    check(testing_support::LimitAddressSpaceGrowth(ATTACKED_HOST_BYTES), "the memory limit is set");
    check(Await(fromParent, 'G', 20000), "the room exists");
    check(device.Join(GAME_MODE, BridgeAddress(SERVER_HOST), 1), "the room is listed");
    check(device.RunUntil(
              [&]
              {
                  return GetConnectionMgr()->IsConnected(SERVER_MEMBER) &&
                         device.m_matching->GetMemberId() == GUEST;
              },
              15000),
          "joined as member 17");
    ReportPort(toParent, 'J', UdpListenPort());
}

int RunServer(int toParent, int fromParent)
{
    Checks check;
    BridgeDevice device(check, SERVER_HOST, MAX_MEMBERS);
    HostRoom(device, check, toParent, fromParent);
    std::vector<std::pair<int, int>> notes;
    check(HoldsUntil(device, fromParent, 'D', GUEST, SERVER_NOTE, notes),
          "the guest stays connected through the attack");
    // The guest checks the room while the notes go on.
    notes.clear();
    int frame = 0;
    check(device.RunUntil(
              [&]
              {
                  for (const auto& taken : device.TakeNotes())
                  {
                      notes.push_back(taken);
                  }
                  if (++frame % 20 == 0)
                  {
                      MatchingDevice::SendNote(SERVER_NOTE, GUEST);
                  }
                  return MatchingDevice::HasNote(notes, GUEST_NOTE, GUEST) &&
                         Await(fromParent, 'C', 0);
              },
              30000),
          "the guest's notes still arrive as its own");
    check(device.m_matching->IsServer() && GetConnectionMgr()->IsConnected(GUEST),
          "still the server, connected to the guest");
    Report(toParent, 'F');
    check(device.RunUntil([&] { return Await(fromParent, 'Q', 0); }, 60000), "the test ends");
    return check.Result();
}

int RunGuest(int toParent, int fromParent)
{
    Checks check;
    BridgeDevice device(check, GUEST_HOST, MAX_MEMBERS);
    JoinAsGuest(device, check, toParent, fromParent);
    std::vector<std::pair<int, int>> notes;
    check(HoldsUntil(device, fromParent, 'D', SERVER_MEMBER, GUEST_NOTE, notes),
          "the server stays connected through the attack");
    check(GetConnectionMgr()
              ->GetConnection(device.m_matching->GetMemberIndex(SERVER_MEMBER))
              ->m_dialled,
          "the connection to the server is still the one dialled");
    notes.clear();
    check(device.RunUntil(
              [&]
              {
                  for (const auto& taken : device.TakeNotes())
                  {
                      notes.push_back(taken);
                  }
                  MatchingDevice::SendNote(GUEST_NOTE, SERVER_MEMBER);
                  return MatchingDevice::HasNote(notes, SERVER_NOTE, SERVER_MEMBER);
              },
              10000),
          "the server's notes still arrive as its own");
    check(device.m_matching->GetServerMemberId() == SERVER_MEMBER &&
              device.m_matching->GetMemberId() == GUEST &&
              GetConnectionMgr()->IsConnected(SERVER_MEMBER),
          "member 1 is still the server and this device member 17");
    check(!device.Saw(CMatching::MATCHING_EVENT_SERVER_CHANGED), "no change of server");
    Report(toParent, 'F');
    check(device.RunUntil([&] { return Await(fromParent, 'Q', 0); }, 60000), "the test ends");
    return check.Result();
}

// ---- The forger ----

struct tEndpoint
{
    std::uint32_t m_address;  // network byte order
    std::uint16_t m_port;     // host byte order
};

/// A guess at a connection's secret: the true secrets never left the two devices.
constexpr std::uint64_t GUESSED_SECRET = 0x0BADC0DE;

/// One forged frame: its type and payload.
struct tForgedFrame
{
    tPACKET_TYPE m_type;
    std::string m_payload;
};

/// One UDP datagram carrying a frame, written whole with the given source.
bool SendForged(int raw, tEndpoint from, tEndpoint to, const tForgedFrame& forged)
{
    const auto length = static_cast<int>(forged.m_payload.size());
    if (length < 0)
    {
        return false;
    }
    const int frameLength = CTransportManager::FRAME_HEADER_BYTES + length;
    const int udpLength = static_cast<int>(sizeof(udphdr)) + frameLength;
    const int total = static_cast<int>(sizeof(iphdr)) + udpLength;
    std::vector<char> packet(static_cast<std::size_t>(total), 0);
    auto* ip = reinterpret_cast<iphdr*>(packet.data());
    ip->version = 4;
    ip->ihl = 5;
    ip->ttl = 64;
    ip->protocol = IPPROTO_UDP;
    ip->tot_len = htons(static_cast<std::uint16_t>(total));
    ip->saddr = from.m_address;
    ip->daddr = to.m_address;
    auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
    udp->source = htons(from.m_port);
    udp->dest = htons(to.m_port);
    udp->len = htons(static_cast<std::uint16_t>(udpLength));
    char* frame = packet.data() + sizeof(iphdr) + sizeof(udphdr);
    WriteU32Le(frame, CTransportManager::FRAME_MAGIC);
    WriteU16Le(frame + 4, static_cast<std::uint16_t>(frameLength));
    frame[6] = static_cast<char>(forged.m_type);
    if (length > 0)
    {
        std::memcpy(frame + CTransportManager::FRAME_HEADER_BYTES, forged.m_payload.data(),
                    forged.m_payload.size());
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = to.m_address;
    return sendto(raw, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&target),
                  sizeof(target)) == total;
}

tForgedFrame Control(std::uint8_t kind, int memberId, int peerId, bool kicked = false)
{
    tConnectionMsg message;
    message.m_kind = kind;
    message.m_memberId = memberId;
    message.m_peerMemberId = peerId;
    message.m_initiatorKey = 0;  // wins every tie-break of crossed dials
    message.m_kicked = kicked ? 1 : 0;
    message.m_secret = GUESSED_SECRET;
    char payload[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, payload);
    return {PACKET_TYPE_CONNECTION, std::string(payload, payload + (length > 0 ? length : 0))};
}

/// A data frame of kind, sealed with a guessed secret (no seal: as it stands).
tForgedFrame Sealed(tPACKET_TYPE kind, const std::string& payload, bool seal = true)
{
    char sealed[64];
    const int length = seal ? SealDataFrame(payload.data(), static_cast<int>(payload.size()),
                                            GUESSED_SECRET, sealed, sizeof(sealed))
                            : -1;
    return {kind, length > 0 ? std::string(sealed, sealed + length) : payload};
}

/// A member's claim to be the room's server, as a data frame sealed with a guessed secret.
tForgedFrame ServerClaim(int memberId)
{
    char claim[5] = {static_cast<char>(CMatchingLocal::MESSAGE_CHANGE_SERVER)};
    WriteU32Le(claim + 1, static_cast<std::uint32_t>(memberId));
    return Sealed(PACKET_TYPE_MATCHING, std::string(claim, sizeof(claim)));
}

/// An announcement of the room at server listing more members than a room takes, which would
/// tell its members the room is full.
tForgedFrame OverfullAnnouncement(tEndpoint server)
{
    const std::vector<char> announcement = RoomAnnouncement(
        server.m_address, server.m_port, SERVER_MEMBER, MAX_MEMBERS + 1, false, GAME_MODE);
    return {PACKET_TYPE_MATCHING_BROADCAST, std::string(announcement.begin(), announcement.end())};
}

/// A round-trip ping reply of the member, its record sealed with a guessed secret or not.
tForgedFrame PingReply(int memberId, bool seal)
{
    char record[tMsgPing::WIRE_BYTES] = {};
    WriteU32Le(record + 4, static_cast<std::uint32_t>(memberId));
    return Sealed(PACKET_TYPE_PING, std::string(record, sizeof(record)), seal);
}

/// The frames that would show a member alive if an address were an identity: keep-alives,
/// their pongs and ping replies, sealed with a guessed secret or not, and a finalize.
std::vector<tForgedFrame> SignsOfLife(int memberId, int peerId)
{
    return {Sealed(PACKET_TYPE_TRANSPORT_PING, ""),
            Sealed(PACKET_TYPE_TRANSPORT_PING, "", false),
            Sealed(PACKET_TYPE_TRANSPORT_PONG, ""),
            Sealed(PACKET_TYPE_TRANSPORT_PONG, "", false),
            PingReply(memberId, true),
            PingReply(memberId, false),
            Control(CONNECTION_MSG_FINALIZE, memberId, peerId)};
}

/// One forged datagram: its source, its target and the frame it carries.
struct tForgedSend
{
    tEndpoint m_from;
    tEndpoint m_to;
    tForgedFrame m_frame;
};

/// The room's two devices, by their UDP listen sockets.
struct tRoomEndpoints
{
    tEndpoint m_server;
    tEndpoint m_guest;
};

/// What a forger sends in each round.
using ForgedPlan = std::vector<tForgedSend> (*)(const tRoomEndpoints&);

/// Learns the room's ports, then sends the plan's datagrams in rounds pauseMs apart:
/// reports 'D' after ATTACK_ROUNDS rounds and goes on until the test ends.
int RunForger(int toParent, int fromParent, ForgedPlan plan, int pauseMs = ATTACK_PAUSE_MS)
{
    Checks check;
    check(JoinBridge(ATTACKER_HOST), "the forger joins the bridge");
    const std::uint16_t serverPort = AwaitPort(fromParent, 'S', 60000);
    const std::uint16_t guestPort = AwaitPort(fromParent, 'P', 60000);
    check(serverPort != 0 && guestPort != 0, "the ports of the room are known");
    const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    check(raw >= 0, "a raw socket");
    const std::vector<tForgedSend> forged =
        plan({{BridgeAddress(SERVER_HOST), serverPort}, {BridgeAddress(GUEST_HOST), guestPort}});
    bool ended = false;
    const int rounds = MAX_ATTACK_ROUNDS * ATTACK_PAUSE_MS / pauseMs;
    for (int round = 0; round < rounds && raw >= 0 && !ended; ++round)
    {
        for (const tForgedSend& f : forged)
        {
            check(SendForged(raw, f.m_from, f.m_to, f.m_frame), "a forged datagram is sent");
        }
        if (round + 1 == ATTACK_ROUNDS)
        {
            Report(toParent, 'D');
        }
        ended = Await(fromParent, 'Q', pauseMs);
    }
    if (raw >= 0)
    {
        close(raw);
    }
    check(ended || Await(fromParent, 'Q', 60000), "the test ends");
    return check.Result();
}

/// The UDP listen ports of a room's server and guest; 0 when not reported.
struct tRoomPorts
{
    std::uint16_t m_server = 0;
    std::uint16_t m_guest = 0;
};

/// Starts a room's server and guest (their bodies, in that order) and a forger of plan as the
/// third host, and lets the guest join once the room exists; false when the network cannot be
/// made. The ports go to ports, failures to check.
bool StartRoom(const std::vector<BridgeBody>& room, ForgedPlan plan, std::vector<BridgeHost>& hosts,
               Checks& check, tRoomPorts& ports)
{
    std::vector<BridgeBody> bodies = room;
    bodies.push_back([plan](int up, int down) { return RunForger(up, down, plan); });
    if (!StartBridgeHosts(bodies, hosts))
    {
        return false;
    }
    ports.m_server = AwaitPort(hosts[0].reports, 'R', 20000);
    check(ports.m_server != 0, "the room is created");
    Report(hosts[1].commands, 'G');
    ports.m_guest = AwaitPort(hosts[1].reports, 'J', 60000);
    check(ports.m_guest != 0, "the guest joined");
    Report(hosts[0].commands, 'G');
    return true;
}

/// Frames that would split the room: to the guest in the server's name and to the server in
/// the guest's.
std::vector<tForgedSend> SplittingFrames(const tRoomEndpoints& room)
{
    const tEndpoint server = room.m_server;
    const tEndpoint serverOtherPort{server.m_address,
                                    static_cast<std::uint16_t>(server.m_port ^ 0x100)};
    const tEndpoint guest = room.m_guest;
    const tEndpoint guestDiscovery{guest.m_address, CNetworkId::BROADCAST_PORT};
    std::vector<tForgedSend> forged = {
        {server, guest, Control(CONNECTION_MSG_REQUEST, SERVER_MEMBER, GUEST)},
        {serverOtherPort, guest, Control(CONNECTION_MSG_REQUEST, SERVER_MEMBER, GUEST)},
        {server, guest, Control(CONNECTION_MSG_DISCONNECT_MEMBER, GUEST, 0, true)},
        {server, guest, Control(CONNECTION_MSG_DISCONNECT_PEER, SERVER_MEMBER, 0)},
        {guest, server, Control(CONNECTION_MSG_DISCONNECT_PEER, GUEST, 0)},
        {guest, server, Control(CONNECTION_MSG_REQUEST, GUEST, SERVER_MEMBER)},
        {server, guest, ServerClaim(SERVER_MEMBER)},
        {server, guestDiscovery, OverfullAnnouncement(server)},
    };
    for (const tForgedFrame& frame : SignsOfLife(SERVER_MEMBER, GUEST))
    {
        forged.push_back({server, guest, frame});
    }
    return forged;
}

int RunForgedRoom()
{
    std::vector<BridgeHost> hosts;
    Checks check;
    tRoomPorts ports;
    if (!StartRoom({&RunServer, &RunGuest}, &SplittingFrames, hosts, check, ports))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    BridgeHost& server = hosts[0];
    BridgeHost& guest = hosts[1];
    BridgeHost& forger = hosts[2];
    ReportPort(forger.commands, 'S', ports.m_server);
    ReportPort(forger.commands, 'P', ports.m_guest);
    check(Await(forger.reports, 'D', 60000), "the forger sent its frames");
    Report(guest.commands, 'D');
    Report(server.commands, 'D');
    check(Await(guest.reports, 'F', 30000), "the guest checked the room");
    Report(server.commands, 'C');
    check(Await(server.reports, 'F', 30000), "the server checked the room");
    check(EndBridgeHosts(hosts, {"server", "guest", "forger"}), "every device passed its checks");
    return check.Result();
}

TEST(MatchingLocalForgedSourceTest, DatagramsWithAMembersAddressForgedNeverSplitTheRoom)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunForgedRoom));
}

// ---- A member that departs without a word ----

/// The server of the departure: once the guest is connected and then killed, it drops the
/// guest after the silence of a test while the forger sends signs of life in the guest's name.
int RunDepartureServer(int toParent, int fromParent)
{
    Checks check;
    BridgeDevice device(check, SERVER_HOST, MAX_MEMBERS);
    HostRoom(device, check, toParent, fromParent);
    Report(toParent, 'C');
    check(device.RunUntil([&] { return Await(fromParent, 'K', 0); }, 60000),
          "the guest is killed and the forger at work");
    ShortenDropTimeouts(GUEST);
    check(device.RunUntil([&] { return !Holds(*device.m_matching, GUEST); }, 30000),
          "the departed guest is dropped through the forged signs of life");
    Report(toParent, 'X');
    check(device.RunUntil([&] { return Await(fromParent, 'Q', 0); }, 60000), "the test ends");
    return check.Result();
}

/// The guest of the departure: joins and runs until it is killed.
int RunDepartingGuest(int toParent, int fromParent)
{
    Checks check;
    BridgeDevice device(check, GUEST_HOST, MAX_MEMBERS);
    JoinAsGuest(device, check, toParent, fromParent);
    check(device.RunUntil([] { return false; }, 120000), "killed before this");
    return check.Result();
}

/// Signs of life to the server in the departed guest's name.
std::vector<tForgedSend> GuestsSignsOfLife(const tRoomEndpoints& room)
{
    std::vector<tForgedSend> forged;
    for (const tForgedFrame& frame : SignsOfLife(GUEST, SERVER_MEMBER))
    {
        forged.push_back({room.m_guest, room.m_server, frame});
    }
    forged.push_back({room.m_guest, room.m_server, ServerClaim(GUEST)});
    return forged;
}

int RunDeparture()
{
    std::vector<BridgeHost> hosts;
    Checks check;
    tRoomPorts ports;
    if (!StartRoom({&RunDepartureServer, &RunDepartingGuest}, &GuestsSignsOfLife, hosts, check,
                   ports))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    BridgeHost& server = hosts[0];
    BridgeHost& guest = hosts[1];
    BridgeHost& forger = hosts[2];
    check(Await(server.reports, 'C', 30000), "the server holds the guest");
    kill(guest.pid, SIGKILL);
    WaitForChild(guest.pid);
    ReportPort(forger.commands, 'S', ports.m_server);
    ReportPort(forger.commands, 'P', ports.m_guest);
    check(Await(forger.reports, 'D', 60000), "the forger is at work");
    Report(server.commands, 'K');
    check(Await(server.reports, 'X', 40000), "the server dropped the departed guest");
    check(EndBridgeHosts({server, forger}, {"server", "forger"}), "every device passed its checks");
    return check.Result();
}

TEST(MatchingLocalForgedSourceTest, ForgedSignsOfLifeNeverKeepADepartedMemberInTheRoom)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunDeparture));
}

// ---- Joins that are never finalised ----

/// Hosts that do not exist on the bridge, whose addresses the joiner writes on its requests.
constexpr int ABSENT_HOSTS[] = {9, 10, 11, 12};
/// Requests the joiner sends from its own address in the first round: one beyond the cap.
constexpr int OWN_REQUESTS = CConnectionManager::MAX_PENDING_JOINS_PER_HOST + 1;
/// The most responses one unfinished request may draw: the doubling pace within the bound.
constexpr int MAX_RESPONSES_PER_REQUEST = 12;
/// How long a frame of the server may take under the requests, counted as on an idle machine:
/// its wall time less the time it was held back for a processor.
constexpr std::chrono::milliseconds MAX_SERVER_FRAME(500);

/// A UDP socket on the joiner's own address; its port in port, -1 on failure.
int OwnSocket(std::uint16_t& port)
{
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = BridgeAddress(ATTACKER_HOST);
    socklen_t length = sizeof(own);
    if (udp < 0 || bind(udp, reinterpret_cast<const sockaddr*>(&own), sizeof(own)) != 0 ||
        getsockname(udp, reinterpret_cast<sockaddr*>(&own), &length) != 0)
    {
        return -1;
    }
    port = ntohs(own.sin_port);
    return udp;
}

/// The server of the unfinished joins: runs its room, its address space limited, checking
/// that no frame takes long, until the test asks it ('C') to check its members.
int RunJoinedServer(int toParent, int fromParent)
{
    Checks check;
    check(testing_support::LimitAddressSpaceGrowth(ATTACKED_HOST_BYTES), "the memory limit is set");
    BridgeDevice device(check, SERVER_HOST, MAX_MEMBERS);
    CreateRoom(device, toParent);
    std::chrono::nanoseconds longest{};
    std::optional<testing_support::UnheldTime> frame;
    const auto timed = [&](char command)
    {
        frame.emplace();
        return device.RunUntil(
            [&]
            {
                longest = std::max(longest, frame->Elapsed());
                frame.emplace();
                return Await(fromParent, command, 0);
            },
            120000);
    };
    check(timed('C'), "the guest joined");
    check(device.RunUntil([&] { return device.m_matching->GetMemberCount() == 2; }, 3000),
          "the room counts the server and the guest only");
    check(longest < MAX_SERVER_FRAME, "the frames kept coming");
    Report(toParent, 'F');
    check(timed('Q'), "the test ends");
    check(longest < MAX_SERVER_FRAME, "the frames kept coming to the end");
    check(device.m_matching->GetMemberCount() == 2 && device.m_matching->IsServer(),
          "still the server of the guest's room");
    return check.Result();
}

/// The guest: once the room is listed ('L') and the joiner's requests are in ('G'), joins.
int RunLateGuest(int toParent, int fromParent)
{
    Checks check;
    check(testing_support::LimitAddressSpaceGrowth(ATTACKED_HOST_BYTES), "the memory limit is set");
    BridgeDevice device(check, GUEST_HOST, MAX_MEMBERS);
    device.Search(GAME_MODE);
    check(device.RunUntil([&] { return device.FindRoom(BridgeAddress(SERVER_HOST)) != nullptr; },
                          30000),
          "the room is listed");
    Report(toParent, 'L');
    check(device.RunUntil([&] { return Await(fromParent, 'G', 0); }, 60000), "the requests are in");
    const tRoomInfo* room = device.FindRoom(BridgeAddress(SERVER_HOST));
    if (check(room != nullptr, "the room is still listed"))
    {
        device.m_matching->JoinRoom(room->roomId);
    }
    check(device.RunUntil(
              [&] {
                  return GetConnectionMgr()->IsConnected(SERVER_MEMBER) &&
                         device.m_matching->GetMemberId() >= 0;
              },
              4000),
          "the unfinished joins leave room for the guest: it joins at once");
    Report(toParent, 'J');
    check(device.RunUntil([&] { return Await(fromParent, 'Q', 0); }, 120000), "the test ends");
    return check.Result();
}

/// The joiner: requests that are never finalised, from its own address (whose responses it
/// counts) and from absent hosts'. First OWN_REQUESTS of its own and two of an absent host
/// ('A' once sent, 'E' once counted); on 'P' it fills the cap of joins under way from the
/// absent hosts, checks that a further request of its own is not answered, and that one is
/// once those joins ran out of time ('D').
int RunJoiner(int toParent, int fromParent)
{
    Checks check;
    check(JoinBridge(ATTACKER_HOST), "the joiner joins the bridge");
    const std::uint16_t serverPort = AwaitPort(fromParent, 'S', 60000);
    const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    check(raw >= 0, "a raw socket");
    // One socket a request: the server takes one address for one member only.
    std::vector<int> sockets;
    std::vector<tEndpoint> own;
    for (int i = 0; i < OWN_REQUESTS + 2; ++i)
    {
        std::uint16_t port = 0;
        sockets.push_back(OwnSocket(port));
        check(sockets.back() >= 0, "a UDP socket of the joiner's own");
        own.push_back({BridgeAddress(ATTACKER_HOST), port});
    }
    const tEndpoint server{BridgeAddress(SERVER_HOST), serverPort};
    std::uint64_t secret = 0x5EC0000000000000u;
    const auto request = [&](tEndpoint from)
    {
        check(SendForged(raw, from, server, {PACKET_TYPE_CONNECTION, JoinRequestPayload(++secret)}),
              "a request is sent");
    };

    for (int i = 0; i < OWN_REQUESTS; ++i)
    {
        request(own[i]);
    }
    request({BridgeAddress(ABSENT_HOSTS[0]), 4000});
    request({BridgeAddress(ABSENT_HOSTS[0]), 4001});
    Report(toParent, 'A');
    const int boundMs = CConnection::HANDSHAKE_TIMEOUT_MS + 3000;
    std::int64_t lastMs = 0;
    const std::map<std::uint64_t, tResponses> answered = CollectResponses(sockets, boundMs, lastMs);
    check(static_cast<int>(answered.size()) == CConnectionManager::MAX_PENDING_JOINS_PER_HOST,
          "the requests of one host beyond its cap are not answered");
    for (const auto& [dial, responses] : answered)
    {
        check(responses.m_count <= MAX_RESPONSES_PER_REQUEST,
              "an unfinished join draws a few responses");
    }
    check(lastMs >= 0 && lastMs <= CConnection::HANDSHAKE_TIMEOUT_MS + 1000,
          "the responses end once the join runs out of time");
    Report(toParent, 'E');

    check(Await(fromParent, 'P', 60000), "the guest joined");
    for (int i = 0; i < CConnectionManager::MAX_PENDING_JOINS; ++i)
    {
        request({BridgeAddress(ABSENT_HOSTS[i / 2 % std::size(ABSENT_HOSTS)]),
                 static_cast<std::uint16_t>(5000 + i)});
    }
    usleep(200000);
    request(own[OWN_REQUESTS]);
    check(CollectResponses(sockets, 1000, lastMs).empty(),
          "no request is answered while the cap of joins under way is reached");
    usleep(static_cast<useconds_t>(CConnection::HANDSHAKE_TIMEOUT_MS) * 1000);
    request(own[OWN_REQUESTS + 1]);
    check(CollectResponses(sockets, 2000, lastMs).count(secret) == 1,
          "a request is answered again once those joins ran out of time");
    Report(toParent, 'D');
    close(raw);
    for (const int socket : sockets)
    {
        close(socket);
    }
    check(Await(fromParent, 'Q', 60000), "the test ends");
    return check.Result();
}

int RunUnfinishedJoins()
{
    std::vector<BridgeHost> hosts;
    if (!StartBridgeHosts({&RunJoinedServer, &RunLateGuest, &RunJoiner}, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    BridgeHost& server = hosts[0];
    BridgeHost& guest = hosts[1];
    BridgeHost& joiner = hosts[2];
    Checks check;
    const std::uint16_t port = AwaitPort(server.reports, 'R', 20000);
    check(port != 0, "the room is created");
    check(Await(guest.reports, 'L', 60000), "the guest lists the room");
    ReportPort(joiner.commands, 'S', port);
    check(Await(joiner.reports, 'A', 20000), "the requests are sent");
    Report(guest.commands, 'G');
    check(Await(guest.reports, 'J', 30000), "the guest joined");
    Report(server.commands, 'C');
    check(Await(server.reports, 'F', 30000), "the server checked its members");
    check(Await(joiner.reports, 'E', 30000), "the joiner counted the responses");
    Report(joiner.commands, 'P');
    check(Await(joiner.reports, 'D', 30000), "the joiner filled the cap");
    check(EndBridgeHosts(hosts, {"server", "guest", "joiner"}), "every device passed its checks");
    return check.Result();
}

TEST(MatchingLocalForgedSourceTest, JoinsNeverFinalisedRunOutOfTimeAndHoldNoPlaceInTheRoom)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunUnfinishedJoins));
}

// ---- A flood of announced rooms ----

/// Rooms each absent host announces in the flood.
constexpr int ROOMS_PER_FORGED_HOST = 4;
constexpr int FORGED_HOSTS = 20;
/// How soon the real room must be listed and joined under the flood: about a second on an idle
/// machine; the sanitized devices on a machine loaded by other tests take several times that,
/// where a flood that hides the room keeps it out for ever.
constexpr int FOUND_WITHIN_MS = 15000;

/// Announcements of rooms of absent hosts, sent to the guest's discovery port.
std::vector<tForgedSend> ForgedRooms(const tRoomEndpoints& room)
{
    const tEndpoint discovery{room.m_guest.m_address, CNetworkId::BROADCAST_PORT};
    std::vector<tForgedSend> forged;
    for (int host = 0; host < FORGED_HOSTS; ++host)
    {
        for (int port = 0; port < ROOMS_PER_FORGED_HOST; ++port)
        {
            const tEndpoint from{BridgeAddress(20 + host), static_cast<std::uint16_t>(5000 + port)};
            const std::vector<char> announcement =
                RoomAnnouncement(from.m_address, from.m_port, SERVER_MEMBER, 1, false, GAME_MODE);
            forged.push_back({from,
                              discovery,
                              {PACKET_TYPE_MATCHING_BROADCAST,
                               std::string(announcement.begin(), announcement.end())}});
        }
    }
    return forged;
}

/// Copies of the real room's announcement from absent hosts, seven ports each, each sent
/// COPY_REPEATS times a round.
constexpr int COPY_PORTS = 7;
constexpr int COPY_REPEATS = 8;
std::vector<tForgedSend> CopiesOfTheRoom(const tRoomEndpoints& room)
{
    const tEndpoint discovery{room.m_guest.m_address, CNetworkId::BROADCAST_PORT};
    const std::vector<char> real = RoomAnnouncement(room.m_server.m_address, room.m_server.m_port,
                                                    SERVER_MEMBER, 1, false, GAME_MODE);
    std::vector<tForgedSend> forged;
    for (int repeat = 0; repeat < COPY_REPEATS; ++repeat)
    {
        for (int host = 0; host < FORGED_HOSTS; ++host)
        {
            for (int port = 0; port < COPY_PORTS; ++port)
            {
                const tEndpoint from{BridgeAddress(20 + host),
                                     static_cast<std::uint16_t>(6000 + port)};
                forged.push_back(
                    {from,
                     discovery,
                     {PACKET_TYPE_MATCHING_BROADCAST, std::string(real.begin(), real.end())}});
            }
        }
    }
    return forged;
}

/// Word in the real server's name that its room is full, and that it is closed.
std::vector<tForgedSend> WordOfTheRoom(const tRoomEndpoints& room)
{
    const tEndpoint discovery{room.m_guest.m_address, CNetworkId::BROADCAST_PORT};
    std::vector<tForgedSend> forged;
    for (const bool closed : {false, true})
    {
        const std::vector<char> word =
            RoomAnnouncement(room.m_server.m_address, room.m_server.m_port, SERVER_MEMBER,
                             closed ? 1 : MAX_MEMBERS + 1, closed, GAME_MODE);
        forged.push_back({room.m_server,
                          discovery,
                          {PACKET_TYPE_MATCHING_BROADCAST, std::string(word.begin(), word.end())}});
    }
    return forged;
}

/// Join requests from absent hosts, one a round from each, never finalised: a few more hosts
/// than joins may be under way, each round, so that those under way are taken again at once
/// whenever some run out of time.
constexpr int HALF_OPEN_HOSTS = CConnectionManager::MAX_PENDING_JOINS + 4;
std::vector<tForgedSend> HalfOpenJoins(const tRoomEndpoints& room)
{
    std::vector<tForgedSend> forged;
    for (int host = 0; host < HALF_OPEN_HOSTS; ++host)
    {
        forged.push_back(
            {{BridgeAddress(20 + host), 7000},
             room.m_server,
             {PACKET_TYPE_CONNECTION,
              JoinRequestPayload(0x4A00000000000000u + static_cast<std::uint64_t>(host))}});
    }
    return forged;
}

/// The server of the flooded search: runs its room until the test ends, then checks its guest.
int RunFloodedServer(int toParent, int fromParent)
{
    Checks check;
    check(testing_support::LimitAddressSpaceGrowth(ATTACKED_HOST_BYTES), "the memory limit is set");
    BridgeDevice device(check, SERVER_HOST, MAX_MEMBERS);
    CreateRoom(device, toParent);
    check(device.RunUntil([&] { return Await(fromParent, 'Q', 0); }, 120000), "the test ends");
    check(device.RunUntil([&] { return device.m_matching->GetMemberCount() == 2; }, 3000),
          "the guest is in the room");
    return check.Result();
}

/// The guest: once the flood is under way ('G'), searches, finds the real room and only it,
/// and joins it ('J').
int RunFloodedGuest(int toParent, int fromParent)
{
    Checks check;
    check(testing_support::LimitAddressSpaceGrowth(ATTACKED_HOST_BYTES), "the memory limit is set");
    BridgeDevice device(check, GUEST_HOST, MAX_MEMBERS);
    check(Await(fromParent, 'G', 60000), "the flood is under way");
    device.Search(GAME_MODE);
    const tRoomInfo* room = nullptr;
    check(device.RunUntil(
              [&]
              {
                  room = device.FindRoom(BridgeAddress(SERVER_HOST));
                  return room != nullptr;
              },
              FOUND_WITHIN_MS),
          "the real room is listed within seconds");
    bool onlyReal = true;
    for (const tRoomInfo& listed : device.m_local->GetRoomList())
    {
        CNetLock lock(device.m_local->m_roomListLock);
        const auto found = device.m_local->m_rooms.find(listed.roomId);
        onlyReal =
            onlyReal && (found == device.m_local->m_rooms.end() ||
                         found->second->networkId.m_udpAddress == BridgeAddress(SERVER_HOST));
    }
    check(onlyReal, "no room of an absent host is listed");
    if (room != nullptr)
    {
        device.m_matching->JoinRoom(room->roomId);
    }
    check(device.RunUntil([] { return GetConnectionMgr()->IsConnected(SERVER_MEMBER); },
                          FOUND_WITHIN_MS),
          "the guest joins the real room");
    Report(toParent, 'J');
    check(device.RunUntil([&] { return Await(fromParent, 'Q', 0); }, 120000), "the test ends");
    return check.Result();
}

int RunFloodedSearch(ForgedPlan plan, int pauseMs)
{
    std::vector<BridgeHost> hosts;
    if (!StartBridgeHosts(
            {&RunFloodedServer, &RunFloodedGuest,
             [plan, pauseMs](int up, int down) { return RunForger(up, down, plan, pauseMs); }},
            hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    const std::uint16_t port = AwaitPort(hosts[0].reports, 'R', 20000);
    check(port != 0, "the room is created");
    ReportPort(hosts[2].commands, 'S', port);
    ReportPort(hosts[2].commands, 'P', port);
    check(Await(hosts[2].reports, 'D', 60000), "the forger is at work");
    Report(hosts[1].commands, 'G');
    check(Await(hosts[1].reports, 'J', 30000), "the guest joined");
    // The server checks its guest before the guest leaves.
    check(EndBridgeHosts({hosts[0], hosts[2], hosts[1]}, {"server", "forger", "guest"}),
          "every device passed its checks");
    return check.Result();
}

// Whatever the guest hears while it searches, it lists the real room, and only it, and joins it.
TEST(MatchingLocalForgedSourceTest, AFloodOfAnnouncedRoomsNeverHidesTheRealOne)
{
    const struct
    {
        const char* what;
        ForgedPlan plan;
        int pauseMs;
    } attacks[] = {
        {"rooms of absent hosts", &ForgedRooms, ATTACK_PAUSE_MS},
        {"copies of the real room from absent hosts", &CopiesOfTheRoom, ATTACK_PAUSE_MS},
        // Word comes every millisecond, so that a join is under way when it does.
        {"word in the server's name that its room is full or closed", &WordOfTheRoom, 1},
        {"joins from absent hosts every millisecond, never finalised", &HalfOpenJoins, 1},
    };
    for (const auto& attack : attacks)
    {
        SCOPED_TRACE(attack.what);
        ExpectHostsSucceeded(
            RunInNetworkNamespace([&] { return RunFloodedSearch(attack.plan, attack.pauseMs); }));
    }
}

}  // namespace
