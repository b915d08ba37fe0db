#include "transports/CUdp.h"

#include "Netlink/COnline.h"
#include "support/FrameLog.h"
#include "support/LoopbackPeer.h"
#include "support/NetTestSupport.h"

#include "transports/CTransportManagerImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <unistd.h>

namespace
{

using UdpLoopbackTest = LoopbackPeerTest;

TEST_F(UdpLoopbackTest, TwoProcessesExchangeFramesAndPings)
{
    CTransportManager* manager = GetTransportMgr();
    ASSERT_GE(manager->AddTransport(CUdp::CreateByPort(0, TRANSPORT_FLAG_LISTEN)), 0);
    FrameLog log({PACKET_TYPE_MATCHING, PACKET_TYPE_TRANSPORT_PONG});

    const std::string payloads[] = {"", "one", std::string(4088, 'u')};
    for (const std::string& payload : payloads)
    {
        EXPECT_EQ(manager->Send(TRANSPORT_UDP, m_peerUdp, PACKET_TYPE_MATCHING, payload.data(),
                                static_cast<int>(payload.size())),
                  static_cast<int>(payload.size()) + 8);
    }
    const std::string seal = "8 bytes!";
    manager->KeepAlive(m_peerUdp, seal.data(), static_cast<int>(seal.size()));
    ASSERT_TRUE(WaitFor([&] { return log.Count() == 4; })) << log.Count();

    std::multiset<std::string> echoed;
    int pongs = 0;
    for (const auto& frame : log.Frames())
    {
        EXPECT_EQ(frame.m_from.m_udpPort, m_peerUdp.m_udpPort);
        if (frame.m_type == PACKET_TYPE_TRANSPORT_PONG)
        {
            ++pongs;
            EXPECT_EQ(frame.m_payload, seal) << "the pong carries the ping's seal back";
            continue;
        }
        echoed.insert(frame.m_payload);
    }
    EXPECT_EQ(pongs, 1) << "ping 7 gets pong 8";
    EXPECT_EQ(echoed, std::multiset<std::string>(std::begin(payloads), std::end(payloads)));
}

TEST(UdpTransportTest, TakenPortLeavesATransportThatFailsQuietly)
{
    CUdp* first = CUdp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
    const std::uint16_t port = first->GetLocalNetworkId().m_udpPort;
    ASSERT_NE(port, 0);
    CUdp* second = CUdp::CreateByPort(port, TRANSPORT_FLAG_RECEIVE_ONLY);
    CNetworkId to = CNetworkId::Make(TRANSPORT_UDP, 0x0100007F, port);
    EXPECT_EQ(second->Send(to, "x", 1), -1);
    EXPECT_EQ(second->Receive(CReceiveBudget()), -1);
    EXPECT_TRUE(first->IsConnectedTo(to));
    EXPECT_FALSE(second->IsConnectedTo(to)) << "a receive-only transport never sends";
    CNetworkId tcpOnly;
    tcpOnly.m_transportMask = 2;
    EXPECT_EQ(first->Send(tcpOnly, "x", 1), -1);
    delete first;
    delete second;
}

// The receiver thread sleeps in poll() between passes: with its idle wait far longer than the
// test allows, only its sockets and its wake-ups can move it. A datagram is answered, on
// transports added while it waits, and the stop ends the wait.
TEST(UdpTransportTest, TheReceiverWakesForDatagramsNewTransportsAndItsStop)
{
    constexpr int LONG_IDLE_MS = 60000;
    constexpr int ALLOWED_MS = 10000;
    ASSERT_EQ(CTransportManager::Initialize(), 0);
    auto* manager = static_cast<CTransportManagerImpl*>(GetTransportMgr());
    manager->SetIdleWaitMs(LONG_IDLE_MS);
    // The thread ends the wait it began with the first idle wait, then waits long.
    usleep(3 * CTransportManagerImpl::RECEIVER_IDLE_MS * 1000);
    CUdp* sender = CUdp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
    CUdp* answerer = CUdp::CreateByPort(0, 0);
    CNetworkId to = answerer->GetLocalNetworkId();
    to.m_udpAddress = 0x0100007F;
    ASSERT_GE(manager->AddTransport(sender), 0);
    ASSERT_GE(manager->AddTransport(answerer), 0);
    {
        FrameLog pongs({PACKET_TYPE_TRANSPORT_PONG});
        for (std::size_t ping = 1; ping <= 3; ++ping)
        {
            ASSERT_GT(manager->Send(sender, to, PACKET_TYPE_TRANSPORT_PING, nullptr, 0), 0);
            EXPECT_TRUE(pongs.WaitForCount(ping, ALLOWED_MS)) << "ping " << ping;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    CTransportManager::Terminate();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ALLOWED_MS));
}

/// A clock that moves by stepMs each time it is read, as if each read of a pass took that long.
class SteppingNetClock : public INetClock
{
public:
    explicit SteppingNetClock(std::int64_t stepMs) : m_stepMs(stepMs) {}
    [[nodiscard]] std::int64_t GetTimeOfDayMs() const override { return m_nowMs += m_stepMs; }

private:
    std::int64_t m_stepMs;
    mutable std::atomic<std::int64_t> m_nowMs{1000};
};

// One pass of the receiver reads no further once either bound of its budget is reached: by
// count when the reads take no time, by the clock when each read takes a millisecond, however
// many datagrams wait.
TEST(UdpTransportTest, AReceivePassEndsAtEitherBoundOfItsBudget)
{
    constexpr int WAITING = 3 * CReceiveBudget::MAX_READS;
    struct Case
    {
        const char* what;
        std::int64_t stepMs;
        int reads;
    };
    const Case cases[] = {
        {"a burst of quick reads ends by count", 0, CReceiveBudget::MAX_READS},
        {"slow reads end by the pass's time", 1, static_cast<int>(CReceiveBudget::PASS_MS) - 1},
    };
    for (const Case& c : cases)
    {
        SteppingNetClock clock(c.stepMs);
        GetOnline()->SetClock(&clock);
        FrameLog log({PACKET_TYPE_MATCHING});
        CUdp* receiver = CUdp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
        CUdp* sender = CUdp::CreateByPort(0, 0);
        CNetworkId to = receiver->GetLocalNetworkId();
        to.m_udpAddress = 0x0100007F;
        const std::string frame = std::string("\xE5\xBE\x00\xB0\x0C\x00", 6) +
                                  static_cast<char>(PACKET_TYPE_MATCHING) +
                                  std::string("\0four", 5);
        for (int i = 0; i < WAITING; ++i)
        {
            ASSERT_EQ(sender->Send(to, frame.data(), static_cast<int>(frame.size())),
                      static_cast<int>(frame.size()));
        }
        usleep(100000);
        const CReceiveBudget budget;
        static_cast<void>(receiver->Receive(budget));
        EXPECT_EQ(log.Count(), static_cast<std::size_t>(c.reads)) << c.what;
        EXPECT_TRUE(budget.IsSpent()) << c.what;
        GetOnline()->SetClock(nullptr);
        delete sender;
        delete receiver;
    }
}

}  // namespace
