#include "transports/CTcp.h"

#include "Netlink/CTransportFactory.h"
#include "support/FrameLog.h"
#include "support/LoopbackPeer.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetTestSupport.h"

#include "transports/CSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{

using TcpLoopbackTest = LoopbackPeerTest;

std::string Frame(std::uint8_t type, const std::string& payload)
{
    const auto length = static_cast<std::uint16_t>(payload.size() + 8);
    std::string frame("\xE5\xBE\x00\xB0", 4);
    frame += static_cast<char>(length & 0xFF);
    frame += static_cast<char>(length >> 8);
    frame += static_cast<char>(type);
    frame += '\0';
    return frame + payload;
}

/// Sends until the connection in progress takes the frame; false after a few seconds.
bool SendWhenConnected(CNetworkId& to, const std::string& payload)
{
    return WaitFor(
        [&]
        {
            return GetTransportMgr()->Send(TRANSPORT_TCP, to, PACKET_TYPE_MATCHING, payload.data(),
                                           static_cast<int>(payload.size())) >= 0;
        });
}

TEST_F(TcpLoopbackTest, TwoProcessesExchangeFrames)
{
    CTransportManager* manager = GetTransportMgr();
    FrameLog log({PACKET_TYPE_MATCHING});
    ASSERT_EQ(manager->Connect(m_peerTcp), 0);
    EXPECT_EQ(manager->PrepareConnectionNetworkId(m_peerTcp).m_transportMask, 0u)
        << "a second Connect opens no second transport";

    std::vector<std::string> payloads{"first"};
    ASSERT_TRUE(SendWhenConnected(m_peerTcp, payloads[0]));
    for (int i = 0; i < 40; ++i)
    {
        payloads.push_back(
            std::string(static_cast<std::size_t>(4088 - i * 97), char('a' + i % 26)));
        ASSERT_GE(manager->Send(TRANSPORT_TCP, m_peerTcp, PACKET_TYPE_MATCHING,
                                payloads.back().data(), static_cast<int>(payloads.back().size())),
                  0);
    }
    ASSERT_TRUE(WaitFor([&] { return log.Count() == payloads.size(); })) << log.Count();
    const auto frames = log.Frames();
    for (std::size_t i = 0; i < payloads.size(); ++i)
    {
        EXPECT_EQ(frames[i].m_payload, payloads[i]) << "frame " << i;
        EXPECT_EQ(frames[i].m_from.m_tcpPort, m_peerTcp.m_tcpPort);
    }
    EXPECT_EQ(manager->Disconnect(m_peerTcp), 0);
    EXPECT_EQ(manager->PrepareConnectionNetworkId(m_peerTcp).m_transportMask, 2u);
}

class TcpStreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CTransportManager::Initialize(), 0);
        CTcp* listener = CTcp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
        m_listener =
            CNetworkId::Make(TRANSPORT_TCP, 0x0100007F, listener->GetLocalNetworkId().m_tcpPort);
        ASSERT_GE(GetTransportMgr()->AddTransport(listener), 0);
    }
    void TearDown() override { CTransportManager::Terminate(); }
    /// Opens client and connects it to the listener over loopback.
    void ConnectToListener(CSocket& client)
    {
        ASSERT_EQ(client.OpenTCP(0, 0), 0);
        in_addr loopback{};
        loopback.s_addr = m_listener.m_tcpAddress;
        EXPECT_GE(client.Connect(loopback, m_listener.m_tcpPort), 0);
        ASSERT_TRUE(WaitFor([&] { return client.IsConnected(); }));
    }

    CNetworkId m_listener;
};

TEST_F(TcpStreamTest, FramesAreReassembledAcrossReads)
{
    FrameLog log({PACKET_TYPE_MATCHING});
    CSocket client;
    ConnectToListener(client);
    ASSERT_FALSE(HasFatalFailure());

    const std::string stream =
        Frame(4, "split header") + Frame(4, std::string(3000, 's')) + Frame(4, "tail");
    const std::size_t cuts[] = {0, 5, 30, 2000, stream.size() - 3, stream.size()};
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i)
    {
        const std::string piece = stream.substr(cuts[i], cuts[i + 1] - cuts[i]);
        ASSERT_EQ(client.Send(piece.data(), static_cast<int>(piece.size())),
                  static_cast<int>(piece.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WaitFor([&] { return log.Count() == 3; })) << log.Count();
    EXPECT_EQ(log.Frames()[1].m_payload, std::string(3000, 's'));
    EXPECT_EQ(log.Frames()[2].m_payload, "tail");
}

// Garbage between frames, sent by a peer in a child whose memory may grow by 64 MiB: the frames
// before it are delivered, the receiving side closes the stream, and nothing after the break is
// delivered. Each second piece comes in a read of its own, where it would start a fresh cut if
// the stream were kept.
TEST(TcpHostileStreamTest, GarbageBetweenFramesClosesTheStreamAfterTheFramesBeforeIt)
{
    struct Case
    {
        const char* what;
        std::string garbage;
    };
    std::string foreignMagic = Frame(4, "forged");
    foreignMagic[0] = 'X';
    std::string shortLength = Frame(4, "");
    shortLength[4] = 3;
    std::string hugeLength = Frame(4, "");
    hugeLength[4] = '\xFF';
    hugeLength[5] = '\xFF';
    const Case cases[] = {
        {"eight bytes of text", std::string(8, 'g')},
        {"a header of a foreign magic", foreignMagic},
        {"a length shorter than the header", shortLength},
        {"a length of 65535 and nothing after it", hugeLength},
        {"a megabyte of zero bytes", std::string(1u << 20, '\0')},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&c]
            {
                if (CTransportManager::Initialize() != 0)
                {
                    return std::string("no transport manager");
                }
                CTcp* listener = CTcp::CreateByPort(0, TRANSPORT_FLAG_LISTEN);
                const CNetworkId address = CNetworkId::Make(
                    TRANSPORT_TCP, 0x0100007F, listener->GetLocalNetworkId().m_tcpPort);
                std::string result;
                {
                    FrameLog log({PACKET_TYPE_MATCHING});
                    CSocket client;
                    in_addr loopback{};
                    loopback.s_addr = address.m_tcpAddress;
                    const bool connected = GetTransportMgr()->AddTransport(listener) >= 0 &&
                                           client.OpenTCP(0, 0) == 0 &&
                                           client.Connect(loopback, address.m_tcpPort) >= 0 &&
                                           WaitFor([&] { return client.IsConnected(); });
                    const std::string first = Frame(4, "before") + c.garbage;
                    const bool sent =
                        connected && client.Send(first.data(), static_cast<int>(first.size())) > 0;
                    const bool before = sent && WaitFor([&] { return log.Count() == 1; }) &&
                                        log.Frames()[0].m_payload == "before";
                    const std::string next = Frame(4, "after");
                    static_cast<void>(client.Send(next.data(), static_cast<int>(next.size())));
                    const bool closed = WaitFor(
                        [&]
                        {
                            char bytes[64];
                            static_cast<void>(client.Receive(bytes, sizeof(bytes)));
                            return client.HasEnded();
                        });
                    result = std::string(connected ? "" : "no connection; ") +
                             (before ? "" : "the frame before was not delivered; ") +
                             (closed ? "" : "the stream stays open; ") +
                             (log.Count() <= 1 ? "" : "a frame after the break was delivered");
                }
                CTransportManager::Terminate();
                return result;
            });
        ASSERT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, "") << c.what;
    }
}

TEST_F(TcpStreamTest, ShortWritesAreCompletedInOrder)
{
    CTransportManager* manager = GetTransportMgr();
    FrameLog log({PACKET_TYPE_MATCHING});
    ASSERT_EQ(manager->Connect(m_listener), 0);
    ASSERT_TRUE(SendWhenConnected(m_listener, "hello"));
    ASSERT_TRUE(WaitFor([&] { return log.Count() == 1; }));

    // With the receiver thread held, nothing is read: the socket buffers fill and the rest of
    // the frames wait in the sender's queue until it is full.
    std::vector<std::string> accepted;
    int refused = 0;
    manager->m_mutex.Lock();
    for (int i = 0; i < 2000 && refused == 0; ++i)
    {
        std::string payload(4000, static_cast<char>('A' + i % 50));
        payload.replace(0, 8, std::to_string(10000000 + i));
        if (manager->Send(TRANSPORT_TCP, m_listener, PACKET_TYPE_MATCHING, payload.data(),
                          static_cast<int>(payload.size())) >= 0)
        {
            accepted.push_back(payload);
        }
        else
        {
            ++refused;
        }
    }
    manager->m_mutex.Unlock();
    EXPECT_EQ(refused, 1) << "the send queue filled up";

    ASSERT_TRUE(WaitFor([&] { return log.Count() == accepted.size() + 1; }, 10000))
        << log.Count() << " of " << accepted.size() + 1;
    const auto frames = log.Frames();
    for (std::size_t i = 0; i < accepted.size(); ++i)
    {
        ASSERT_EQ(frames[i + 1].m_payload, accepted[i]) << "frame " << i;
    }
}

TEST_F(TcpStreamTest, ConnectIsInProgressUntilTheSocketIsWritable)
{
    CTcp* client = CTcp::CreateByPort(0, 0);
    EXPECT_EQ(client->Connect(m_listener), 1);
    EXPECT_TRUE(WaitFor([&] { return client->IsConnected(); }));
    EXPECT_TRUE(client->IsConnectedTo(m_listener));
    EXPECT_EQ(client->Send(m_listener, "12345678", 8), 8);
    delete client;
}

TEST(TcpTransportTest, ConnectNeedsAnOpenSocketAndATcpPart)
{
    CTcp* transport = CTcp::CreateByPort(0, 0);
    CNetworkId udpOnly;
    udpOnly.m_transportMask = 1;
    EXPECT_EQ(transport->Connect(udpOnly), -1);
    EXPECT_EQ(transport->Send(udpOnly, "x", 1), -1);
    EXPECT_FALSE(transport->CanDisconnectFrom(udpOnly));
    delete transport;
    EXPECT_EQ(CTransportFactory::ConnectTransport(udpOnly), 0) << "UDP needs no transport";
}

}  // namespace
