// A room of a server (member 1) and a guest (member 17), each in a network namespace of its own
// on one bridge, and a third device that is no member: it writes raw IP datagrams whose source
// is the server's or the guest's address (exactly, or the server's address on another port), and
// sends the frames that would split the room if an address were an identity: connection
// control frames (a request in the server's name with the key that wins every tie-break, a
// removal and a closing notice to the guest in the server's name, and a closing notice and a
// request to the server in the guest's name) and a data frame (the server's claim of the room
// sent to the guest in its name, which would change the guest's server). Through all of it the
// guest never loses the server nor the server the guest, the guest sees no change of server,
// and their notes keep arriving with their true senders.
#include "ConnectionMessages.h"
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "support/BridgeHosts.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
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
/// Rounds of the forged frames, ATTACK_PAUSE_MS apart.
constexpr int ATTACK_ROUNDS = 10;
constexpr int ATTACK_PAUSE_MS = 150;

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

int RunServer(int toParent, int fromParent)
{
    Checks check;
    BridgeDevice device(check, SERVER_HOST, MAX_MEMBERS);
    CRoomAttributes attributes;
    attributes.SetAttributeInt(1, GAME_MODE);
    device.m_matching->CreateJoinRoom(true, attributes);
    ReportPort(toParent, 'R', UdpListenPort());
    check(device.RunUntil([&] { return Await(fromParent, 'G', 0); }, 60000), "the guest joined");
    check(device.RunUntil([] { return GetConnectionMgr()->IsConnected(GUEST); }, 10000),
          "the guest is connected");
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
    if (length <= 0)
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
    std::memcpy(frame + CTransportManager::FRAME_HEADER_BYTES, forged.m_payload.data(),
                forged.m_payload.size());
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

/// A member's claim to be the room's server, as a data frame sealed with a guessed secret.
tForgedFrame ServerClaim(int memberId)
{
    char claim[5] = {static_cast<char>(CMatchingLocal::MESSAGE_CHANGE_SERVER)};
    WriteU32Le(claim + 1, static_cast<std::uint32_t>(memberId));
    char sealed[sizeof(claim) + FRAME_SECRET_BYTES];
    const int length = SealDataFrame(claim, sizeof(claim), GUESSED_SECRET, sealed, sizeof(sealed));
    return {PACKET_TYPE_MATCHING, std::string(sealed, sealed + (length > 0 ? length : 0))};
}

int RunForger(int toParent, int fromParent)
{
    Checks check;
    check(JoinBridge(ATTACKER_HOST), "the forger joins the bridge");
    const std::uint16_t serverPort = AwaitPort(fromParent, 'S', 60000);
    const std::uint16_t guestPort = AwaitPort(fromParent, 'P', 60000);
    check(serverPort != 0 && guestPort != 0, "the ports of the room are known");
    const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    check(raw >= 0, "a raw socket");
    const tEndpoint server{BridgeAddress(SERVER_HOST), serverPort};
    const tEndpoint serverOtherPort{BridgeAddress(SERVER_HOST),
                                    static_cast<std::uint16_t>(serverPort ^ 0x100)};
    const tEndpoint guest{BridgeAddress(GUEST_HOST), guestPort};
    const struct
    {
        tEndpoint m_from;
        tEndpoint m_to;
        tForgedFrame m_frame;
    } forged[] = {
        {server, guest, Control(CONNECTION_MSG_REQUEST, SERVER_MEMBER, GUEST)},
        {serverOtherPort, guest, Control(CONNECTION_MSG_REQUEST, SERVER_MEMBER, GUEST)},
        {server, guest, Control(CONNECTION_MSG_DISCONNECT_MEMBER, GUEST, 0, true)},
        {server, guest, Control(CONNECTION_MSG_DISCONNECT_PEER, SERVER_MEMBER, 0)},
        {guest, server, Control(CONNECTION_MSG_DISCONNECT_PEER, GUEST, 0)},
        {guest, server, Control(CONNECTION_MSG_REQUEST, GUEST, SERVER_MEMBER)},
        {server, guest, ServerClaim(SERVER_MEMBER)},
    };
    for (int round = 0; round < ATTACK_ROUNDS && raw >= 0; ++round)
    {
        for (const auto& f : forged)
        {
            check(SendForged(raw, f.m_from, f.m_to, f.m_frame), "a forged datagram is sent");
        }
        usleep(ATTACK_PAUSE_MS * 1000);
    }
    if (raw >= 0)
    {
        close(raw);
    }
    Report(toParent, 'D');
    check(Await(fromParent, 'Q', 60000), "the test ends");
    return check.Result();
}

int RunForgedRoom()
{
    std::vector<BridgeHost> hosts;
    if (!StartBridgeHosts({&RunServer, &RunGuest, &RunForger}, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    BridgeHost& server = hosts[0];
    BridgeHost& guest = hosts[1];
    BridgeHost& forger = hosts[2];
    Checks check;
    const std::uint16_t serverPort = AwaitPort(server.reports, 'R', 20000);
    check(serverPort != 0, "the room is created");
    Report(guest.commands, 'G');
    const std::uint16_t guestPort = AwaitPort(guest.reports, 'J', 60000);
    check(guestPort != 0, "the guest joined");
    Report(server.commands, 'G');
    ReportPort(forger.commands, 'S', serverPort);
    ReportPort(forger.commands, 'P', guestPort);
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

}  // namespace
