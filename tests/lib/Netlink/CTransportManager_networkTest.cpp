// The standard transports on devices of their own: each test builds a network in namespaces it
// makes itself, so nothing reaches the machine's own network, and the fixed broadcast port is
// free whatever else runs.
#include "Netlink/CTransportManager.h"
#include "support/FrameLog.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

constexpr std::uint32_t LOOPBACK = 0x0100007F;
constexpr std::uint32_t HOST2_ADDRESS = 0x02004D0A;  // 10.77.0.2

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
    const std::string n = std::to_string(host);
    check(RunCommand("ip link set lo up && ip addr add 10.77.0." + n + "/24 dev eth" + n +
                     " && ip link set eth" + n + " up && ip route add default dev eth" + n),
          "the host joins the bridge");
    check(CTransportManager::Initialize() == 0, "the host's transport manager starts");
    CTransportManager* manager = GetTransportMgr();
    manager->InitializeTransport(TRANSPORT_UDP);
    manager->InitializeTransport(TRANSPORT_TCP);
    return manager;
}

int RunResponder()
{
    Checks check;
    CTransportManager* manager = StartDevice(check, 2);
    s_listenTcpPort = manager->GetListenNetworkId(TRANSPORT_TCP).m_tcpPort;
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING_BROADCAST, PROTOCOL_BROADCAST,
                                           &AnswerSearch);
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_RELIABLE, &EchoOverTcp);
    check(WaitFor([] { return s_served.load(); }, 10000), "host 2 served a TCP frame");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CTransportManager::Terminate();
    return check.Result();
}

int RunSearcher()
{
    Checks check;
    CTransportManager* manager = StartDevice(check, 1);
    FrameLog log({PACKET_TYPE_MATCHING});
    const bool answered = WaitFor(
        [&]
        {
            static_cast<void>(
                manager->Send(TRANSPORT_UDP, PACKET_TYPE_MATCHING_BROADCAST, "search", 6));
            return WaitFor([&] { return log.Count() > 0; }, 100);
        },
        5000);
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
              [&] {
                  return manager->Send(TRANSPORT_TCP, server, PACKET_TYPE_MATCHING, "tcp", 3) >= 0;
              }),
          "the TCP connection completes");
    check(WaitFor([&] { return log.Count() == 2; }), "the TCP frame is echoed");
    check(log.Count() == 2 && log.Frames()[1].m_payload == "tcp", "the echo is intact");
    CTransportManager::Terminate();
    return check.Result();
}

TEST(TransportManagerNetworkTest, BroadcastFindsAnotherDeviceWhichIsThenReachedOverTcp)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            if (!RunCommand("ip link add br0 type bridge && ip link set br0 up"))
            {
                return NAMESPACE_UNAVAILABLE;
            }
            int releaseResponder = -1;
            int releaseSearcher = -1;
            const int responder = StartHost(&RunResponder, releaseResponder);
            const int searcher = StartHost(&RunSearcher, releaseSearcher);
            if (responder < 0 || searcher < 0)
            {
                return NAMESPACE_UNAVAILABLE;
            }
            const int pids[] = {searcher, responder};
            for (int host = 1; host <= 2; ++host)
            {
                const std::string n = std::to_string(host);
                if (!RunCommand("ip link add veth" + n + " type veth peer name eth" + n +
                                " && ip link set veth" + n + " master br0 && ip link set veth" + n +
                                " up && ip link set eth" + n + " netns " +
                                std::to_string(pids[host - 1])))
                {
                    return NAMESPACE_UNAVAILABLE;
                }
            }
            ReleaseHost(releaseResponder);
            ReleaseHost(releaseSearcher);
            const int searched = WaitForChild(searcher);
            const int responded = WaitForChild(responder);
            return searched != 0 ? 10 + searched : (responded != 0 ? 50 + responded : 0);
        }));
}

}  // namespace
