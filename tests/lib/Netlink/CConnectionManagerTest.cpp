#include "Netlink/CConnectionManager.h"

#include "ConnectionMessages.h"
#include "support/RecordedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

/// A control message of the connection whose dial drew secret.
std::string Encode(std::uint64_t secret, std::uint8_t kind, int memberId, int peerMemberId = 0,
                   std::uint64_t key = 0, bool kicked = false)
{
    tConnectionMsg message;
    message.m_secret = secret;
    message.m_kind = kind;
    message.m_memberId = memberId;
    message.m_peerMemberId = peerMemberId;
    message.m_initiatorKey = key;
    message.m_kicked = kicked ? 1 : 0;
    char bytes[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, bytes);
    return std::string(bytes, bytes + (length > 0 ? length : 0));
}

tConnectionMsg Decode(const std::string& payload)
{
    tConnectionMsg message;
    EXPECT_TRUE(ReadConnectionMsg(payload.data(), static_cast<int>(payload.size()), message));
    return message;
}

CNetworkId OneTransport(tTRANSPORT_TYPE kind, std::uint32_t peer)
{
    return CNetworkId::Make(kind, peer, 0);
}

/// The seal a frame of the connection whose dial drew secret ends with.
std::string Seal(std::uint64_t secret)
{
    char seal[FRAME_SECRET_BYTES];
    const int length = SealDataFrame(nullptr, 0, secret, seal, sizeof(seal));
    return std::string(seal, static_cast<std::size_t>(length > 0 ? length : 0));
}

/// A round-trip ping record of member memberId.
std::string PingRecord(std::int32_t sequence, int memberId, std::uint32_t sendTime, bool request)
{
    std::string bytes(tMsgPing::WIRE_BYTES, '\0');
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<char>(sequence >> (8 * i));
        bytes[4 + i] = static_cast<char>(memberId >> (8 * i));
        bytes[8 + i] = static_cast<char>(sendTime >> (8 * i));
    }
    bytes[12] = request ? 1 : 0;
    return bytes;
}

bool TakeEvent(int code, int& data)
{
    data = -1;
    CConnectionManager* manager = GetConnectionMgr();
    if (manager->m_events.GetEventData(code, &data, sizeof(data)) < 0)
    {
        return false;
    }
    return manager->m_events.ConsumeEvent(code);
}

using ConnectionManagerTest = RecordedDeviceTest;

TEST_F(ConnectionManagerTest, MessagesHaveTheirFixedLittleEndianLayout)
{
    EXPECT_EQ(Encode(0x1817161514131211ull, CONNECTION_MSG_REQUEST, -1, 0, 0x0807060504030201ull),
              std::string("\x00\xff\xff\xff\xff\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08"
                          "\x11\x12\x13\x14\x15\x16\x17\x18",
                          25));
    EXPECT_EQ(
        Encode(0x2827262524232221ull, CONNECTION_MSG_DISCONNECT_MEMBER, 0x0102, 0, 0, true),
        std::string("\x03\x02\x01\x00\x00\x01\x00\x00\x00\x21\x22\x23\x24\x25\x26\x27\x28", 17));
    EXPECT_EQ(Encode(0x3837363534333231ull, CONNECTION_MSG_DISCONNECT_PEER, 5),
              std::string("\x04\x05\x00\x00\x00\x31\x32\x33\x34\x35\x36\x37\x38", 13));
    struct Short
    {
        const char* m_bytes;
        int m_length;
    };
    for (const Short& message : {Short{"\x00\x01\x00\x00\x00", 16}, Short{"\x03", 8},
                                 Short{"\x04\x00", 4}, Short{"\x05\x00\x00\x00\x00", 5}})
    {
        tConnectionMsg decoded;
        EXPECT_FALSE(ReadConnectionMsg(message.m_bytes, message.m_length, decoded))
            << "kind " << int{message.m_bytes[0]} << ", " << message.m_length << " bytes";
    }
    const std::string noSecret("\x04\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13);
    tConnectionMsg decoded;
    EXPECT_FALSE(ReadConnectionMsg(noSecret.data(), 13, decoded)) << "a secret of 0 is refused";
}

TEST_F(ConnectionManagerTest, InitiatorConnectsOnlyOnceEveryTransportAnswered)
{
    CConnectionManager* manager = GetConnectionMgr();
    CNetworkId server = PeerId(SERVER_PEER);
    ASSERT_EQ(manager->Connect(0, server), 0);
    m_clock.Advance(50);
    manager->Update();
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty()) << "exactly 50 ms sends nothing";
    m_clock.Advance(1);
    manager->Update();
    const auto requests = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(requests.size(), 2u) << "one request per transport of the peer";
    const tConnectionMsg request = Decode(requests[0].m_payload);
    EXPECT_EQ(request.m_kind, CONNECTION_MSG_REQUEST);
    EXPECT_EQ(request.m_memberId, -1);
    EXPECT_EQ(request.m_peerMemberId, 0);
    const CNetworkId own = GetTransportMgr()->GetListenNetworkId(TRANSPORT_NONE);
    EXPECT_EQ(request.m_initiatorKey, own.GetKey(own.m_transportMask));
    const std::uint64_t dialSecret = request.m_secret;
    EXPECT_EQ(Decode(requests[1].m_payload).m_secret, dialSecret) << "one secret per dial";

    // A stranger's response neither advances the handshake nor gives this device an id.
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER),
            Encode(dialSecret, CONNECTION_MSG_RESPONSE, 0, 9));
    // Nor does one naming another member as its sender, or one from the server's address
    // without the dial's secret.
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(dialSecret, CONNECTION_MSG_RESPONSE, 3, 9));
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(dialSecret ^ 1, CONNECTION_MSG_RESPONSE, 0, 9));
    EXPECT_EQ(m_directory.GetMemberId(), -1);
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty());

    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(dialSecret, CONNECTION_MSG_RESPONSE, 0, 5));
    EXPECT_EQ(m_directory.GetMemberId(), 5) << "the server's response assigns the id";
    const auto finalizes = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(finalizes.size(), 2u);
    EXPECT_EQ(Decode(finalizes[0].m_payload).m_kind, CONNECTION_MSG_FINALIZE);
    manager->Update();
    EXPECT_FALSE(manager->IsConnected(0)) << "the second transport is not confirmed yet";

    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_RELIABLE, SERVER_PEER),
            Encode(dialSecret, CONNECTION_MSG_RESPONSE, 0, 5));
    manager->Update();
    EXPECT_TRUE(manager->IsConnected(0));
    int member = -1;
    EXPECT_TRUE(TakeEvent(CConnectionManager::CONNECTION_EVENT_CONNECTED, member));
    EXPECT_EQ(member, 0);
}

TEST_F(ConnectionManagerTest, ResponderKeepsTheIdOfARepeatedRequestAndWaitsForBothFinalizes)
{
    m_directory.m_memberId = 0;
    m_directory.m_nextId = 7;
    CConnectionManager* manager = GetConnectionMgr();
    const std::uint64_t key = 0xABCDEF;
    constexpr std::uint64_t SECRET = 0x5EC2E7;
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER),
            Encode(SECRET, CONNECTION_MSG_REQUEST, -1, 0, key));
    auto responses = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(responses.size(), 1u) << "answered at once on the transport it came over";
    EXPECT_EQ(Decode(responses[0].m_payload).m_kind, CONNECTION_MSG_RESPONSE);
    EXPECT_EQ(Decode(responses[0].m_payload).m_peerMemberId, 7);

    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_RELIABLE, OTHER_PEER),
            Encode(SECRET, CONNECTION_MSG_REQUEST, -1, 0, key));
    responses = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(Decode(responses[1].m_payload).m_peerMemberId, 7) << "same dial, same id";
    EXPECT_EQ(manager->GetConnectionCount(false), 1);

    // Responses repeat once 50 ms have passed, then after a pause twice as long.
    m_clock.Advance(51);
    manager->Update();
    EXPECT_EQ(TakeFrames(PACKET_TYPE_CONNECTION).size(), 2u);
    manager->Update();
    EXPECT_EQ(TakeFrames(PACKET_TYPE_CONNECTION).size(), 0u) << "not again at the next update";
    m_clock.Advance(60);
    manager->Update();
    EXPECT_EQ(TakeFrames(PACKET_TYPE_CONNECTION).size(), 0u) << "the pause doubled";
    m_clock.Advance(50);
    manager->Update();
    EXPECT_EQ(TakeFrames(PACKET_TYPE_CONNECTION).size(), 2u);

    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER),
            Encode(SECRET, CONNECTION_MSG_FINALIZE, 7));
    manager->Update();
    EXPECT_FALSE(manager->IsConnected(7));
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_RELIABLE, OTHER_PEER),
            Encode(SECRET, CONNECTION_MSG_FINALIZE, 7));
    manager->Update();
    EXPECT_TRUE(manager->IsConnected(7));
    EXPECT_EQ(manager->GetConnMemberIdList(false), std::vector<int>{7});
}

// A request that is never finalised draws a few responses at a slowing pace, and its
// connection is dropped without a notice once the handshake's bound has passed; a repeated
// request of it restarts neither.
TEST_F(ConnectionManagerTest, AJoinNeverFinalisedDrawsAFewResponsesAndIsDropped)
{
    m_directory.m_memberId = 0;
    m_directory.m_nextId = 7;
    CConnectionManager* manager = GetConnectionMgr();
    constexpr std::uint64_t SECRET = 0x5EC2E8;
    const std::string request = Encode(SECRET, CONNECTION_MSG_REQUEST, -1, 0, 0xABC);
    const CNetworkId from = OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER);
    Deliver(PACKET_TYPE_CONNECTION, from, request);
    std::size_t responses = TakeFrames(PACKET_TYPE_CONNECTION).size();
    for (int ms = 0; ms <= CConnection::HANDSHAKE_TIMEOUT_MS + 1000; ms += 10)
    {
        m_clock.Advance(10);
        if (ms % 50 == 0 && ms < CConnection::HANDSHAKE_TIMEOUT_MS / 2)
        {
            Deliver(PACKET_TYPE_CONNECTION, from, request);
        }
        manager->Update();
        responses += TakeFrames(PACKET_TYPE_CONNECTION).size();
        if (ms == CConnection::HANDSHAKE_TIMEOUT_MS - 20)
        {
            EXPECT_EQ(manager->GetConnectionCount(false), 1) << "still joining before the bound";
        }
    }
    EXPECT_EQ(manager->GetConnectionCount(false), 0) << "dropped after the bound";
    EXPECT_GE(responses, 5u);
    EXPECT_LE(responses, 12u) << "the pause doubles up to 800 ms";
}

// Joins under way hold no place, so the room may fill while one is finalised: the newcomer is
// then refused with a closing notice instead of becoming a member beyond the room's size.
TEST_F(ConnectionManagerTest, AJoinFinalisedIntoAFullRoomIsRefused)
{
    m_directory.m_memberId = 0;
    m_directory.m_nextId = 7;
    CConnectionManager* manager = GetConnectionMgr();
    constexpr std::uint64_t SECRET = 0x5EC2E9;
    const CNetworkId from = OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER);
    Deliver(PACKET_TYPE_CONNECTION, from, Encode(SECRET, CONNECTION_MSG_REQUEST, -1, 0, 0xABC));
    static_cast<void>(TakeFrames(PACKET_TYPE_CONNECTION));
    m_directory.m_roomFull = true;
    Deliver(PACKET_TYPE_CONNECTION, from, Encode(SECRET, CONNECTION_MSG_FINALIZE, 7));
    manager->Update();
    EXPECT_FALSE(manager->IsConnected(7));
    const auto frames = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Decode(frames[0].m_payload).m_kind, CONNECTION_MSG_DISCONNECT_PEER);
    m_directory.m_roomFull = false;
}

// Two members that learn of each other at once dial each other. The dial of the lower initiator
// key stands; the other side gives its own up and answers, over the transports the request
// came in on.
TEST_F(ConnectionManagerTest, OfTwoCrossedDialsTheLowerKeyStandsAndTheOtherAnswers)
{
    m_directory.m_memberId = 1;
    CConnectionManager* manager = GetConnectionMgr();
    const CNetworkId own = GetTransportMgr()->GetListenNetworkId(TRANSPORT_NONE);
    const std::uint64_t ownKey = own.GetKey(own.m_transportMask);
    constexpr std::uint64_t PEER_SECRET = 0x2222;
    constexpr std::uint64_t SECOND_SECRET = 0x3333;
    const auto request = [&](std::uint64_t key)
    {
        Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER),
                Encode(PEER_SECRET, CONNECTION_MSG_REQUEST, 2, 1, key));
    };
    CNetworkId peer = PeerId(OTHER_PEER);
    ASSERT_EQ(manager->Connect(2, peer), 0);
    const CConnection* connection = manager->GetConnection(2);

    request(ownKey + 1);
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty()) << "the higher key's request waits";
    EXPECT_EQ(connection->m_state, CConnection::CONNECTION_STATE_CONNECTING);

    // Once the own dial is through, a late copy of that request changes nothing either.
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER),
            Encode(connection->m_secret, CONNECTION_MSG_RESPONSE, 2, 1));
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_RELIABLE, OTHER_PEER),
            Encode(connection->m_secret, CONNECTION_MSG_RESPONSE, 2, 1));
    manager->Update();
    ASSERT_TRUE(manager->IsConnected(2));
    static_cast<void>(TakeFrames(PACKET_TYPE_CONNECTION));
    request(ownKey + 1);
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty());
    EXPECT_TRUE(manager->IsConnected(2));
    manager->Update();
    EXPECT_TRUE(manager->IsConnected(2));
    // An answered dial is never given up, even for a request from the peer's own address with
    // the key that wins every tie-break: anyone can send that.
    const CNetworkId dialled = connection->m_networkId;
    request(0);
    manager->Update();
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty());
    EXPECT_TRUE(manager->IsConnected(2));
    EXPECT_TRUE(connection->m_dialled);
    EXPECT_EQ(connection->m_networkId.GetKey(connection->m_networkId.m_transportMask),
              dialled.GetKey(dialled.m_transportMask));

    // The lower key wins: this side answers and waits for that peer's finalizes. The key of a
    // crossing dial is the key of the address dialled: from there, key 0 is somebody else's.
    CNetworkId second = PeerId(SERVER_PEER);
    const std::uint64_t secondKey = second.GetKey(second.m_transportMask);
    ASSERT_LT(secondKey, ownKey);
    ASSERT_EQ(manager->Connect(3, second), 0);
    connection = manager->GetConnection(3);
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(SECOND_SECRET ^ 1, CONNECTION_MSG_REQUEST, 3, 1, 0));
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty());
    EXPECT_TRUE(connection->m_dialled);
    EXPECT_EQ(connection->m_state, CConnection::CONNECTION_STATE_CONNECTING);
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(SECOND_SECRET, CONNECTION_MSG_REQUEST, 3, 1, secondKey));
    const auto responses = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(responses.size(), 1u) << "answered on the transport the request came over";
    EXPECT_EQ(Decode(responses[0].m_payload).m_kind, CONNECTION_MSG_RESPONSE);
    EXPECT_EQ(connection->m_state, CConnection::CONNECTION_STATE_ACCEPTING);
    EXPECT_EQ(connection->m_networkId.m_transportMask,
              OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER).m_transportMask);
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(SECOND_SECRET, CONNECTION_MSG_FINALIZE, 3));
    manager->Update();
    EXPECT_TRUE(manager->IsConnected(3)) << "nothing left of the given-up dial to confirm";
}

TEST_F(ConnectionManagerTest, SilenceStallsThenDropsButAPausedLoopDoesNot)
{
    CConnectionManager* manager = GetConnectionMgr();
    CConnection* server = ConnectedMember(0, SERVER_PEER);
    CConnection* other = ConnectedMember(2, OTHER_PEER);
    manager->Update();

    // A paused game loop: three seconds pass between two updates with no traffic.
    m_clock.Advance(3000);
    manager->Update();
    int member = -1;
    EXPECT_FALSE(TakeEvent(CConnectionManager::CONNECTION_EVENT_STALLED, member));

    // Both peers are heard; then frames keep the server alive while the other falls silent.
    DeliverData(PACKET_TYPE_TRANSPORT_PING, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER), 0,
                "");
    DeliverData(PACKET_TYPE_TRANSPORT_PING, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER), 2,
                "");
    const std::uint32_t lastRecv = other->m_lastRecvTime;
    auto frameAfter = [&](int ms)
    {
        m_clock.Advance(ms);
        DeliverData(PACKET_TYPE_TRANSPORT_PONG, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
                    0, "");
        manager->Update();
    };
    for (int frame = 0; frame < 21; ++frame)
    {
        frameAfter(100);
    }
    EXPECT_FALSE(TakeEvent(CConnectionManager::CONNECTION_EVENT_STALLED, member))
        << "silent 2000 ms up to the previous update is not yet a stall";
    frameAfter(1);
    ASSERT_TRUE(TakeEvent(CConnectionManager::CONNECTION_EVENT_STALLED, member));
    EXPECT_EQ(member, 2);
    EXPECT_EQ(server->m_stalled, 0);
    EXPECT_EQ(other->m_stalled, 1);

    // The drop comes once the previous update is over 15000 ms after the last frame.
    for (int silent = 0; silent < 15000;
         silent = static_cast<int>(static_cast<std::uint32_t>(m_clock.m_nowMs.load()) - lastRecv))
    {
        frameAfter(std::min(100, 15000 - silent));
    }
    frameAfter(1);
    EXPECT_NE(manager->GetConnection(2), nullptr) << "15000 ms at the previous update";
    frameAfter(1);
    EXPECT_EQ(manager->GetConnection(2), nullptr) << "15001 ms at the previous update";
    EXPECT_TRUE(TakeEvent(CConnectionManager::CONNECTION_EVENT_DISCONNECTED, member));
    EXPECT_EQ(member, 2);
    EXPECT_FALSE(GetOnline()->m_events.HasEvents()) << "only the server's loss is reported";

    // The server falls silent too: the facade hears cause 5.
    m_clock.Advance(15200);
    manager->Update();
    manager->Update();
    EXPECT_EQ(manager->GetConnection(0), nullptr);
    int cause = -1;
    EXPECT_EQ(GetOnline()->m_events.GetEventData(COnline::ONLINE_EVENT_DISCONNECTED, &cause,
                                                 sizeof(cause)),
              4);
    EXPECT_EQ(cause, 5);
    GetOnline()->m_events.Clear();
}

// A source address can be forged: whatever kind a frame is, it shows a member alive only with
// the member's connection secret at its end, and a forged stream of the rest never keeps a
// departed member in the room.
TEST(ConnectionManagerHostileTest, OnlyFramesWithTheConnectionsSecretShowAMemberAlive)
{
    constexpr int MEMBER = 3;
    constexpr int OTHER = 7;
    constexpr std::uint64_t GUESSED = 0x0BADC0DE;
    constexpr std::uint64_t HIGH_BIT = std::uint64_t{1} << 63;
    const auto secretOf = &RecordedDevice::SecretOf;
    const std::string reply = PingRecord(1, MEMBER, 0, false);
    const struct
    {
        const char* m_what;
        tPACKET_TYPE m_type;
        std::string m_frame;
        bool m_alive;
    } cases[] = {
        {"a keep-alive", PACKET_TYPE_TRANSPORT_PING, Seal(secretOf(MEMBER)), true},
        {"a pong", PACKET_TYPE_TRANSPORT_PONG, Seal(secretOf(MEMBER)), true},
        {"a finalize", PACKET_TYPE_CONNECTION,
         Encode(secretOf(MEMBER), CONNECTION_MSG_FINALIZE, MEMBER), true},
        {"a ping reply", PACKET_TYPE_PING, reply + Seal(secretOf(MEMBER)), true},
        {"a frame of an unregistered type", PACKET_TYPE_MATCHING_BROADCAST_RELIABLE,
         Seal(secretOf(MEMBER)), false},
        {"an empty keep-alive", PACKET_TYPE_TRANSPORT_PING, "", false},
        {"a keep-alive with another member's secret", PACKET_TYPE_TRANSPORT_PING,
         Seal(secretOf(OTHER)), false},
        {"a keep-alive with a guessed secret", PACKET_TYPE_TRANSPORT_PING, Seal(GUESSED), false},
        {"a keep-alive whose secret matches in its low 32 bits only", PACKET_TYPE_TRANSPORT_PING,
         Seal(secretOf(MEMBER) ^ HIGH_BIT), false},
        {"an empty pong", PACKET_TYPE_TRANSPORT_PONG, "", false},
        {"a pong with a guessed secret", PACKET_TYPE_TRANSPORT_PONG, Seal(GUESSED), false},
        {"a finalize with a guessed secret", PACKET_TYPE_CONNECTION,
         Encode(GUESSED, CONNECTION_MSG_FINALIZE, MEMBER), false},
        {"a finalize whose secret matches in its low 32 bits only", PACKET_TYPE_CONNECTION,
         Encode(secretOf(MEMBER) ^ HIGH_BIT, CONNECTION_MSG_FINALIZE, MEMBER), false},
        {"a request with a guessed secret", PACKET_TYPE_CONNECTION,
         Encode(GUESSED, CONNECTION_MSG_REQUEST, MEMBER, 0, 0), false},
        {"an unsealed ping reply", PACKET_TYPE_PING, reply, false},
        {"a ping reply with another member's secret", PACKET_TYPE_PING,
         reply + Seal(secretOf(OTHER)), false},
        {"a ping request with a guessed secret", PACKET_TYPE_PING,
         PingRecord(1, MEMBER, 0, true) + Seal(GUESSED), false},
    };
    const CNetworkId fromMember = OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::OTHER_PEER);
    /// The server's connections to the member and to another.
    const auto connect = [](RecordedDevice& device)
    {
        device.m_directory.m_memberId = 0;
        CConnection* member = device.ConnectedMember(MEMBER, RecordedDevice::OTHER_PEER);
        device.ConnectedMember(OTHER, 0x33);
        return member;
    };
    for (const auto& c : cases)
    {
        const std::string seen = OnADeviceOfItsOwn(
            [&](RecordedDevice& device)
            {
                CConnection* member = connect(device);
                device.m_clock.Advance(10);
                const std::uint32_t heard = member->m_lastRecvTime;
                RecordedDevice::Deliver(c.m_type, fromMember, c.m_frame);
                return std::string(member->m_lastRecvTime != heard ? "alive" : "unheard") +
                       (GetConnectionMgr()->IsConnected(MEMBER) ? "" : ", dropped");
            });
        EXPECT_EQ(seen, c.m_alive ? "alive" : "unheard") << c.m_what;
    }

    // The member departs without a word; a forger keeps sending the refused frames in its name.
    const std::string departure = OnADeviceOfItsOwn(
        [&](RecordedDevice& device)
        {
            CConnectionManager* manager = GetConnectionMgr();
            const std::uint32_t departed = connect(device)->m_lastRecvTime;
            const auto silence = [&]
            { return static_cast<std::uint32_t>(device.m_clock.m_nowMs.load()) - departed; };
            while (manager->GetConnection(MEMBER) != nullptr && silence() < 20000)
            {
                device.m_clock.Advance(100);
                for (const auto& c : cases)
                {
                    if (!c.m_alive)
                    {
                        RecordedDevice::Deliver(c.m_type, fromMember, c.m_frame);
                    }
                }
                manager->Update();
                device.TakeFrames(PACKET_TYPE_TRANSPORT_PING);
            }
            return std::string(manager->GetConnection(MEMBER) == nullptr ? "dropped" : "kept") +
                   (silence() <= CConnection::DROP_TIMEOUT_MS + 200 ? "" : " late");
        });
    EXPECT_EQ(departure, "dropped") << "after its silence";
}

/// Member 2 with connections to the server (member 0) and to member 3.
void ConnectAsMemberTwo(RecordedDevice& device)
{
    device.m_directory.m_memberId = 2;
    device.ConnectedMember(0, RecordedDevice::SERVER_PEER);
    device.ConnectedMember(3, RecordedDevice::OTHER_PEER);
}

/// Whether a kick of this member was raised (and which member it named).
std::string KickSeen()
{
    int member = -1;
    return TakeEvent(CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, member)
               ? "kicked " + std::to_string(member)
               : "no kick";
}

// Source addresses can be forged: a notice or removal from a member's address without its
// connection's secret is refused like one from the wrong address.
TEST(ConnectionManagerHostileTest, RemovalsAndNoticesAreObeyedOnlyFromTheirOwnConnection)
{
    const auto secretOf = &RecordedDevice::SecretOf;
    const CNetworkId fromServer =
        OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::SERVER_PEER);
    const CNetworkId fromOther = OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::OTHER_PEER);
    const CNetworkId fromStranger = OneTransport(TRANSPORT_BT_UNRELIABLE, 0x33);
    const struct
    {
        const char* m_what;
        CNetworkId m_from;
        std::string m_message;
    } refused[] = {
        {"a removal from another member", fromOther,
         Encode(secretOf(3), CONNECTION_MSG_DISCONNECT_MEMBER, 2, 0, 0, true)},
        {"the server's notice from a stranger", fromStranger,
         Encode(secretOf(0), CONNECTION_MSG_DISCONNECT_PEER, 0)},
        {"the server's notice from another member", fromOther,
         Encode(secretOf(0), CONNECTION_MSG_DISCONNECT_PEER, 0)},
        {"a removal from the server's address without its secret", fromServer,
         Encode(secretOf(3), CONNECTION_MSG_DISCONNECT_MEMBER, 2, 0, 0, true)},
        {"the server's notice from its address without its secret", fromServer,
         Encode(secretOf(0) ^ 1, CONNECTION_MSG_DISCONNECT_PEER, 0)},
        {"the server's notice with its secret's low 32 bits only", fromServer,
         Encode(secretOf(0) ^ (std::uint64_t{1} << 40), CONNECTION_MSG_DISCONNECT_PEER, 0)},
        {"a member's notice from its address without its secret", fromOther,
         Encode(secretOf(0), CONNECTION_MSG_DISCONNECT_PEER, 3)},
    };
    for (const auto& c : refused)
    {
        const std::string seen = OnADeviceOfItsOwn(
            [&](RecordedDevice& device)
            {
                ConnectAsMemberTwo(device);
                RecordedDevice::Deliver(PACKET_TYPE_CONNECTION, c.m_from, c.m_message);
                return std::to_string(GetConnectionMgr()->GetConnectionCount(true)) +
                       " connections, " + KickSeen();
            });
        EXPECT_EQ(seen, "2 connections, no kick") << c.m_what;
    }
}

TEST_F(ConnectionManagerTest, APeersOwnNoticeAndTheServersKickAreObeyed)
{
    CConnectionManager* manager = GetConnectionMgr();
    ConnectAsMemberTwo(*this);
    const CNetworkId fromServer = OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER);
    const CNetworkId fromOther = OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER);
    int member = -1;
    Deliver(PACKET_TYPE_CONNECTION, fromOther,
            Encode(SecretOf(3), CONNECTION_MSG_DISCONNECT_PEER, 3));
    EXPECT_FALSE(manager->IsConnected(3)) << "a peer may close its own connection";
    Deliver(PACKET_TYPE_CONNECTION, fromServer,
            Encode(SecretOf(0), CONNECTION_MSG_DISCONNECT_MEMBER, 2, 0, 0, true));
    EXPECT_FALSE(manager->IsConnected(0)) << "kicked by the server: every connection closes";
    EXPECT_TRUE(TakeEvent(CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, member));
    EXPECT_EQ(member, 2);

    // Closing again sends nothing and raises nothing.
    TakeFrames(PACKET_TYPE_CONNECTION);
    manager->m_events.Clear();
    EXPECT_EQ(manager->GetConnection(0)->Disconnect(), 0);
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty());
    EXPECT_FALSE(manager->m_events.HasEvents());
}

/// The server kicks member 2: its closing notice arrives before the kick.
void TakeTheServersClosingNotice(RecordedDevice& device)
{
    ConnectAsMemberTwo(device);
    RecordedDevice::Deliver(PACKET_TYPE_CONNECTION,
                            OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::SERVER_PEER),
                            Encode(RecordedDevice::SecretOf(0), CONNECTION_MSG_DISCONNECT_PEER, 0));
}

// Once the server's connection is closed, only the server's own kick of this member, with
// that connection's secret, is still believed.
TEST(ConnectionManagerHostileTest, AfterTheServersClosingNoticeOnlyItsKickIsBelieved)
{
    const auto secretOf = &RecordedDevice::SecretOf;
    const CNetworkId fromServer =
        OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::SERVER_PEER);
    const CNetworkId fromOther = OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::OTHER_PEER);
    const struct
    {
        const char* what;
        CNetworkId from;
        int memberId;
        bool kicked;
        std::uint64_t secret;
    } ignored[] = {
        {"another member's claim", fromOther, 2, true, secretOf(0)},
        {"a removal that is no kick", fromServer, 2, false, secretOf(0)},
        {"another member's kick", fromServer, 3, true, secretOf(0)},
        {"a kick without the closed connection's secret", fromServer, 2, true, secretOf(3)},
    };
    for (const auto& removal : ignored)
    {
        const std::string seen = OnADeviceOfItsOwn(
            [&](RecordedDevice& device)
            {
                TakeTheServersClosingNotice(device);
                const bool closed = !GetConnectionMgr()->IsConnected(0);
                RecordedDevice::Deliver(PACKET_TYPE_CONNECTION, removal.from,
                                        Encode(removal.secret, CONNECTION_MSG_DISCONNECT_MEMBER,
                                               removal.memberId, 0, 0, removal.kicked));
                return std::string(closed ? "server closed, " : "server open, ") + KickSeen() +
                       (GetConnectionMgr()->IsConnected(3) ? "" : ", member 3 closed");
            });
        EXPECT_EQ(seen, "server closed, no kick") << removal.what;
    }
}

TEST_F(ConnectionManagerTest, AKickOvertakenByTheServersClosingNoticeIsStillBelieved)
{
    CConnectionManager* manager = GetConnectionMgr();
    TakeTheServersClosingNotice(*this);
    EXPECT_FALSE(manager->IsConnected(0));
    const CNetworkId fromServer = OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER);
    int member = -1;
    EXPECT_TRUE(manager->IsConnected(3));
    Deliver(PACKET_TYPE_CONNECTION, fromServer,
            Encode(SecretOf(0), CONNECTION_MSG_DISCONNECT_MEMBER, 2, 0, 0, true));
    EXPECT_TRUE(TakeEvent(CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, member));
    EXPECT_EQ(member, 2);
    EXPECT_FALSE(manager->IsConnected(3)) << "kicked: every connection closes";

    // Believed once: the same kick again is not.
    Deliver(PACKET_TYPE_CONNECTION, fromServer,
            Encode(SecretOf(0), CONNECTION_MSG_DISCONNECT_MEMBER, 2, 0, 0, true));
    EXPECT_FALSE(TakeEvent(CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, member));
}

// The server kicks a member as soon as its own side of the handshake is done: the kick may come
// before the member's next update marks its dial connected, and still holds.
TEST_F(ConnectionManagerTest, AKickBeforeTheDialIsMarkedConnectedIsBelieved)
{
    CConnectionManager* manager = GetConnectionMgr();
    CNetworkId server = PeerId(SERVER_PEER);
    ASSERT_EQ(manager->Connect(0, server), 0);
    m_clock.Advance(51);
    manager->Update();
    const auto requests = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_FALSE(requests.empty());
    const std::uint64_t dialSecret = Decode(requests[0].m_payload).m_secret;
    for (tTRANSPORT_TYPE kind : {TRANSPORT_BT_UNRELIABLE, TRANSPORT_BT_RELIABLE})
    {
        Deliver(PACKET_TYPE_CONNECTION, OneTransport(kind, SERVER_PEER),
                Encode(dialSecret, CONNECTION_MSG_RESPONSE, 0, 5));
    }
    ASSERT_EQ(m_directory.GetMemberId(), 5);
    ASSERT_EQ(manager->GetConnection(0)->m_state, CConnection::CONNECTION_STATE_CONNECTING);

    const CNetworkId fromServer = OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER);
    int member = -1;
    Deliver(PACKET_TYPE_CONNECTION, fromServer,
            Encode(dialSecret ^ 1, CONNECTION_MSG_DISCONNECT_MEMBER, 5, 0, 0, true));
    EXPECT_FALSE(TakeEvent(CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, member))
        << "not without the dial's secret";
    Deliver(PACKET_TYPE_CONNECTION, fromServer,
            Encode(dialSecret, CONNECTION_MSG_DISCONNECT_MEMBER, 5, 0, 0, true));
    ASSERT_TRUE(TakeEvent(CConnectionManager::CONNECTION_EVENT_MEMBER_KICKED, member));
    EXPECT_EQ(member, 5);
    manager->Update();
    EXPECT_FALSE(manager->IsConnected(0)) << "the kicked member's dial is closed, not completed";
}

TEST_F(ConnectionManagerTest, ServerRemovingAMemberTellsEveryConnectedMember)
{
    CConnectionManager* manager = GetConnectionMgr();
    m_directory.m_memberId = 0;
    ConnectedMember(1, SERVER_PEER);
    ConnectedMember(2, OTHER_PEER);
    TakeFrames(PACKET_TYPE_CONNECTION);
    EXPECT_EQ(manager->Disconnect(1, true), 0);
    const auto frames = TakeFrames(PACKET_TYPE_CONNECTION);
    std::vector<std::uint64_t> secrets;
    for (const Frame& frame : frames)
    {
        const tConnectionMsg message = Decode(frame.m_payload);
        if (message.m_kind == CONNECTION_MSG_DISCONNECT_MEMBER && message.m_memberId == 1 &&
            message.m_kicked == 1)
        {
            secrets.push_back(message.m_secret);
        }
    }
    std::sort(secrets.begin(), secrets.end());
    EXPECT_EQ(secrets, (std::vector<std::uint64_t>{SecretOf(1), SecretOf(2)}))
        << "one removal to each member, with its connection's secret, on the unreliable kind";
    EXPECT_FALSE(manager->IsConnected(1));
    EXPECT_TRUE(manager->IsConnected(2));
    EXPECT_EQ(manager->GetConnMemberIdList(false), (std::vector<int>{1, 2}));
}

TEST_F(ConnectionManagerTest, PingsAreAnsweredAndStaleRepliesAddNoSample)
{
    CConnection* server = ConnectedMember(0, SERVER_PEER);
    // A request is answered whoever sends it, with the seal it came with.
    for (const std::string& seal : {std::string(), Seal(0x1234)})
    {
        Deliver(PACKET_TYPE_PING, OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER),
                PingRecord(1, 0, 77, true) + seal);
        const auto replies = TakeFrames(PACKET_TYPE_PING);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].m_payload, PingRecord(1, 0, 77, false) + seal);
    }

    const auto now = GetOnline()->GetNetworkTime();
    struct Reply
    {
        std::int32_t m_sequence;
        std::uint32_t m_roundTripMs;
        std::size_t m_samples;
    };
    for (const Reply& reply : {Reply{5, 40, 1}, Reply{6, 3001, 1}, Reply{4, 10, 1}})
    {
        m_clock.Advance(1);
        Deliver(PACKET_TYPE_PING, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
                PingRecord(reply.m_sequence, 0, now + 1 - reply.m_roundTripMs, false) +
                    Seal(SecretOf(0)));
        EXPECT_EQ(server->m_stats[CConnection::STATS_ROUND_TRIP].GetSampleCount(), reply.m_samples)
            << "sequence " << reply.m_sequence;
        EXPECT_EQ(server->m_lastRecvTime, static_cast<std::uint32_t>(m_clock.m_nowMs.load()));
        m_clock.Advance(-1);
    }
    Deliver(PACKET_TYPE_PING, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            PingRecord(9, 0, now, false) + Seal(SecretOf(2)));
    EXPECT_EQ(server->m_stats[CConnection::STATS_ROUND_TRIP].GetSampleCount(), 1u)
        << "a reply without the connection's secret adds no sample";
}

constexpr int HONEST_MEMBER = 3;
constexpr int ATTACKER_MEMBER = 7;
constexpr std::uint32_t ATTACKER_PEER = 0x33;
constexpr std::uint64_t HONEST_KEY = 0xC0FFEE;

/// The server with an honest member (who dialled with HONEST_KEY) and an attacker connected.
CConnection* ServeHonestAndAttacker(RecordedDevice& device)
{
    device.m_directory.m_memberId = 0;
    CConnection* honest = device.ConnectedMember(HONEST_MEMBER, RecordedDevice::OTHER_PEER);
    honest->m_initiatorKey = HONEST_KEY;
    device.ConnectedMember(ATTACKER_MEMBER, ATTACKER_PEER);
    device.TakeFrames(PACKET_TYPE_CONNECTION);
    return honest;
}

// A member the server has accepted speaks for itself only: every control frame it sends in
// another's name, or that would change who the server is, is refused and the room goes on,
// whether it comes from the member's own address or with the honest member's address forged.
TEST(ConnectionManagerHostileTest, AnAcceptedMemberCannotSpeakForAnotherOrRenameTheServer)
{
    const std::uint64_t attackers = RecordedDevice::SecretOf(ATTACKER_MEMBER);
    const CNetworkId fromAttacker = OneTransport(TRANSPORT_BT_UNRELIABLE, ATTACKER_PEER);
    const CNetworkId forged = OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::OTHER_PEER);
    const struct
    {
        const char* m_what;
        std::string m_message;
    } cases[] = {
        {"a response assigning the server an id",
         Encode(attackers, CONNECTION_MSG_RESPONSE, ATTACKER_MEMBER, 9)},
        {"a response in the server's name", Encode(attackers, CONNECTION_MSG_RESPONSE, 0, 9)},
        {"a request in the honest member's name",
         Encode(attackers, CONNECTION_MSG_REQUEST, HONEST_MEMBER, 0, HONEST_KEY)},
        {"a request in the server's own name", Encode(attackers, CONNECTION_MSG_REQUEST, 0, 0, 5)},
        {"a finalize for the honest member",
         Encode(attackers, CONNECTION_MSG_FINALIZE, HONEST_MEMBER)},
        {"a removal of the honest member",
         Encode(attackers, CONNECTION_MSG_DISCONNECT_MEMBER, HONEST_MEMBER, 0, 0, true)},
        {"a leave notice in the honest member's name",
         Encode(attackers, CONNECTION_MSG_DISCONNECT_PEER, HONEST_MEMBER)},
    };
    for (const bool forgedSource : {false, true})
    {
        const CNetworkId& from = forgedSource ? forged : fromAttacker;
        for (const auto& c : cases)
        {
            const std::string seen = OnADeviceOfItsOwn(
                [&](RecordedDevice& device)
                {
                    CConnectionManager* manager = GetConnectionMgr();
                    CConnection* honest = ServeHonestAndAttacker(device);
                    const CNetworkId honestId = honest->m_networkId;
                    RecordedDevice::Deliver(PACKET_TYPE_CONNECTION, from, c.m_message);
                    manager->Update();
                    std::string room = "member " + std::to_string(device.m_directory.GetMemberId());
                    room += manager->IsConnected(HONEST_MEMBER) ? ", honest connected"
                                                                : ", honest lost";
                    if (honest->m_networkId.GetKey(honest->m_networkId.m_transportMask) !=
                        honestId.GetKey(honestId.m_transportMask))
                    {
                        room += " at another address";
                    }
                    room += manager->GetConnection(0) != nullptr ? ", a server connection" : "";
                    room +=
                        ", " + std::to_string(manager->GetConnectionCount(true)) + " connections";
                    room += device.TakeFrames(PACKET_TYPE_CONNECTION).empty() ? "" : ", answered";
                    return room;
                });
            EXPECT_EQ(seen, "member 0, honest connected, 2 connections")
                << c.m_what << (forgedSource ? ", forged" : ", own address");
        }
    }
}

TEST_F(ConnectionManagerTest, AnAcceptedMembersKeyIsNoIdentity)
{
    CConnectionManager* manager = GetConnectionMgr();
    ServeHonestAndAttacker(*this);
    const CNetworkId forged = OneTransport(TRANSPORT_BT_UNRELIABLE, OTHER_PEER);

    // The attacker's own dial repeated with the honest member's address forged joins nothing.
    Deliver(PACKET_TYPE_CONNECTION, forged,
            Encode(SecretOf(ATTACKER_MEMBER), CONNECTION_MSG_REQUEST, -1, 0, HONEST_KEY));
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty());
    // The initiator key is no identity: a join with the honest member's key is a newcomer's.
    m_directory.m_nextId = 9;
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, 0x44),
            Encode(0x44, CONNECTION_MSG_REQUEST, -1, 0, HONEST_KEY));
    const auto answers = TakeFrames(PACKET_TYPE_CONNECTION);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Decode(answers[0].m_payload).m_peerMemberId, 9);

    // The honest member's own further transport still joins its connection.
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_RELIABLE, OTHER_PEER),
            Encode(SecretOf(HONEST_MEMBER), CONNECTION_MSG_REQUEST, HONEST_MEMBER, 0, HONEST_KEY));
    EXPECT_EQ(TakeFrames(PACKET_TYPE_CONNECTION).size(), 2u) << "answered on both transports";
    manager->Update();
    EXPECT_TRUE(manager->IsConnected(HONEST_MEMBER));
}

/// The data frames the member receiver got, as "member:payload" words.
std::string s_dataFrames;

void RecordDataFrame(int memberId, char* data, int length)
{
    s_dataFrames += std::to_string(memberId) + ":" + std::string(data, data + length) + " ";
}

TEST_F(ConnectionManagerTest, DataFramesToAMemberAreSealedWithItsConnectionsSecret)
{
    CConnectionManager* manager = GetConnectionMgr();
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_UNRELIABLE,
                                           &RecordDataFrame);
    m_directory.m_memberId = 0;
    ConnectedMember(3, OTHER_PEER);
    ASSERT_GE(manager->SendTo(PACKET_TYPE_MATCHING, 3, const_cast<char*>("hi"), 2), 0);
    const auto sent = TakeDataFrames(PACKET_TYPE_MATCHING);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].m_payload, "hi");
    EXPECT_EQ(sent[0].m_secret, SecretOf(3));
    std::string longest(CTransportManager::MAX_PAYLOAD_BYTES - FRAME_SECRET_BYTES + 1, 'x');
    EXPECT_EQ(
        manager->SendTo(PACKET_TYPE_MATCHING, 3, longest.data(), static_cast<int>(longest.size())),
        -1)
        << "no room left for the seal";
    CConnectionManager::UnregisterPacketType(PACKET_TYPE_MATCHING);
}

TEST(ConnectionManagerHostileTest, DataFramesSpeakForAMemberOnlyWithItsConnectionsSecret)
{
    const std::string plain = "note";
    const auto seal = [&](std::uint64_t secret)
    {
        char sealed[64];
        const int length = SealDataFrame(plain.data(), 4, secret, sealed, sizeof(sealed));
        return std::string(sealed, static_cast<std::size_t>(length > 0 ? length : 0));
    };
    const std::uint64_t honests = RecordedDevice::SecretOf(3);
    const CNetworkId fromHonest = OneTransport(TRANSPORT_BT_UNRELIABLE, RecordedDevice::OTHER_PEER);
    const struct
    {
        const char* m_what;
        CNetworkId m_from;
        std::string m_frame;
        const char* m_received;
    } cases[] = {
        {"sealed with the member's secret", fromHonest, seal(honests), "3:note "},
        {"the same over its other transport",
         OneTransport(TRANSPORT_BT_RELIABLE, RecordedDevice::OTHER_PEER), seal(honests), "3:note "},
        {"unsealed, from the member's address", fromHonest, plain + "12345678", ""},
        {"sealed with another member's secret", fromHonest, seal(RecordedDevice::SecretOf(7)), ""},
        {"sealed with a secret of 0", fromHonest, seal(0), ""},
        {"shorter than a seal", fromHonest, "1234567", ""},
        {"empty", fromHonest, "", ""},
        {"sealed right, from a stranger's address", OneTransport(TRANSPORT_BT_UNRELIABLE, 0x44),
         seal(honests), ""},
    };
    for (const auto& c : cases)
    {
        const std::string seen = OnADeviceOfItsOwn(
            [&](RecordedDevice& device)
            {
                CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_UNRELIABLE,
                                                       &RecordDataFrame);
                device.m_directory.m_memberId = 0;
                CConnection* honest = device.ConnectedMember(3, RecordedDevice::OTHER_PEER);
                device.ConnectedMember(7, 0x33);
                device.m_clock.Advance(10);
                const std::uint32_t heard = honest->m_lastRecvTime;
                RecordedDevice::Deliver(PACKET_TYPE_MATCHING, c.m_from, c.m_frame);
                return s_dataFrames + (honest->m_lastRecvTime != heard ? "| alive" : "| unheard");
            });
        // Only a believed frame shows the member alive.
        EXPECT_EQ(seen,
                  std::string(c.m_received) + (c.m_received[0] != '\0' ? "| alive" : "| unheard"))
            << c.m_what;
    }
}

// A response counts only on a connection this side dialled and is still dialling: a device
// that accepted the peer takes no member id from it.
TEST_F(ConnectionManagerTest, AResponseOnAnAcceptedConnectionAssignsNothing)
{
    CConnectionManager* manager = GetConnectionMgr();
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(0x77, CONNECTION_MSG_REQUEST, 0, -1, 0x77));
    ASSERT_NE(manager->GetConnection(0), nullptr);
    TakeFrames(PACKET_TYPE_CONNECTION);
    Deliver(PACKET_TYPE_CONNECTION, OneTransport(TRANSPORT_BT_UNRELIABLE, SERVER_PEER),
            Encode(0x77, CONNECTION_MSG_RESPONSE, 0, 5));
    EXPECT_EQ(m_directory.GetMemberId(), -1);
    EXPECT_TRUE(TakeFrames(PACKET_TYPE_CONNECTION).empty()) << "no finalize for a response";
}

TEST(ConnectionManagerHostileTest, HostileControlFramesNeverCrashOrAssignAnId)
{
    const std::string seen = OnADeviceOfItsOwn(
        [](RecordedDevice& device)
        {
            device.ConnectedMember(0, RecordedDevice::SERVER_PEER);
            std::mt19937 random(49);
            for (int round = 0; round < 3000; ++round)
            {
                std::string bytes(random() % 24, '\0');
                for (char& byte : bytes)
                {
                    byte = static_cast<char>(random());
                }
                if (!bytes.empty())
                {
                    bytes[0] = static_cast<char>(random() % 6);
                }
                const auto type = round % 2 == 0 ? PACKET_TYPE_CONNECTION : PACKET_TYPE_PING;
                RecordedDevice::Deliver(
                    type, OneTransport(TRANSPORT_BT_UNRELIABLE, 0x40 + random() % 4), bytes);
            }
            return "member id " + std::to_string(device.m_directory.GetMemberId());
        });
    EXPECT_EQ(seen, "member id -1") << "no stranger's response assigns an id";
}

}  // namespace
