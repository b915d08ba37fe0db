#include "Netlink/CTransportManager.h"

#include "support/FrameLog.h"
#include "support/NetTestSupport.h"
#include "support/RecordingTransport.h"

#include "transports/CTransportManagerImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string Frame(std::uint8_t type, const std::string& payload, int lengthField = -1,
                  std::uint32_t magic = CTransportManager::FRAME_MAGIC)
{
    const int length = lengthField >= 0 ? lengthField : static_cast<int>(payload.size()) + 8;
    std::string frame;
    for (int i = 0; i < 4; ++i)
    {
        frame += static_cast<char>(magic >> (8 * i));
    }
    frame += static_cast<char>(length & 0xFF);
    frame += static_cast<char>(length >> 8);
    frame += static_cast<char>(type);
    frame += '\0';
    return frame + payload;
}

CNetworkId UdpId(std::uint16_t port)
{
    return CNetworkId::Make(TRANSPORT_UDP, 0x0100007F, port);
}

class TransportManagerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CTransportManager::Initialize(), 0); }
    void TearDown() override { CTransportManager::Terminate(); }

    /// A recording transport of type, owned by the manager.
    RecordingTransport* Add(tTRANSPORT_TYPE type, std::uint32_t flags = 0)
    {
        auto* transport = new RecordingTransport(type, &m_deletions, flags);
        EXPECT_GE(GetTransportMgr()->AddTransport(transport), 0);
        return transport;
    }

    void Deliver(RecordingTransport* transport, CNetworkId from, std::string bytes)
    {
        CTransportManager::ReceiverCallback(transport, from, bytes.data(),
                                            static_cast<int>(bytes.size()));
    }

    int m_deletions = 0;
};

TEST_F(TransportManagerTest, PayloadsAreFramed)
{
    RecordingTransport* udp = Add(TRANSPORT_UDP);
    CNetworkId to = UdpId(9000);
    const std::string payload(4088, 'p');
    CTransportManager* manager = GetTransportMgr();
    EXPECT_EQ(manager->Send(udp, to, PACKET_TYPE_PACKET, payload.data(), 4088), 4096);
    EXPECT_EQ(manager->Send(udp, to, PACKET_TYPE_PACKET, payload.data(), 4089), -1);
    EXPECT_EQ(manager->Send(udp, to, PACKET_TYPE_PACKET, payload.data(), -1), -1);
    EXPECT_EQ(manager->Send(nullptr, to, PACKET_TYPE_PACKET, payload.data(), 4), -1);
    EXPECT_EQ(manager->Send(udp, to, PACKET_TYPE_TRANSPORT_PING, nullptr, 0), 8);

    const auto sent = udp->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(sent[0].m_bytes.begin(), sent[0].m_bytes.end()),
              Frame(PACKET_TYPE_PACKET, payload));
    EXPECT_EQ(std::string(sent[1].m_bytes.begin(), sent[1].m_bytes.end()),
              std::string("\xE5\xBE\x00\xB0\x08\x00\x07\x00", 8));
    EXPECT_EQ(sent[0].m_to.m_udpPort, 9000);
}

TEST_F(TransportManagerTest, ReceivedBuffersAreCutIntoFrames)
{
    struct Case
    {
        const char* name;
        std::string buffer;
        std::vector<std::string> expected;
    };
    const std::string one = Frame(4, "first");
    const std::string two = Frame(4, "second");
    const Case cases[] = {
        {"two frames in order", one + two, {"first", "second"}},
        {"second frame cut short", one + two.substr(0, two.size() - 1), {"first"}},
        {"header only", Frame(4, ""), {""}},
        {"length below 8 ends parsing", Frame(4, "x", 7) + one, {}},
        {"bit 7 set drops the rest", one + Frame(0x84, "y") + two, {"first"}},
        {"wrong magic", Frame(4, "z", -1, 0xB000BEE6) + one, {}},
        {"fewer bytes than a header", one.substr(0, 7), {}},
    };
    RecordingTransport* udp = Add(TRANSPORT_UDP);
    for (const Case& c : cases)
    {
        FrameLog log({PACKET_TYPE_MATCHING});
        Deliver(udp, UdpId(1), c.buffer);
        std::vector<std::string> payloads;
        for (const auto& frame : log.Frames())
        {
            payloads.push_back(frame.m_payload);
        }
        EXPECT_EQ(payloads, c.expected) << c.name;
    }
}

TEST_F(TransportManagerTest, Ping7IsAnsweredWithPong8)
{
    RecordingTransport* udp = Add(TRANSPORT_UDP);
    FrameLog log({PACKET_TYPE_TRANSPORT_PING});
    // The pong carries back the ping's seal: its last eight bytes at most.
    const struct
    {
        const char* m_ping;
        const char* m_pong;
    } cases[] = {{"", ""}, {"seal", "seal"}, {"12345678", "12345678"}, {"xx12345678", "12345678"}};
    for (const auto& c : cases)
    {
        Deliver(udp, UdpId(4242), Frame(PACKET_TYPE_TRANSPORT_PING, c.m_ping));
        const auto sent = udp->TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::string(sent[0].m_bytes.begin(), sent[0].m_bytes.end()),
                  Frame(PACKET_TYPE_TRANSPORT_PONG, c.m_pong))
            << c.m_ping;
        EXPECT_EQ(sent[0].m_to.m_udpPort, 4242);
    }
    EXPECT_EQ(log.Count(), std::size(cases)) << "the pings are routed on as well";

    GetTransportMgr()->m_initialized = false;
    Deliver(udp, UdpId(4242), Frame(PACKET_TYPE_TRANSPORT_PING, ""));
    EXPECT_TRUE(udp->TakeSent().empty()) << "an uninitialised manager does not answer";
}

TEST_F(TransportManagerTest, FullTableClosesTheExtraTransport)
{
    CTransportManager* manager = GetTransportMgr();
    for (int slot = 0; slot < CTransportManager::MAX_TRANSPORTS; ++slot)
    {
        ASSERT_EQ(manager->AddTransport(new RecordingTransport(TRANSPORT_UDP, &m_deletions)), slot);
    }
    const long live = NetTestLiveBlocks();
    EXPECT_EQ(manager->AddTransport(new RecordingTransport(TRANSPORT_UDP, &m_deletions)), -1);
    EXPECT_EQ(m_deletions, 1);
    EXPECT_EQ(NetTestLiveBlocks(), live);
    EXPECT_EQ(manager->AddTransport(nullptr), -1);
    CTransportManager::Terminate();
    EXPECT_EQ(m_deletions, CTransportManager::MAX_TRANSPORTS + 1);
}

TEST_F(TransportManagerTest, SendsPickTheFirstConnectedTransportOfTheKind)
{
    RecordingTransport* receiveOnly = Add(TRANSPORT_UDP, TRANSPORT_FLAG_RECEIVE_ONLY);
    RecordingTransport* tcpA = Add(TRANSPORT_TCP);
    tcpA->m_peer.m_tcpPort = 1;
    tcpA->m_peer.m_transportMask = 2;
    RecordingTransport* tcpB = Add(TRANSPORT_TCP);
    tcpB->m_peer.m_tcpPort = 2;
    tcpB->m_peer.m_transportMask = 2;
    RecordingTransport* udp = Add(TRANSPORT_UDP);
    udp->m_connectedToAll = true;

    CNetworkId peer = UdpId(7);
    peer.CopyPart(tcpB->m_peer, TRANSPORT_TCP);
    CTransportManager* manager = GetTransportMgr();
    manager->SendToAllTransport(PACKET_TYPE_CONNECTION, peer, "c", 1);
    EXPECT_EQ(udp->TakeSent().size(), 1u);
    EXPECT_EQ(tcpB->TakeSent().size(), 1u);
    EXPECT_TRUE(tcpA->TakeSent().empty());
    EXPECT_TRUE(receiveOnly->TakeSent().empty());
    EXPECT_EQ(manager->Send(TRANSPORT_BT_RELIABLE, peer, PACKET_TYPE_PACKET, "x", 1), -1);

    EXPECT_EQ(manager->Send(TRANSPORT_UDP, PACKET_TYPE_MATCHING_BROADCAST, "b", 1), 9);
    const auto broadcast = udp->TakeSent();
    ASSERT_EQ(broadcast.size(), 1u);
    EXPECT_EQ(broadcast[0].m_to.m_udpAddress, 0xFFFFFFFFu);
    EXPECT_EQ(broadcast[0].m_to.m_udpPort, 6776);
    EXPECT_EQ(broadcast[0].m_to.m_transportMask, 1u);
    EXPECT_EQ(manager->Send(TRANSPORT_NONE, PACKET_TYPE_MATCHING_BROADCAST, "b", 1), 0);

    EXPECT_EQ(manager->PrepareConnectionNetworkId(peer).m_transportMask, 0u)
        << "UDP and TCP already have transports for the peer";
    EXPECT_EQ(manager->Disconnect(tcpB->m_peer), 0);
    EXPECT_EQ(m_deletions, 1);
    EXPECT_EQ(manager->GetTransport(2), nullptr);
    EXPECT_EQ(manager->PrepareConnectionNetworkId(peer).m_transportMask, 2u);
}

TEST_F(TransportManagerTest, ListenIdTakesTheListenTransportsParts)
{
    RecordingTransport* receiveOnly = Add(TRANSPORT_UDP, TRANSPORT_FLAG_RECEIVE_ONLY);
    receiveOnly->m_local = UdpId(6776);
    RecordingTransport* udp = Add(TRANSPORT_UDP, TRANSPORT_FLAG_LISTEN);
    udp->m_local = UdpId(5000);
    RecordingTransport* tcp = Add(TRANSPORT_TCP, TRANSPORT_FLAG_LISTEN);
    tcp->m_local.m_tcpAddress = 0x0100007F;
    tcp->m_local.m_tcpPort = 6000;
    tcp->m_local.m_transportMask = 2;

    CTransportManager* manager = GetTransportMgr();
    const CNetworkId all = manager->GetListenNetworkId(TRANSPORT_NONE);
    EXPECT_EQ(all.m_transportMask, 3u);
    EXPECT_EQ(all.m_udpPort, 5000);
    EXPECT_EQ(all.m_tcpPort, 6000);
    EXPECT_EQ(manager->GetListenNetworkId(TRANSPORT_TCP).m_transportMask, 2u);
}

/// A manager whose receiver thread cannot start.
class ThreadlessManager : public CTransportManagerImpl
{
public:
    int StartReceiverThread() override { return -1; }
};

TEST(TransportManagerLifecycleTest, FailedReceiverThreadIsReportedAndNothingConnects)
{
    ThreadlessManager manager;
    EXPECT_EQ(manager.InitializeInternal(), -1);
    EXPECT_FALSE(manager.m_initialized);
    CNetworkId id = UdpId(1);
    id.m_tcpPort = 2;
    id.m_transportMask = 3;
    EXPECT_EQ(manager.Connect(id), -1);
}

TEST(TransportManagerLifecycleTest, InitializeTwiceKeepsOneThreadAndTheTable)
{
    ASSERT_EQ(CTransportManager::Initialize(), 0);
    int deletions = 0;
    ASSERT_EQ(GetTransportMgr()->AddTransport(new RecordingTransport(TRANSPORT_UDP, &deletions)),
              0);
    EXPECT_EQ(CTransportManager::Initialize(), 0);
    EXPECT_NE(GetTransportMgr()->GetTransport(0), nullptr);
    CTransportManager::Terminate();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(GetTransportMgr(), nullptr);
}

}  // namespace
