// The peer-to-peer controller over a recording session: the receive queues and their limits,
// the packets it sends, the connect time-out on a clock the test moves, and the events the
// session's reports raise.
#include "Netlink/CBluetoothController.h"

#include "Netlink/CBluetoothSocketAbstract.h"
#include "Netlink/COnline.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{

constexpr std::uint32_t OWN_PEER = 1111;
constexpr std::uint32_t SERVER_PEER = 2222;
constexpr std::uint32_t OTHER_PEER = 3333;

/// A session whose peer states the test sets and which records what it is asked.
class RecordingSession : public CPeerSession
{
public:
    std::uint32_t GetLocalPeerId() override { return OWN_PEER; }
    std::vector<std::uint32_t> GetPeersWithState(int state) override
    {
        std::vector<std::uint32_t> peers;
        for (const auto& [peer, peerState] : m_states)
        {
            if (peerState == state)
            {
                peers.push_back(peer);
            }
        }
        return peers;
    }
    std::string GetDisplayName(std::uint32_t peer) override { return m_names[peer]; }
    bool ConnectToPeer(std::uint32_t peer, double) override
    {
        m_states[peer] = STATE_CONNECTING;
        return true;
    }
    void CancelConnect(std::uint32_t peer) override { m_states[peer] = STATE_AVAILABLE; }
    void DisconnectPeer(std::uint32_t peer) override { m_states[peer] = STATE_DISCONNECTED; }
    void DisconnectFromAllPeers() override { m_states.clear(); }
    void SetAvailable(bool available) override { m_available = available; }
    bool SendData(const std::vector<std::uint32_t>* peers, const void* data, int length,
                  bool reliableMode) override
    {
        const auto* bytes = static_cast<const char*>(data);
        m_sent.push_back({peers != nullptr ? *peers : std::vector<std::uint32_t>{},
                          std::string(bytes, bytes + length), reliableMode});
        return true;
    }

    struct Sent
    {
        std::vector<std::uint32_t> m_peers;
        std::string m_packet;
        bool m_reliableMode;
    };
    std::map<std::uint32_t, int> m_states;
    std::map<std::uint32_t, std::string> m_names;
    std::vector<Sent> m_sent;
    bool m_available = false;
};

class BluetoothControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetOnline()->SetClock(&m_clock);
        CBluetoothSocketAbstract::s_eventQueue.Clear();
        CBluetoothController::SetSessionFactory(
            [this](CBluetoothController&, const std::string& sessionId, const std::string& name)
            {
                ++m_sessionsMade;
                m_sessionId = sessionId;
                m_displayName = name;
                auto session = std::make_unique<RecordingSession>();
                m_session = session.get();
                return session;
            });
    }
    void TearDown() override
    {
        m_controller.Destroy();
        CBluetoothController::SetSessionFactory(nullptr);
        CBluetoothSocketAbstract::s_eventQueue.Clear();
        GetOnline()->SetClock(nullptr);
    }

    static std::uint32_t TakePeerEvent(int code)
    {
        std::uint32_t peer = 0;
        auto& events = CBluetoothSocketAbstract::s_eventQueue;
        if (events.GetEventData(code, &peer, sizeof(peer)) != sizeof(peer))
        {
            return 0;
        }
        static_cast<void>(events.ConsumeEvent(code));
        return peer;
    }

    void Arrive(std::uint32_t peer, char kind, const std::string& payload)
    {
        const std::string packet = std::string(1, kind) + payload;
        m_controller.OnData(peer, packet.data(), static_cast<int>(packet.size()));
    }

    ManualNetClock m_clock;
    CBluetoothController m_controller{BLUETOOTH_SEND_UNRELIABLE};
    RecordingSession* m_session = nullptr;
    int m_sessionsMade = 0;
    std::string m_sessionId;
    std::string m_displayName;
};

TEST_F(BluetoothControllerTest, QueuesKeepOrderPerPeerAndClassAndDropTheUnreliableOverflow)
{
    ASSERT_EQ(m_controller.StartClient(), 1);
    for (int i = 0; i < 257; ++i)
    {
        Arrive(SERVER_PEER, 0, std::to_string(i));
    }
    for (int i = 0; i < 300; ++i)
    {
        Arrive(SERVER_PEER, i == 0 ? 2 : 1, "r" + std::to_string(i));
    }
    Arrive(OTHER_PEER, 0, "other");
    char out[CBluetoothController::RECEIVE_BUFFER_BYTES];
    const auto next = [&](std::uint32_t peer, bool reliable)
    {
        const int length = m_controller.GetNextPacket(out, peer, reliable);
        return std::string(out, out + length);
    };
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ(next(SERVER_PEER, false), std::to_string(i));
    }
    EXPECT_EQ(next(SERVER_PEER, false), "") << "the 257th unreliable packet was dropped";
    EXPECT_EQ(next(SERVER_PEER, true), "r0") << "class byte 2 reads as reliable";
    for (int i = 1; i < 300; ++i)
    {
        ASSERT_EQ(next(SERVER_PEER, true), "r" + std::to_string(i));
    }
    EXPECT_EQ(next(OTHER_PEER, false), "other");
    EXPECT_EQ(next(4444, true), "") << "a peer never heard has no queue";

    // A peer that floods reliable packets nobody reads stops at the cap.
    for (std::uint32_t i = 0; i <= CBluetoothController::MAX_RELIABLE_QUEUED; ++i)
    {
        Arrive(OTHER_PEER, 1, "f");
    }
    std::uint32_t kept = 0;
    while (!next(OTHER_PEER, true).empty())
    {
        ++kept;
    }
    EXPECT_EQ(kept, CBluetoothController::MAX_RELIABLE_QUEUED);

    // A packet longer than any frame is dropped; a reader too small gets -1, not an overrun.
    const std::string big(CBluetoothController::RECEIVE_BUFFER_BYTES + 1, 'x');
    Arrive(SERVER_PEER, 1, big);
    EXPECT_EQ(next(SERVER_PEER, true), "");
    m_session->m_states[SERVER_PEER] = CPeerSession::STATE_CONNECTED;
    Arrive(SERVER_PEER, 1, "12345");
    char small[4];
    EXPECT_EQ(m_controller.Receive(SERVER_PEER, small, sizeof(small), true), -1);
}

TEST_F(BluetoothControllerTest, PacketsCarryTheirClassByteAndNeedAConnectedPeer)
{
    const char frame[] = {'a', 'b', 'c'};
    EXPECT_EQ(m_controller.SendToAll(frame, 3, true), -1) << "no session yet";
    ASSERT_EQ(m_controller.StartServer(), 1);
    EXPECT_EQ(m_controller.Send(SERVER_PEER, frame, 3, true), -1);
    EXPECT_TRUE(m_session->m_sent.empty()) << "nothing reaches the session without a peer";

    m_session->m_states[SERVER_PEER] = CPeerSession::STATE_CONNECTED;
    m_session->m_states[OTHER_PEER] = CPeerSession::STATE_CONNECTED;
    EXPECT_EQ(m_controller.Send(OTHER_PEER, frame, 3, true), 0);
    EXPECT_EQ(m_controller.SendToAll(frame, 3, false), 0);
    ASSERT_EQ(m_session->m_sent.size(), 2u);
    EXPECT_EQ(m_session->m_sent[0].m_packet, std::string("\x01"
                                                         "abc",
                                                         4));
    EXPECT_EQ(m_session->m_sent[0].m_peers, (std::vector<std::uint32_t>{SERVER_PEER, OTHER_PEER}))
        << "every connected peer, whatever peer was named";
    EXPECT_FALSE(m_session->m_sent[0].m_reliableMode) << "send mode 1 sends unreliably";
    EXPECT_EQ(m_session->m_sent[1].m_packet, std::string("\x00"
                                                         "abc",
                                                         4));
    EXPECT_EQ(m_controller.GetRemotePeerId(), 0u) << "two peers connected: no single remote";
}

TEST_F(BluetoothControllerTest, APendingConnectTimesOutOnceAfterSixtySeconds)
{
    ASSERT_EQ(m_controller.StartServer(), 1);
    EXPECT_EQ(m_controller.ConnectToServer(SERVER_PEER), 0) << "a server connects to no one";
    ASSERT_EQ(m_controller.StartClient(), 1);
    EXPECT_EQ(m_sessionsMade, 2) << "the server session ended, a client session began";
    EXPECT_EQ(m_sessionId, "HalvorinBT");

    m_session->m_states[OTHER_PEER] = CPeerSession::STATE_CONNECTED;
    EXPECT_EQ(m_controller.ConnectToServer(SERVER_PEER), 0) << "already connected to a peer";
    m_session->m_states.erase(OTHER_PEER);
    ASSERT_EQ(m_controller.ConnectToServer(SERVER_PEER), 1);
    EXPECT_TRUE(m_controller.IsConnecting());

    m_clock.Advance(60000);
    m_controller.UpdateConnecting();
    EXPECT_EQ(TakePeerEvent(BT_EVENT_CONNECT_TIMEOUT), 0u);
    m_clock.Advance(1);
    m_controller.UpdateConnecting();
    EXPECT_EQ(TakePeerEvent(BT_EVENT_CONNECT_TIMEOUT), SERVER_PEER);
    m_clock.Advance(100000);
    m_controller.UpdateConnecting();
    EXPECT_EQ(TakePeerEvent(BT_EVENT_CONNECT_TIMEOUT), 0u) << "an attempt times out once";
}

TEST_F(BluetoothControllerTest, SessionReportsBecomeEvents)
{
    CBluetoothSocketAbstract::s_DisplayName = "Hall|m=1|";
    ASSERT_EQ(m_controller.StartServer(), 1);
    EXPECT_EQ(m_displayName, "Hall|m=1|");
    CBluetoothSocketAbstract::s_DisplayName = "Bluetooth Device";
    auto& events = CBluetoothSocketAbstract::s_eventQueue;

    m_controller.OnPeerStateChanged(OWN_PEER, CPeerSession::STATE_AVAILABLE);
    EXPECT_FALSE(events.HasEvents()) << "the own peer is never reported";
    m_session->m_names[SERVER_PEER] = std::string(300, 'n');
    m_controller.OnPeerStateChanged(SERVER_PEER, CPeerSession::STATE_AVAILABLE);
    char record[CBluetoothController::PEER_RECORD_BYTES];
    ASSERT_EQ(events.GetEventData(BT_EVENT_PEER_AVAILABLE, record, sizeof(record)),
              CBluetoothController::PEER_RECORD_BYTES);
    EXPECT_EQ(std::string(record), std::string(255, 'n')) << "the name is cut to 255 bytes";
    std::uint32_t peer = 0;
    std::memcpy(&peer, record + CBluetoothController::PEER_RECORD_NAME_BYTES, sizeof(peer));
    EXPECT_EQ(peer, SERVER_PEER);

    m_session->m_available = true;
    m_controller.OnPeerStateChanged(SERVER_PEER, CPeerSession::STATE_CONNECTED);
    EXPECT_EQ(TakePeerEvent(BT_EVENT_PEER_CONNECTED), SERVER_PEER);
    EXPECT_FALSE(m_session->m_available) << "a connected session stops advertising";

    m_controller.OnConnectionRequest(OTHER_PEER, false);
    EXPECT_EQ(TakePeerEvent(BT_EVENT_CONNECT_FAILED), OTHER_PEER) << "a refusal is a failure";
    EXPECT_EQ(TakePeerEvent(BT_EVENT_PEER_CONNECTED), 0u);
    m_controller.OnConnectionRequest(OTHER_PEER, true);
    EXPECT_EQ(TakePeerEvent(BT_EVENT_PEER_CONNECTED), OTHER_PEER);
}

TEST_F(BluetoothControllerTest, WithoutASessionProviderNothingStarts)
{
    CBluetoothController::SetSessionFactory(nullptr);
    EXPECT_EQ(m_controller.StartServer(), 0);
    EXPECT_EQ(m_controller.StartBroadcast(), 0);
    EXPECT_EQ(m_controller.GetLocalPeerId(), 0u);
    EXPECT_EQ(m_controller.ConnectToServer(SERVER_PEER), 0);
}

}  // namespace
