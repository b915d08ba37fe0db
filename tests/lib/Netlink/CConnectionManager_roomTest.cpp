// Two devices of a room in two processes, in a network namespace the test makes (so the
// standing transports, the broadcast port among them, touch nothing outside), with the fault
// injector dropping, duplicating and reordering frames on both sides from fixed seeds. The
// server replicates a record it keeps changing; the client only loads it. Messages go both
// ways and through the server's forwarding; the players join and the host moves. This
// device is a client on a clock it moves itself; the room server in the peer program runs on
// the system clock.
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMessage.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/CNetworkEmulation.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "support/HostChecks.h"
#include "support/NetTestSupport.h"
#include "support/PeerProcess.h"
#include "support/RoomDevice.h"
#include "support/TestMemberDirectory.h"
#include "support/TestNote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr std::uint32_t LOOPBACK = 0x0100007F;
constexpr int SERVER = 0;
constexpr char FAULTS[] = "seed=49,drop=0.1,duplicate=0.1,reorder=0.1";

/// Runs frames of this device, the clock following real time, until done holds; false after
/// maxFrames.
bool RunFramesUntil(ManualNetClock& clock, const std::function<bool()>& done, int maxFrames)
{
    for (int frame = 0; frame < maxFrames; ++frame)
    {
        if (done())
        {
            return true;
        }
        struct timespec pause = {0, 5000000};
        nanosleep(&pause, nullptr);
        clock.Advance(5);
        RunRoomFrame();
    }
    return done();
}

bool TakeEvent(int code)
{
    return GetConnectionMgr()->m_events.ConsumeEvent(code);
}

void CheckHandshakeAndTimeSync(Checks& check, ManualNetClock& clock, TestMemberDirectory& me,
                               unsigned udpPort, unsigned tcpPort)
{
    CNetworkId server =
        CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, static_cast<std::uint16_t>(udpPort));
    server.CopyPart(CNetworkId::Make(TRANSPORT_TCP, LOOPBACK, static_cast<std::uint16_t>(tcpPort)),
                    TRANSPORT_TCP);
    check(GetConnectionMgr()->Connect(SERVER, server) == 0, "connect starts");
    check(RunFramesUntil(
              clock, [] { return GetConnectionMgr()->IsConnected(SERVER); }, 1000),
          "the handshake completes");
    const CConnection* connection = GetConnectionMgr()->GetConnection(SERVER);
    check(connection != nullptr && connection->m_confirmedNetworkId.m_transportMask == 3,
          "both transports were confirmed");
    check(me.GetMemberId() == 1, "the server assigned member id 1");
    check(TakeEvent(CConnectionManager::CONNECTION_EVENT_CONNECTED), "the connected event");
    me.m_roomMask = 0b11;
    check(GetNetPlayerMgr()->AddPlayer(me.GetMemberId(), 0) == 0, "our player asks to join");

    GetOnline()->SyncTime();
    check(!GetOnline()->IsTimeSynced(), "a synchronisation runs");
    check(RunFramesUntil(
              clock, [] { return GetOnline()->IsTimeSynced(); }, 2000),
          "the time synchronisation finishes");
}

void CheckPackets(Checks& check, ManualNetClock& clock, RoomRecord& record)
{
    SequenceSlot::s_read.clear();
    check(!RunFramesUntil(
              clock, [] { return false; }, 400),
          "frames ran");
    const std::vector<int>& read = SequenceSlot::s_read;
    check(read.size() > 20, "packets of the server arrived");
    check(SequenceSlot::s_mismatched == 0, "every section read what was written");
    check(std::set<int>(read.begin(), read.end()).size() == read.size(),
          "no packet was applied twice despite the duplicates");
    check(SequenceSlot::s_acknowledged > 20, "the server acknowledged packets");
    check(SequenceSlot::s_lost > 0, "dropped packets were reported lost");
    check(RunFramesUntil(
              clock, [&] { return record.count.GetValue() == RoomRecord::FINAL_COUNT; }, 2000),
          "the server's record converges");
    const ByteArray expected{1, 2, 3};
    check(record.name.GetValue() == "room" && record.bytes.GetValue() == expected,
          "every member of the record arrived");
}

/// The client's notes travel to the server, which forwards each back (the sender is among
/// its destinations) and answers it; the server's own notes arrive too. Every one exactly once.
void CheckMessages(Checks& check, ManualNetClock& clock)
{
    CMessaging* messaging = CMessaging::Get();
    for (int value = 0; value < NOTE_COUNT; ++value)
    {
        auto* note = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
        note->m_data.value = value;
        messaging->SendMsg(note);
    }
    std::multiset<int> received;
    const auto takeNotes = [&]
    {
        while (CMessage* note = messaging->GetMessageFromQueue(TestNote::NAME))
        {
            received.insert(static_cast<TestNote*>(note)->m_data.value);
            note->done = true;
        }
        return received.size() >= 3 * NOTE_COUNT && messaging->GetSendQueueSize() == 0;
    };
    check(RunFramesUntil(clock, takeNotes, 4000), "every note arrived and was acknowledged");
    // Late resends of notes already delivered must not show up again.
    RunFramesUntil(
        clock, [] { return false; }, 100);
    takeNotes();
    std::multiset<int> expected;
    for (int value = 0; value < NOTE_COUNT; ++value)
    {
        expected.insert({value, value + NOTE_ECHO_OFFSET, value + NOTE_SERVER_FIRST});
    }
    check(received == expected, "each note arrived exactly once");
}

/// This device's player joins through a request the server takes; both players end active
/// everywhere. Then the server frees its host player and the host moves, once, to ours.
void CheckPlayers(Checks& check, ManualNetClock& clock)
{
    CNetPlayerManager* players = GetNetPlayerMgr();
    std::vector<int> hostChanges;
    const auto takeHostChanges = [&]
    {
        int host = 0;
        while (players->m_events.GetEventData(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED, &host,
                                              sizeof(host)) == sizeof(host))
        {
            static_cast<void>(
                players->m_events.ConsumeEvent(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED));
            hostChanges.push_back(host);
        }
    };
    check(RunFramesUntil(
              clock,
              [&]
              {
                  takeHostChanges();
                  return players->GetPlayerCount() == 2 && players->GetLocalPlayer(0)->IsActive();
              },
              2000),
          "both players are active here");
    const int mine = players->GetLocalPlayer(0)->playerId.GetValue();
    check(mine == 1 && players->GetHostPlayerId() == 0, "our player took slot 1; 0 is host");
    check(players->GetPlayer(0)->name.GetValue() == "Knight" &&
              players->GetPlayer(1)->name.GetValue() == "Knight (1)",
          "the second Knight carries its member id");

    auto* note = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
    note->m_data.value = NOTE_DROP_HOST;
    CMessaging::Get()->SendMsg(note);
    check(RunFramesUntil(
              clock,
              [&]
              {
                  takeHostChanges();
                  return players->GetHostPlayerId() == mine && players->GetPlayerCount() == 1;
              },
              2000),
          "the host moved to our player and the server's player is gone");
    RunFramesUntil(
        clock,
        [&]
        {
            takeHostChanges();
            return false;
        },
        200);
    check(hostChanges == std::vector<int>{mine}, "the host moved once");
    check(players->GetLocalPlayer(0)->IsHost(), "our player is host");
}

void CheckSilence(Checks& check, ManualNetClock& clock, PeerProcess& peer)
{
    // The whole process pauses: three seconds pass between two frames, and nothing was
    // received meanwhile.
    check(RunFramesUntil(
              clock, [] { return false; }, 10) == false,
          "frames ran");
    clock.Advance(3000);
    RunRoomFrame();
    check(!TakeEvent(CConnectionManager::CONNECTION_EVENT_STALLED), "a paused loop is no stall");
    // Once running again, the receiver thread hears the server before the next frame.
    check(WaitFor(
              [&]
              {
                  return GetConnectionMgr()->GetConnection(SERVER)->m_lastRecvTime ==
                         static_cast<std::uint32_t>(clock.m_nowMs.load());
              }),
          "the server is heard again");
    RunFramesUntil(
        clock, [] { return false; }, 10);
    check(!TakeEvent(CConnectionManager::CONNECTION_EVENT_STALLED), "no stall after the pause");

    // The server process stops; what it sent before drains within a moment of real time.
    check(kill(peer.Pid(), SIGSTOP) == 0, "the server stops");
    struct timespec drain = {0, 200000000};
    nanosleep(&drain, nullptr);
    RunRoomFrame();
    const std::uint32_t lastRecv = GetConnectionMgr()->GetConnection(SERVER)->m_lastRecvTime;
    std::uint32_t stalledAt = 0;
    std::uint32_t droppedAt = 0;
    for (int frame = 0; frame < 400 && droppedAt == 0; ++frame)
    {
        clock.Advance(50);
        RunRoomFrame();
        const auto now = static_cast<std::uint32_t>(clock.m_nowMs.load());
        if (stalledAt == 0 && TakeEvent(CConnectionManager::CONNECTION_EVENT_STALLED))
        {
            stalledAt = now - lastRecv;
        }
        if (GetConnectionMgr()->GetConnection(SERVER) == nullptr)
        {
            droppedAt = now - lastRecv;
        }
    }
    check(kill(peer.Pid(), SIGCONT) == 0, "the server goes on");
    std::fprintf(stderr, "stalled after %u ms, dropped after %u ms of silence\n", stalledAt,
                 droppedAt);
    check(stalledAt > 2000 && stalledAt <= 2100, "stalled once silent over 2 s");
    check(droppedAt > 15000 && droppedAt <= 15100, "dropped once silent over 15 s");
    int cause = 0;
    check(GetOnline()->m_events.GetEventData(COnline::ONLINE_EVENT_DISCONNECTED, &cause,
                                             sizeof(cause)) == 4 &&
              cause == COnline::DISCONNECT_CAUSE_CONNECTION_TIMEOUT,
          "losing the server is reported with cause 5");
}

int RunClient()
{
    Checks check;
    setenv("NETLINK_EMULATION", FAULTS, 1);
    PeerProcess peer;
    check(peer.Start("netlink_peer", {"room"}), "the server starts");
    unsetenv("NETLINK_EMULATION");
    unsigned udpPort = 0;
    unsigned tcpPort = 0;
    const std::string ports = peer.ReadLine();
    check(std::sscanf(ports.c_str(), "room %u %u", &udpPort, &tcpPort) == 2, "the server's ports");
    if (check.Result() != 0)
    {
        return check.Result();
    }

    ManualNetClock clock;
    GetOnline()->SetClock(&clock);
    TestMemberDirectory me(-1, SERVER, TRANSPORT_UDP, TRANSPORT_TCP);
    RoomRecord record;
    check(StartRoomDevice(record), "this device starts");
    CNetworkEmulation* emulation = CNetworkEmulation::Get();
    check(emulation != nullptr && emulation->Configure("seed=7,drop=0.1,duplicate=0.1,reorder=0.1"),
          "faults on this side");
    CheckHandshakeAndTimeSync(check, clock, me, udpPort, tcpPort);
    if (check.Result() == 0)
    {
        CheckPackets(check, clock, record);
        CheckMessages(check, clock);
        CheckPlayers(check, clock);
        CheckSilence(check, clock, peer);
    }
    StopRoomDevice();
    GetOnline()->SetClock(nullptr);
    check(peer.Stop() == 0, "the server ends cleanly");
    return check.Result();
}

TEST(ConnectionManagerRoomTest,
     ClientJoinsReplicatesExchangesMessagesMovesTheHostAndNoticesASilentServer)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(&RunClient));
}

}  // namespace
