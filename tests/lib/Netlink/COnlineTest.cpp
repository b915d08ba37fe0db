#include "Netlink/COnline.h"

#include "support/RecordedDevice.h"

#include <gtest/gtest.h>

namespace
{

std::string SyncBytes(std::uint32_t clientSend, std::uint32_t server, int length = 12)
{
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (int i = 0; i < 4 && i + 4 < length; ++i)
    {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(clientSend >> (8 * i));
        bytes[static_cast<std::size_t>(i + 4)] = static_cast<char>(server >> (8 * i));
    }
    return bytes;
}

std::uint32_t Field(const std::string& bytes, int offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
    {
        value = value << 8 | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(offset + i)]);
    }
    return value;
}

class OnlineTest : public RecordedDeviceTest
{
protected:
    void SetUp() override
    {
        RecordedDeviceTest::SetUp();
        GetOnline()->Terminate();
        ASSERT_EQ(GetOnline()->Initialize(), 0);
        GetOnline()->SetIsOnlineGame(true);
    }
    void TearDown() override
    {
        GetOnline()->SetIsOnlineGame(false);
        GetOnline()->Terminate();
        RecordedDeviceTest::TearDown();
    }
};

TEST_F(OnlineTest, DisconnectionsBecomeFacadeEvents)
{
    struct Case
    {
        COnline::tDisconnectCause m_cause;
        int m_code;
        int m_event;
        int m_data;
    };
    for (const Case& c :
         {Case{COnline::DISCONNECT_CAUSE_CONNECTION_TIMEOUT, 0, COnline::ONLINE_EVENT_DISCONNECTED,
               5},
          Case{COnline::DISCONNECT_CAUSE_BLUETOOTH_TIMEOUT, 1,
               COnline::ONLINE_EVENT_CONNECTION_ERROR, 1},
          Case{COnline::DISCONNECT_CAUSE_NONE, 0, COnline::ONLINE_EVENT_CONNECTION_ERROR, 0}})
    {
        GetOnline()->ReportDisconnect(c.m_cause, c.m_code);
        int data = -1;
        EXPECT_EQ(GetOnline()->m_events.GetEventData(c.m_event, &data, sizeof(data)), 4);
        EXPECT_EQ(data, c.m_data) << "cause " << c.m_cause;
        GetOnline()->m_events.Clear();
    }
}

TEST_F(OnlineTest, OfflineTheDeviceIsItsOwnServerAndNeverSyncs)
{
    GetOnline()->SetIsOnlineGame(false);
    m_directory.m_memberId = OWN_ADDRESS;
    ConnectedMember(0, SERVER_PEER);
    TakeDataFrames(PACKET_TYPE_TIME_SYNC);
    EXPECT_TRUE(GetOnline()->IsServer());
    GetOnline()->SyncTime();
    GetOnline()->SendSyncTime();
    EXPECT_TRUE(GetOnline()->IsTimeSynced());
    EXPECT_TRUE(TakeDataFrames(PACKET_TYPE_TIME_SYNC).empty());
}

TEST_F(OnlineTest, ClientAlignsItsNetworkTimeWithTheServerAfterTwentyAnswers)
{
    m_directory.m_memberId = 5;
    ConnectedMember(0, SERVER_PEER);
    const CNetworkId fromServer = CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, SERVER_PEER, 0);
    constexpr std::uint32_t SERVER_AHEAD_MS = 5000;
    GetOnline()->SyncTime();
    EXPECT_FALSE(GetOnline()->IsTimeSynced());
    std::uint32_t lastServerTime = 0;
    for (int answer = 1; answer <= 20; ++answer)
    {
        const auto requests = TakeDataFrames(PACKET_TYPE_TIME_SYNC);
        ASSERT_EQ(requests.size(), 1u) << "answer " << answer;
        ASSERT_EQ(requests[0].m_payload.size(), 12u);
        const std::uint32_t sent = Field(requests[0].m_payload, 0);
        EXPECT_EQ(sent, GetOnline()->GetNetworkTime());
        // Round trips of 8 and 12 ms average 10; the server answers half-way.
        const std::uint32_t roundTrip = answer % 2 == 0 ? 8 : 12;
        lastServerTime = sent + SERVER_AHEAD_MS + roundTrip / 2;
        m_clock.Advance(roundTrip);
        if (answer == 20)
        {
            DeliverData(PACKET_TYPE_TIME_SYNC, fromServer, 0, SyncBytes(sent, lastServerTime, 11));
            DeliverData(PACKET_TYPE_TIME_SYNC, fromServer, 0, SyncBytes(sent, lastServerTime, 13));
            EXPECT_FALSE(GetOnline()->IsTimeSynced()) << "11 and 13 bytes are ignored";
        }
        DeliverData(PACKET_TYPE_TIME_SYNC, fromServer, 0, SyncBytes(sent, lastServerTime));
    }
    EXPECT_TRUE(GetOnline()->IsTimeSynced());
    EXPECT_TRUE(TakeDataFrames(PACKET_TYPE_TIME_SYNC).empty())
        << "no request after the 20th answer";
    EXPECT_EQ(GetOnline()->GetNetworkTime(), lastServerTime + 5);

    const std::uint32_t synced = GetOnline()->GetNetworkTime();
    DeliverData(PACKET_TYPE_TIME_SYNC, fromServer, 0, SyncBytes(0, 123456));
    EXPECT_EQ(GetOnline()->GetNetworkTime(), synced) << "a 21st answer is ignored";
}

TEST_F(OnlineTest, ALostRequestIsSentAgainAfterASecondOnlyOnceInitialised)
{
    m_directory.m_memberId = 5;
    ConnectedMember(0, SERVER_PEER);
    GetOnline()->SyncTime();
    ASSERT_EQ(TakeDataFrames(PACKET_TYPE_TIME_SYNC).size(), 1u);
    m_clock.Advance(1000);
    GetOnline()->Update(0);
    EXPECT_TRUE(TakeDataFrames(PACKET_TYPE_TIME_SYNC).empty());
    m_clock.Advance(1);
    GetOnline()->Update(0);
    EXPECT_EQ(TakeDataFrames(PACKET_TYPE_TIME_SYNC).size(), 1u);

    m_clock.Advance(1001);
    GetOnline()->Terminate();
    GetOnline()->Update(0);
    EXPECT_TRUE(TakeDataFrames(PACKET_TYPE_TIME_SYNC).empty()) << "not initialised";
}

TEST_F(OnlineTest, ServerAnswersConnectedMembersOnly)
{
    m_directory.m_memberId = 0;
    ConnectedMember(3, OTHER_PEER);
    TakeDataFrames(PACKET_TYPE_TIME_SYNC);
    Deliver(PACKET_TYPE_TIME_SYNC, CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, 0x77, 0),
            SyncBytes(42, 0));
    EXPECT_TRUE(TakeDataFrames(PACKET_TYPE_TIME_SYNC).empty()) << "not a member";
    DeliverData(PACKET_TYPE_TIME_SYNC, CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, OTHER_PEER, 0), 3,
                SyncBytes(42, 0));
    const auto answers = TakeDataFrames(PACKET_TYPE_TIME_SYNC);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Field(answers[0].m_payload, 0), 42u);
    EXPECT_EQ(Field(answers[0].m_payload, 4), GetOnline()->GetNetworkTime());
}

}  // namespace
