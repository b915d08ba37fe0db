// The peer-to-peer transports and the Bluetooth provider of this process against a far device
// (a second controller) through a real peer hub: frames of each kind reach the far device in
// their delivery class, the transports share the one session, and a join the hub leaves
// unanswered ends Bluetooth play once the library clock passes 60 s.
#include "bluetooth/CBluetoothTransport.h"

#include "Netlink/CBluetoothController.h"
#include "Netlink/CMatchingBluetooth.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "support/MatchingDevice.h"
#include "support/NetTestSupport.h"

#include "platform/HubPeerSession.h"
#include "platform/PeerHub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class BluetoothTransportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The facade exists before any session thread can reach for it, as in the game.
        static_cast<void>(GetOnline());
        ASSERT_TRUE(m_hub.Start());
        ASSERT_TRUE(platform::UsePeerHub(m_hub.GetPath()));
        CBluetoothSocketAbstract::s_eventQueue.Clear();
        CBluetoothSocketAbstract::s_DisplayName = "Hall|m=1|i_1=7|";
        ASSERT_EQ(m_far.StartServer(), 1);
        ASSERT_EQ(m_far.StartBroadcast(), 1);
        m_farPeer = m_far.GetLocalPeerId();
        CBluetoothSocketAbstract::s_DisplayName = CMatchingBluetooth::SEARCH_DISPLAY_NAME;
    }
    void TearDown() override
    {
        m_far.Destroy();
        GetBluetoothController()->Destroy();
        CBluetoothController::SetSessionFactory(nullptr);
        CBluetoothSocketAbstract::s_eventQueue.Clear();
        CBluetoothSocketAbstract::s_DisplayName = "Bluetooth Device";
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        COnline::Destroy();
    }

    /// The next packet of the class the far device holds from this process; empty when none.
    std::string FarReceive(bool reliable)
    {
        char out[CBluetoothController::RECEIVE_BUFFER_BYTES];
        const std::uint32_t self = GetBluetoothController()->GetLocalPeerId();
        int length = 0;
        WaitFor([&] { return (length = m_far.Receive(self, out, sizeof(out), reliable)) > 0; },
                2000);
        return std::string(out, std::max(length, 0));
    }

    platform::PeerHub m_hub;
    CBluetoothController m_far{BLUETOOTH_SEND_UNRELIABLE};
    std::uint32_t m_farPeer = 0;
};

TEST_F(BluetoothTransportTest, FramesTravelInTheClassOfTheirKindOverTheOneSession)
{
    CBluetoothSocket::SetMode(BLUETOOTH_SESSION_CLIENT);
    ASSERT_EQ(GetBluetoothController()->StartBroadcast(), 1);
    std::unique_ptr<CBluetoothUnreliable> unreliable(CBluetoothUnreliable::Create(0));
    std::unique_ptr<CBluetoothReliable> reliable(CBluetoothReliable::Create(0));
    CNetworkId far = CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, m_farPeer, 0);
    EXPECT_EQ(unreliable->Send(far, "x", 1), -1) << "no peer connected yet";
    ASSERT_TRUE(WaitFor(
        [&]
        { return GetBluetoothController()->HasPeerState(m_farPeer, BLUETOOTH_STATE_AVAILABLE); }));

    ASSERT_EQ(unreliable->Connect(far), 1);
    EXPECT_EQ(unreliable->Connect(far), 0) << "an attempt is under way";
    ASSERT_TRUE(WaitFor([&] { return unreliable->IsConnected(); }));
    CNetworkId farReliable = CNetworkId::Make(TRANSPORT_BT_RELIABLE, m_farPeer, 0);
    EXPECT_EQ(reliable->Connect(farReliable), 0) << "the session is connected already";
    EXPECT_TRUE(unreliable->IsConnectedTo(far));
    EXPECT_FALSE(unreliable->IsConnectedTo(farReliable)) << "another kind's part";

    CNetworkId everyone;
    everyone.m_btReliablePeer = everyone.m_btUnreliablePeer = CBluetoothSocket::ALL_PEERS;
    EXPECT_TRUE(reliable->IsConnectedTo(everyone)) << "the reliable kind ignores the mask";
    EXPECT_FALSE(unreliable->IsConnectedTo(everyone)) << "the unreliable kind needs its bit";
    everyone.m_transportMask = TransportMaskBit(TRANSPORT_BT_UNRELIABLE);
    EXPECT_TRUE(unreliable->IsConnectedTo(everyone));

    EXPECT_EQ(unreliable->Send(far, "frame", 5), 5) << "the count passed in, not the packet's";
    EXPECT_EQ(FarReceive(false), "frame");
    EXPECT_EQ(reliable->Send(everyone, "to all", 6), 6);
    EXPECT_EQ(FarReceive(true), "to all");

    // Deleting one transport ends the session the other one uses.
    unreliable.reset();
    EXPECT_EQ(GetBluetoothController()->GetLocalPeerId(), 0u);
    EXPECT_FALSE(reliable->IsConnected());
    EXPECT_EQ(reliable->Disconnect(), 0);
    EXPECT_EQ(reliable->Send(farReliable, "x", 1), -1);
    EXPECT_EQ(reliable->Connect(farReliable), -1) << "a disconnected transport is done";
}

/// The transports of a kind in the transport manager.
int TransportsOfKind(tTRANSPORT_TYPE kind)
{
    int count = 0;
    for (int slot = 0; slot < CTransportManager::MAX_TRANSPORTS; ++slot)
    {
        CTransport* transport = GetTransportMgr()->GetTransport(slot);
        count += transport != nullptr && transport->GetType() == kind ? 1 : 0;
    }
    return count;
}

TEST_F(BluetoothTransportTest, AnUnansweredJoinEndsBluetoothPlayAfterSixtySeconds)
{
    Checks check;
    MatchingDevice device(check, CMatching::MATCHING_PROVIDER_BLUETOOTH, 2);
    ASSERT_EQ(check.Result(), 0);
    ASSERT_EQ(CBluetoothReliable::InitializeTransport(), 0);
    EXPECT_EQ(TransportsOfKind(TRANSPORT_BT_RELIABLE), 1) << "the listening transport, once";
    EXPECT_EQ(TransportsOfKind(TRANSPORT_BT_UNRELIABLE), 1);

    CRoomSearchFilter filter;
    filter.SetSearchAttributeInt(1, CRoomSearchFilter::OPERATOR_EQUAL, 7);
    device.m_matching->SearchRoom(filter, false, 0);
    std::vector<tRoomInfo> rooms;
    ASSERT_TRUE(
        device.RunUntil([&] { return !(rooms = device.m_matching->GetRoomList()).empty(); }, 5000));
    EXPECT_EQ(rooms[0].roomId, m_farPeer) << "a room is keyed by its advertiser's peer id";
    EXPECT_EQ(rooms[0].name, "Hall");

    m_hub.HoldConnectionRequests(true);
    device.UseManualClock(500);
    const std::int64_t joined = GetOnline()->GetAbsoluteTime();
    device.m_matching->JoinRoom(rooms[0].roomId);
    auto& online = GetOnline()->m_events;
    ASSERT_TRUE(device.RunOnClockUntil(
        [&] { return online.HasEventOccured(COnline::ONLINE_EVENT_CONNECTION_ERROR, false); },
        120000));
    EXPECT_GE(GetOnline()->GetAbsoluteTime() - joined, 60000) << "not before sixty seconds";
    int code = 0;
    EXPECT_EQ(online.GetEventData(COnline::ONLINE_EVENT_CONNECTION_ERROR, &code, sizeof(code)),
              static_cast<int>(sizeof(code)));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(m_far.IsConnected()) << "the request never reached the far device";
    // The far device's session thread hears of this device leaving: it goes before the device
    // takes the facade with it.
    m_far.Destroy();
}

}  // namespace
