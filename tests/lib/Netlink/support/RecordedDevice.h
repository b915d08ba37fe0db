#pragma once

#include "ConnectionMessages.h"
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetTestSupport.h"
#include "support/RecordingTransport.h"
#include "support/TestMemberDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

/// One device with a started connection manager whose two transports (of the Bluetooth kinds,
/// so no socket is opened) record every frame sent, driven by a manual clock. Frames from
/// peers are delivered the way the receiver thread routes them. The device is a client with
/// no member id until a test says otherwise; the server is member 0.
class RecordedDevice
{
public:
    // Keys of ids are sums of their parts: these peers keep clear of each other's sums.
    static constexpr std::uint32_t SERVER_PEER = 0x11;
    static constexpr std::uint32_t OTHER_PEER = 0x5A;
    static constexpr std::uint32_t OWN_ADDRESS = 0x99;

    struct Frame
    {
        tTRANSPORT_TYPE m_kind;
        std::string m_payload;
        /// The connection secret a data frame was sealed with (TakeDataFrames).
        std::uint64_t m_secret = 0;
    };

    /// Starts the connection manager (and its receiver thread) with the two transports; false
    /// when either does not start.
    [[nodiscard]] bool Start()
    {
        GetOnline()->SetClock(&m_clock);
        GetOnline()->m_baseTime = 0;
        if (CConnectionManager::Initialize() != 0)
        {
            return false;
        }
        for (RecordingTransport*& transport : m_transports)
        {
            const tTRANSPORT_TYPE kind =
                &transport == &m_transports[0] ? TRANSPORT_BT_UNRELIABLE : TRANSPORT_BT_RELIABLE;
            transport = new RecordingTransport(kind, nullptr, TRANSPORT_FLAG_LISTEN);
            transport->m_connectedToAll = true;
            transport->m_local = CNetworkId::Make(kind, OWN_ADDRESS, 0);
            if (GetTransportMgr()->AddTransport(transport) < 0)
            {
                return false;
            }
        }
        return true;
    }
    void Stop()
    {
        CConnectionManager::Terminate();
        GetOnline()->SetClock(nullptr);
    }

    /// The id of a peer reached over both transports.
    static CNetworkId PeerId(std::uint32_t peer)
    {
        CNetworkId id = CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, peer, 0);
        id.CopyPart(CNetworkId::Make(TRANSPORT_BT_RELIABLE, peer, 0), TRANSPORT_BT_RELIABLE);
        return id;
    }

    /// Routes one frame from a peer as the receiver thread does.
    static void Deliver(tPACKET_TYPE type, CNetworkId from, const std::string& payload)
    {
        CNetLock lock(GetTransportMgr()->m_mutex);
        std::string bytes = payload;
        CConnectionManager::sReceiverCallback(type, from, bytes.data(),
                                              static_cast<int>(bytes.size()));
    }

    /// Routes one data frame from a peer as the receiver thread does, sealed with the secret
    /// of member memberId's connection (SecretOf).
    static void DeliverData(tPACKET_TYPE type, CNetworkId from, int memberId,
                            const std::string& payload)
    {
        char sealed[CTransportManager::MAX_PAYLOAD_BYTES];
        const int length = SealDataFrame(payload.data(), static_cast<int>(payload.size()),
                                         SecretOf(memberId), sealed, sizeof(sealed));
        ASSERT_GT(length, 0);
        Deliver(type, from, std::string(sealed, static_cast<std::size_t>(length)));
    }

    /// The data frames of a type sent since the last call, their payloads without the seal.
    std::vector<Frame> TakeDataFrames(tPACKET_TYPE type)
    {
        std::vector<Frame> frames = TakeFrames(type);
        for (Frame& frame : frames)
        {
            int length = static_cast<int>(frame.m_payload.size());
            EXPECT_TRUE(OpenDataFrame(frame.m_payload.data(), length, frame.m_secret));
            frame.m_payload.resize(static_cast<std::size_t>(std::max(length, 0)));
        }
        return frames;
    }

    /// The frames of a type sent since the last call, in order per transport.
    std::vector<Frame> TakeFrames(tPACKET_TYPE type)
    {
        std::vector<Frame> frames;
        for (RecordingTransport* transport : m_transports)
        {
            for (const RecordingTransport::Sent& sent : transport->TakeSent())
            {
                if (sent.m_bytes.size() >= 8 && static_cast<tPACKET_TYPE>(sent.m_bytes[6]) == type)
                {
                    frames.push_back({transport->GetType(),
                                      std::string(sent.m_bytes.begin() + 8, sent.m_bytes.end())});
                }
            }
        }
        return frames;
    }

    /// The secret of the dial a test's peer made to be member memberId.
    static constexpr std::uint64_t SecretOf(int memberId)
    {
        return 0x5EC2E700ull + static_cast<std::uint64_t>(memberId);
    }

    /// A connected member at peer, as a finished handshake leaves it; the member dialled with
    /// SecretOf(memberId).
    CConnection* ConnectedMember(int memberId, std::uint32_t peer)
    {
        CNetworkId id = PeerId(peer);
        EXPECT_EQ(GetConnectionMgr()->Accept(memberId, id, 0, SecretOf(memberId)), 0);
        CConnection* connection = GetConnectionMgr()->GetConnection(memberId);
        connection->m_confirmedNetworkId = id;
        connection->m_state = CConnection::CONNECTION_STATE_CONNECTED;
        GetConnectionMgr()->m_events.Clear();
        return connection;
    }

    ManualNetClock m_clock;
    TestMemberDirectory m_directory{-1, 0, TRANSPORT_BT_UNRELIABLE, TRANSPORT_BT_RELIABLE};
    RecordingTransport* m_transports[2] = {};
};

/// A test of one recorded device, started before each case: its threads run in the test
/// process, so a case that forks (a hostile one, in a memory-limited child) starts a device
/// of its own there instead.
class RecordedDeviceTest : public testing::Test, public RecordedDevice
{
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }
};

/// Runs a hostile case on a device of its own (a RecordedDevice, or one built on it with Start
/// and Stop of its own), started in a memory-limited child after the fork: what body saw, or
/// how the child ended.
template <typename Device = RecordedDevice>
std::string OnADeviceOfItsOwn(const std::type_identity_t<std::function<std::string(Device&)>>& body)
{
    // The device, its receiver thread and what a case sends it.
    constexpr std::size_t CASE_BYTES = std::size_t{1} << 30;
    return testing_support::RunCaseInChild(CASE_BYTES,
                                           [&]
                                           {
                                               Device device;
                                               if (!device.Start())
                                               {
                                                   return std::string("no device");
                                               }
                                               std::string seen = body(device);
                                               device.Stop();
                                               return seen;
                                           });
}
