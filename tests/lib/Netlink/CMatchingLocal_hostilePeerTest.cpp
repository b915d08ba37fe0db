// A room of three processes on one bridge, each in a network namespace of its own: a server
// (member 1), an honest member (17) and an attacker. The attacker first opens and closes 70
// connections to the server's listener and leaves one open without a word, then joins the
// room as member 33 like anyone else and, from that accepted connection, sends the control
// frames of the table below. Through all of it the server stays server, and the notes of the
// server and the honest member keep reaching each other with their true senders.
#include "ConnectionMessages.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CTransportManager.h"
#include "support/BridgeHosts.h"
#include "support/HostChecks.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetNamespace.h"
#include "support/TestNote.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

constexpr int MAX_MEMBERS = 4;
constexpr int GAME_MODE = 7;
constexpr int SERVER_MEMBER = 1;
constexpr int HONEST = 17;
constexpr int ATTACKER = 33;
constexpr int SERVER_NOTE = 100;
constexpr int HONEST_NOTE = 200;
constexpr int FORGED_NOTE = 666;
constexpr int OPEN_AND_CLOSE = 70;
/// How far the server's and the honest member's address space may grow under the attack.
constexpr std::size_t HOST_MEMORY_BYTES = std::size_t{1} << 30;

/// Runs frames until the command arrives from the test or timeoutMs passed; true when it came.
bool FramesUntil(MatchingDevice& device, int commands, char command, int timeoutMs,
                 const std::function<void()>& everyFrame = {})
{
    return device.RunUntil(
        [&]
        {
            if (everyFrame)
            {
                everyFrame();
            }
            return Await(commands, command, 0);
        },
        timeoutMs);
}

// ---- Server and honest member ----

int RunServer(int toParent, int fromParent)
{
    Checks check;
    check(testing_support::LimitAddressSpaceGrowth(HOST_MEMORY_BYTES), "the memory limit is set");
    BridgeDevice device(check, 1, MAX_MEMBERS);
    CRoomAttributes attributes;
    attributes.SetAttributeInt(1, GAME_MODE);
    device.m_matching->CreateJoinRoom(true, attributes);
    Report(toParent, 'R');
    std::vector<std::pair<int, int>> notes;
    int frame = 0;
    const bool told =
        FramesUntil(device, fromParent, 'Q', 180000,
                    [&]
                    {
                        for (const auto& note : device.TakeNotes())
                        {
                            notes.push_back(note);
                        }
                        if (++frame % 20 == 0 && GetConnectionMgr()->IsConnected(HONEST))
                        {
                            MatchingDevice::SendNote(SERVER_NOTE, HONEST);
                        }
                    });
    check(told, "the test ends the room");
    check(device.m_matching->IsServer() && device.m_matching->GetMemberId() == SERVER_MEMBER,
          "the server is still member 1 and server");
    check(!device.Saw(CMatching::MATCHING_EVENT_SERVER_CHANGED), "no change of server");
    check(MatchingDevice::HasNote(notes, HONEST_NOTE, HONEST),
          "the honest member's notes arrive as its own");
    check(!MatchingDevice::HasNote(notes, FORGED_NOTE, SERVER_MEMBER) &&
              !MatchingDevice::HasNote(notes, FORGED_NOTE, HONEST),
          "the forged note carries no other member's name");
    check(GetConnectionMgr()->IsConnected(HONEST), "the honest member is still connected");
    return check.Result();
}

int RunHonest(int toParent, int fromParent)
{
    Checks check;
    check(testing_support::LimitAddressSpaceGrowth(HOST_MEMORY_BYTES), "the memory limit is set");
    BridgeDevice device(check, 2, MAX_MEMBERS);
    check(Await(fromParent, 'G', 20000), "the room exists");
    device.Join(GAME_MODE, BridgeAddress(1), 1);
    check(device.RunUntil([&] { return device.m_matching->GetMemberId() == HONEST; }, 10000),
          "joined as member 17");
    Report(toParent, 'J');
    std::vector<std::pair<int, int>> notes;
    int frame = 0;
    const auto exchange = [&]
    {
        for (const auto& note : device.TakeNotes())
        {
            notes.push_back(note);
        }
        if (++frame % 20 == 0)
        {
            MatchingDevice::SendNote(HONEST_NOTE, SERVER_MEMBER);
        }
    };
    check(FramesUntil(device, fromParent, 'D', 180000, exchange), "the attack is over");
    check(!MatchingDevice::HasNote(notes, FORGED_NOTE, SERVER_MEMBER),
          "no forged note as the server's");
    notes.clear();
    check(device.RunUntil(
              [&]
              {
                  exchange();
                  return MatchingDevice::HasNote(notes, SERVER_NOTE, SERVER_MEMBER);
              },
              10000),
          "the server's notes still arrive");
    check(device.m_matching->GetServerMemberId() == SERVER_MEMBER && !device.m_matching->IsServer(),
          "member 1 is still the server");
    check(!device.Saw(CMatching::MATCHING_EVENT_SERVER_CHANGED), "no change of server");
    check(device.m_matching->GetMemberId() == HONEST, "still member 17");
    Report(toParent, 'F');
    check(FramesUntil(device, fromParent, 'Q', 60000, exchange), "the test ends the room");
    return check.Result();
}

// ---- Attacker ----

int DialServer(const CNetworkId& server)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.m_tcpPort);
    address.sin_addr.s_addr = server.m_tcpAddress;
    if (client >= 0 &&
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(client);
        return -1;
    }
    return client;
}

/// Sends a control message to a member over every transport of its connection.
void SendControl(int memberId, const tConnectionMsg& message)
{
    char bytes[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, bytes);
    CNetworkId to = GetConnectionMgr()->GetMemberNetworkId(memberId);
    if (length > 0)
    {
        GetTransportMgr()->SendToAllTransport(PACKET_TYPE_CONNECTION, to, bytes, length);
    }
}

tConnectionMsg Control(std::uint8_t kind, int memberId, int peerId, std::uint64_t key,
                       bool kicked = false)
{
    tConnectionMsg message;
    message.m_kind = kind;
    message.m_memberId = memberId;
    message.m_peerMemberId = peerId;
    message.m_initiatorKey = key;
    message.m_kicked = kicked ? 1 : 0;
    return message;
}

int RunAttacker(int toParent, int fromParent)
{
    Checks check;
    BridgeDevice device(check, 3, MAX_MEMBERS);
    CMatchingLocal* matching = device.m_local;
    check(Await(fromParent, 'G', 60000), "the honest member joined");
    device.Search(GAME_MODE);
    check(device.RunUntil([&] { return device.FindRoom(BridgeAddress(1)) != nullptr; }, 15000),
          "the room is listed");
    CNetworkId server;
    {
        CNetLock lock(matching->m_roomListLock);
        for (const auto& [key, room] : matching->m_rooms)
        {
            server = room->networkId;
        }
    }

    // The transport table: connections that close, and one that never speaks.
    for (int i = 0; i < OPEN_AND_CLOSE; ++i)
    {
        const int client = DialServer(server);
        check(client >= 0, "the server takes a connection");
        close(client);
    }
    const int silent = DialServer(server);
    check(silent >= 0, "the server takes a silent connection");
    device.Join(GAME_MODE, BridgeAddress(1), 2);
    check(device.RunUntil([&] { return matching->GetMemberId() == ATTACKER; }, 15000),
          "the room is still joinable: joined as member 33");
    check(device.RunUntil([] { return GetConnectionMgr()->IsConnected(HONEST); }, 10000),
          "connected to the honest member too");
    pollfd closed{silent, POLLIN, 0};
    check(device.RunUntil(
              [&]
              {
                  char byte = 0;
                  return poll(&closed, 1, 0) > 0 && recv(silent, &byte, 1, MSG_DONTWAIT) == 0;
              },
              15000),
          "the server closed the connection that never spoke");
    close(silent);

    // Hostile control cases, each from this accepted connection.
    const CNetworkId honestId =
        matching->m_members[matching->GetMemberIndex(HONEST)].networkId.GetValue();
    const std::uint64_t honestKey = honestId.GetKey(honestId.m_transportMask);
    const char claim[] = {static_cast<char>(CMatchingLocal::MESSAGE_CHANGE_SERVER), ATTACKER, 0, 0,
                          0};
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a response giving the server another id",
         [] { SendControl(SERVER_MEMBER, Control(CONNECTION_MSG_RESPONSE, ATTACKER, 99, 0)); }},
        {"a response in the server's name", []
         { SendControl(SERVER_MEMBER, Control(CONNECTION_MSG_RESPONSE, SERVER_MEMBER, 99, 0)); }},
        {"a request taking over the honest member",
         [&] {
             SendControl(SERVER_MEMBER,
                         Control(CONNECTION_MSG_REQUEST, HONEST, SERVER_MEMBER, honestKey));
         }},
        {"a repeated join with the honest member's key",
         [&] {
             SendControl(SERVER_MEMBER,
                         Control(CONNECTION_MSG_REQUEST, -1, SERVER_MEMBER, honestKey));
         }},
        {"a request in the server's own name",
         [] {
             SendControl(SERVER_MEMBER,
                         Control(CONNECTION_MSG_REQUEST, SERVER_MEMBER, SERVER_MEMBER, 5));
         }},
        {"a finalize for the honest member",
         [] {
             SendControl(SERVER_MEMBER, Control(CONNECTION_MSG_FINALIZE, HONEST, SERVER_MEMBER, 0));
         }},
        {"a removal of the honest member",
         []
         {
             SendControl(SERVER_MEMBER,
                         Control(CONNECTION_MSG_DISCONNECT_MEMBER, HONEST, 0, 0, true));
             SendControl(HONEST, Control(CONNECTION_MSG_DISCONNECT_MEMBER, HONEST, 0, 0, true));
         }},
        {"a leave notice in the honest member's name",
         [] { SendControl(SERVER_MEMBER, Control(CONNECTION_MSG_DISCONNECT_PEER, HONEST, 0, 0)); }},
        {"a change-server claim",
         [&]
         {
             static_cast<void>(GetConnectionMgr()->SendTo(PACKET_TYPE_MATCHING, SERVER_MEMBER,
                                                          const_cast<char*>(claim), sizeof(claim)));
             static_cast<void>(GetConnectionMgr()->SendTo(PACKET_TYPE_MATCHING, HONEST,
                                                          const_cast<char*>(claim), sizeof(claim)));
         }},
        {"a note in the server's name",
         []
         {
             auto* note = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
             note->m_data.value = FORGED_NOTE;
             note->senderMemberId = SERVER_MEMBER;
             CMessaging::Get()->SendMsg(note);
         }},
    };
    for (const auto& [what, send] : cases)
    {
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            send();
            device.RunUntil([] { return false; }, 200);
        }
        check(GetConnectionMgr()->IsConnected(SERVER_MEMBER), what);
    }
    Report(toParent, 'D');
    check(FramesUntil(device, fromParent, 'Q', 60000), "the test ends the room");
    return check.Result();
}

int RunHostileRoom()
{
    std::vector<BridgeHost> hosts;
    if (!StartBridgeHosts({&RunServer, &RunHonest, &RunAttacker}, hosts))
    {
        return NAMESPACE_UNAVAILABLE;
    }
    Checks check;
    check(Await(hosts[0].reports, 'R', 20000), "the room is created");
    Report(hosts[1].commands, 'G');
    check(Await(hosts[1].reports, 'J', 60000), "the honest member joined");
    Report(hosts[2].commands, 'G');
    check(Await(hosts[2].reports, 'D', 120000), "the attacker went through its cases");
    Report(hosts[1].commands, 'D');
    check(Await(hosts[1].reports, 'F', 30000), "the honest member checked the room");
    // The server checks the room before the others leave it.
    check(EndBridgeHosts(hosts, {"server", "honest member", "attacker"}),
          "every device passed its checks");
    return check.Result();
}

TEST(MatchingLocalHostilePeerTest, AnAcceptedMemberCannotTakeTheRoomOverOrDown)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunHostileRoom));
}

}  // namespace
