// The standard transports on devices of their own: each test builds a network in namespaces it
// makes itself, so nothing reaches the machine's own network, and the fixed broadcast port is
// free whatever else runs.
#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "support/BlockedTime.h"
#include "support/BridgeHosts.h"
#include "support/FrameLog.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/NetTestSupport.h"
#include "support/TestMemberDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr std::uint32_t LOOPBACK = 0x0100007F;
constexpr std::uint32_t HOST2_ADDRESS = BridgeAddress(2);
/// Datagrams the flood test sends while the frames run.
constexpr long FLOOD_DATAGRAMS = 20000;

TEST(TransportManagerNetworkTest, StandardTransportsOfALoopbackOnlyDevice)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            Checks check;
            check(CTransportManager::Initialize() == 0, "initialised");
            CTransportManager* manager = GetTransportMgr();
            for (int pass = 0; pass < 2; ++pass)
            {
                manager->InitializeTransport(TRANSPORT_UDP);
                manager->InitializeTransport(TRANSPORT_TCP);
            }
            check(manager->GetTransport(2) != nullptr && manager->GetTransport(3) == nullptr,
                  "the standing transports are made once");
            check(manager->GetTransport(0)->GetLocalNetworkId().m_udpPort == 6776,
                  "the broadcast receiver has port 6776");
            const CNetworkId listen = manager->GetListenNetworkId(TRANSPORT_NONE);
            check(listen.m_transportMask == 3, "listen id has UDP and TCP");
            check(listen.m_udpAddress == LOOPBACK && listen.m_tcpAddress == LOOPBACK,
                  "a loopback-only device is reached at 127.0.0.1");
            check(listen.m_udpPort != 0 && listen.m_udpPort != 6776, "UDP part is the ephemeral");
            check(listen.m_tcpPort != 0, "TCP part is the listener");
            check(!manager->GetLocalhostname().empty(), "host name");
            CNetworkId none;
            check(manager->GetHostname(none).empty(), "an id without an address has no name");
            CTransportManager::Terminate();

            check(CTransportManager::Initialize() == 0, "a new manager after termination");
            GetTransportMgr()->InitializeTransport(TRANSPORT_UDP);
            check(GetTransportMgr()->GetTransport(1) != nullptr, "standing transports again");
            CTransportManager::Terminate();
            return check.Result();
        }));
}

/// A plain TCP client of the device's listener; -1 when it cannot connect.
int DialListener(std::uint16_t port)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = LOOPBACK;
    if (client >= 0 &&
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(client);
        return -1;
    }
    return client;
}

/// The device closed its end of the client's connection within timeoutMs.
bool ClosedByDevice(int client, int timeoutMs)
{
    return WaitFor(
        [&]
        {
            char byte = 0;
            return recv(client, &byte, 1, MSG_DONTWAIT) == 0;
        },
        timeoutMs);
}

int TransportCount()
{
    int count = 0;
    for (int slot = 0; slot < CTransportManager::MAX_TRANSPORTS; ++slot)
    {
        count += GetTransportMgr()->GetTransport(slot) != nullptr ? 1 : 0;
    }
    return count;
}

// Anyone may connect to the listener: connections that close, and those no handshake claims
// within the grace time, give their slots back, so a burst of them never fills the table.
TEST(TransportManagerNetworkTest, AcceptedConnectionsThatEndOrStayUnclaimedAreClosed)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            Checks check;
            ManualNetClock clock;
            GetOnline()->SetClock(&clock);
            TestMemberDirectory directory(0, 0, TRANSPORT_UDP, TRANSPORT_TCP);
            check(CConnectionManager::Initialize() == 0, "started");
            CConnectionManager* connections = GetConnectionMgr();
            const std::uint16_t port =
                GetTransportMgr()->GetListenNetworkId(TRANSPORT_TCP).m_tcpPort;
            const int standing = TransportCount();
            const auto settlesAt = [&](int count)
            {
                return WaitFor(
                    [&]
                    {
                        static_cast<void>(connections->Update());
                        return TransportCount() == count;
                    },
                    5000);
            };

            for (int i = 0; i < 70; ++i)
            {
                const int client = DialListener(port);
                check(client >= 0, "the listener takes the connection");
                close(client);
                static_cast<void>(connections->Update());
            }
            check(settlesAt(standing), "70 closed connections leave no transport behind");

            const int silent = DialListener(port);
            check(settlesAt(standing + 1), "a silent connection is accepted");
            clock.Advance(CTransportManager::UNCLAIMED_TRANSPORT_MS);
            static_cast<void>(connections->Update());
            check(TransportCount() == standing + 1, "kept for the whole grace time");
            clock.Advance(1);
            check(settlesAt(standing), "closed once the grace time is over");
            check(ClosedByDevice(silent, 1000), "the silent client sees its connection closed");
            close(silent);

            CConnectionManager::Terminate();
            GetOnline()->SetClock(nullptr);
            return check.Result();
        }));
}

/// One datagram of a flood: a well-framed frame of type with a payload of junk, or plain junk.
std::string FloodDatagram(int index, bool framed, tPACKET_TYPE type)
{
    std::string datagram(64 + index % 512, static_cast<char>(index));
    if (framed)
    {
        // The frame header: magic, length, type, padding.
        WriteU32Le(datagram.data(), CTransportManager::FRAME_MAGIC);
        WriteU16Le(datagram.data() + 4, static_cast<std::uint16_t>(datagram.size()));
        datagram[6] = static_cast<char>(type);
        datagram[7] = 0;
    }
    return datagram;
}

// Datagrams arriving back to back, junk at the device's own port and forged announcements at the
// broadcast port, never keep the game thread out of the transport manager: the receiver reads a
// bounded share each pass and never waits on a socket while it holds the manager.
TEST(TransportManagerNetworkTest, AFloodOfDatagramsNeverHoldsTheFrames)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            Checks check;
            TestMemberDirectory directory(0, 0, TRANSPORT_UDP, TRANSPORT_TCP);
            check(CConnectionManager::Initialize() == 0, "started");
            CConnectionManager* connections = GetConnectionMgr();
            const std::uint16_t ports[] = {
                GetTransportMgr()->GetListenNetworkId(TRANSPORT_UDP).m_udpPort,
                CNetworkId::BROADCAST_PORT};
            std::atomic<bool> flooding{true};
            std::atomic<long> sent{0};
            std::thread flooder(
                [&]
                {
                    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
                    for (int index = 0; flooding; ++index)
                    {
                        const bool announcement = index % 2 == 1;
                        const std::string datagram = FloodDatagram(
                            index, announcement || index % 4 == 0,
                            announcement ? PACKET_TYPE_MATCHING_BROADCAST : PACKET_TYPE_PACKET);
                        sockaddr_in to{};
                        to.sin_family = AF_INET;
                        to.sin_port = htons(ports[announcement ? 1 : 0]);
                        to.sin_addr.s_addr = LOOPBACK;
                        if (sendto(sender, datagram.data(), datagram.size(), 0,
                                   reinterpret_cast<const sockaddr*>(&to), sizeof(to)) > 0)
                        {
                            ++sent;
                        }
                    }
                    close(sender);
                });

            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            std::chrono::nanoseconds longest{};
            long frames = 0;
            // Frames run until the flood has sent its datagrams, however slowly a loaded machine
            // lets the flooder run (a minute at most). A frame's wait is its time blocked, not its
            // wall time, which a loaded machine stretches by the time it waits for a processor.
            while (sent < FLOOD_DATAGRAMS && Clock::now() - start < std::chrono::seconds(60))
            {
                const testing_support::BlockedTime frameWait;
                static_cast<void>(connections->Update());
                longest = std::max(longest, frameWait.Elapsed());
                ++frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            flooding = false;
            flooder.join();
            const auto longestMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
            std::printf("flood: %ld datagrams, %ld frames, longest wait %lld ms\n", sent.load(),
                        frames, static_cast<long long>(longestMs));
            check(sent >= FLOOD_DATAGRAMS, "the flood ran");
            check(longestMs < 200, "no frame waits 200 ms for the transport manager");
            CConnectionManager::Terminate();
            return check.Result();
        }));
}

// ---- Two devices on one bridge ----

std::atomic<bool> s_served{false};
std::uint16_t s_listenTcpPort = 0;

void AnswerSearch(CNetworkId& from, char*, int)
{
    const std::string port = std::to_string(s_listenTcpPort);
    static_cast<void>(GetTransportMgr()->Send(TRANSPORT_UDP, from, PACKET_TYPE_MATCHING,
                                              port.data(), static_cast<int>(port.size())));
}

void EchoOverTcp(CNetworkId& from, char* data, int length)
{
    if ((from.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) != 0)
    {
        static_cast<void>(
            GetTransportMgr()->Send(TRANSPORT_TCP, from, PACKET_TYPE_MATCHING, data, length));
        s_served = true;
    }
}

/// Puts host on the bridge as 10.77.0.<host> and opens its standard transports; the manager.
CTransportManager* StartDevice(Checks& check, int host)
{
    check(JoinBridge(host), "the host joins the bridge");
    check(CTransportManager::Initialize() == 0, "the host's transport manager starts");
    CTransportManager* manager = GetTransportMgr();
    manager->InitializeTransport(TRANSPORT_UDP);
    manager->InitializeTransport(TRANSPORT_TCP);
    return manager;
}

/// Answers searches and echoes TCP frames until the test tells it to end.
int RunResponder(int fromParent)
{
    Checks check;
    CTransportManager* manager = StartDevice(check, 2);
    s_listenTcpPort = manager->GetListenNetworkId(TRANSPORT_TCP).m_tcpPort;
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING_BROADCAST, PROTOCOL_BROADCAST,
                                           &AnswerSearch);
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_RELIABLE, &EchoOverTcp);
    check(Await(fromParent, 'Q', 60000), "the test ends");
    check(s_served, "host 2 served a TCP frame");
    CTransportManager::Terminate();
    return check.Result();
}

/// The frames the log received over a transport of kind.
std::vector<FrameLog::Frame> FramesOver(FrameLog& log, tTRANSPORT_TYPE kind)
{
    std::vector<FrameLog::Frame> frames = log.Frames();
    frames.erase(
        std::remove_if(frames.begin(), frames.end(),
                       [&](const FrameLog::Frame& frame)
                       { return (frame.m_from.m_transportMask & TransportMaskBit(kind)) == 0; }),
        frames.end());
    return frames;
}

int RunSearcher()
{
    Checks check;
    CTransportManager* manager = StartDevice(check, 1);
    FrameLog log({PACKET_TYPE_MATCHING});
    // The search is broadcast again until answered; a slow responder may answer several.
    const bool answered = WaitFor(
        [&]
        {
            static_cast<void>(
                manager->Send(TRANSPORT_UDP, PACKET_TYPE_MATCHING_BROADCAST, "search", 6));
            return log.WaitForCount(1, 100);
        },
        60000);
    check(answered, "the broadcast search is answered");
    if (!answered)
    {
        CTransportManager::Terminate();
        return check.Result();
    }
    const FrameLog::Frame answer = log.Frames()[0];
    check(answer.m_from.m_udpAddress == HOST2_ADDRESS, "the answer comes from host 2");
    CNetworkId server = CNetworkId::Make(
        TRANSPORT_TCP, answer.m_from.m_udpAddress,
        static_cast<std::uint16_t>(std::strtoul(answer.m_payload.c_str(), nullptr, 10)));
    check(manager->Connect(server) == 0, "connect");
    check(WaitFor(
              [&]
              { return manager->Send(TRANSPORT_TCP, server, PACKET_TYPE_MATCHING, "tcp", 3) >= 0; },
              60000),
          "the TCP connection completes");
    check(WaitFor([&] { return !FramesOver(log, TRANSPORT_TCP).empty(); }, 60000),
          "the TCP frame is echoed");
    const std::vector<FrameLog::Frame> echoes = FramesOver(log, TRANSPORT_TCP);
    check(echoes.size() == 1 && echoes[0].m_payload == "tcp", "the echo is intact");
    CTransportManager::Terminate();
    return check.Result();
}

TEST(TransportManagerNetworkTest, BroadcastFindsAnotherDeviceWhichIsThenReachedOverTcp)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            std::vector<BridgeHost> hosts;
            if (!StartBridgeHosts({[](int, int) { return RunSearcher(); },
                                   [](int, int fromParent) { return RunResponder(fromParent); }},
                                  hosts))
            {
                return NAMESPACE_UNAVAILABLE;
            }
            return EndBridgeHosts(hosts, {"searcher", "responder"}) ? 0 : 1;
        }));
}

}  // namespace
