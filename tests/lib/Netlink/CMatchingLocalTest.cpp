// The local provider in one process: member ids and masks, the change-server rule, and the
// room list fed with announcements as the receiver thread would deliver them, on a clock the
// test moves. No socket is opened here.
#include "Netlink/CMatchingLocal.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetBitStream.h"
#include "support/NetTestSupport.h"
#include "support/RoomAnnouncement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

namespace
{

class MatchingLocalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetOnline()->SetClock(&m_clock);
        CMatching::m_eventQueue.Clear();
        CMatching::m_eventQueueInternal.Clear();
    }
    void TearDown() override
    {
        CMatching::m_eventQueue.Clear();
        CMatching::m_eventQueueInternal.Clear();
        GetOnline()->SetClock(nullptr);
    }

    /// An announcement of a room whose server listens on UDP 127.0.0.1:5000 + host (an
    /// address whose name lookup stays on this machine).
    static std::vector<char> Announcement(int host, int serverId, int members, bool closed,
                                          int mode)
    {
        return RoomAnnouncement(LOOPBACK, static_cast<std::uint16_t>(5000 + host), serverId,
                                members, closed, mode);
    }

    /// The UDP socket an announcement's record names.
    static CNetworkId SenderOf(const std::vector<char>& message)
    {
        if (message.size() <= 16)
        {
            return {};
        }
        const auto port = static_cast<std::uint16_t>(static_cast<std::uint8_t>(message[9]) |
                                                     static_cast<std::uint8_t>(message[10]) << 8);
        return CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, port);
    }
    /// Delivers an announcement (or request) as sent from the UDP socket its record names.
    void Deliver(std::vector<char> message)
    {
        CNetworkId from = SenderOf(message);
        m_matching.BroadcastPacketReceiverCallback(from, message.data(),
                                                   static_cast<int>(message.size()));
    }
    /// The nonce this device asked the room at from to confirm with; 0 when it asked none.
    std::uint32_t NonceAskedOf(const CNetworkId& from)
    {
        const std::uint64_t key =
            static_cast<std::uint64_t>(from.m_udpAddress) << 16 | from.m_udpPort;
        CNetLock lock(m_matching.m_roomListLock);
        const auto asked = m_matching.m_askedRooms.find(key);
        return asked == m_matching.m_askedRooms.end()
                   ? 0
                   : m_matching.ConfirmNonce(key,
                                             static_cast<std::uint32_t>(asked->second.lastAskedAt) /
                                                 CMatchingLocal::CONFIRM_EPOCH_MS);
    }
    /// Delivers the answer with nonce of the room the announcement describes, as sent from
    /// from.
    void Confirm(const CNetworkId& from, std::uint32_t nonce, const std::vector<char>& announcement)
    {
        std::vector<char> answer = RoomConfirmation(nonce, announcement);
        CNetworkId sender = from;
        m_matching.BroadcastPacketReceiverCallback(sender, answer.data(),
                                                   static_cast<int>(answer.size()));
    }
    /// Delivers an announcement and its server's answer to the confirmation asked.
    void Announce(const std::vector<char>& message)
    {
        Deliver(message);
        Confirm(SenderOf(message), NonceAskedOf(SenderOf(message)), message);
    }

    static constexpr std::uint32_t LOOPBACK = 0x0100007F;

    ManualNetClock m_clock;
    CMatchingLocal m_matching;
};

TEST_F(MatchingLocalTest, MemberMasksGiveOneSlotPerSixteenIdsAndNoneOutOfRange)
{
    const struct
    {
        int id;
        std::uint32_t mask;
    } cases[] = {{INT_MIN, 0},    {-1, 0},  {0, 0},      {1, 1},          {16, 1},
                 {17, 2},         {33, 4},  {49, 8},     {496, 1u << 30}, {497, 1u << 31},
                 {512, 1u << 31}, {513, 0}, {INT_MAX, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_matching.GetMemberMask(c.id), c.mask) << "id " << c.id;
        EXPECT_EQ(m_matching.GetMemberIndex(c.id), c.mask == 0 ? -1 : __builtin_ctz(c.mask))
            << "id " << c.id;
    }
}

TEST_F(MatchingLocalTest, NewMemberIdsSweepTheSlotsSkipUsedOnesAndStopWhenFullOrAtTheLimit)
{
    // A fresh counter in an empty room: one id per slot.
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
    {
        ids.push_back(m_matching.GenerateNewMemberId());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 17, 33, 49}));

    // Members come and go for ever: the ids of those who left come round again, each only
    // after all the others, and the room never runs out of them.
    std::vector<int> seen(CMatchingLocal::MAX_MEMBER_ID + 1, 0);
    for (int join = 0; join < 20 * 272; ++join)
    {
        const int id = m_matching.GenerateNewMemberId();
        ASSERT_GE(id, 1) << "join " << join;
        ASSERT_LE(id, 272) << "join " << join;
        ++seen[static_cast<std::size_t>(id)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 20), 272) << "each id as often as another";

    // Slots 0 and 1 in use: the counter passes them.
    static_cast<void>(m_matching.m_roomInfo.memberIdCounter.SetValue(0));
    m_matching.m_serverMemberId = 1;
    m_matching.m_memberId = 17;
    m_matching.m_roomMaskDirty = true;
    EXPECT_EQ(m_matching.GenerateNewMemberId(), 33);
    EXPECT_EQ(m_matching.m_roomInfo.memberIdCounter.GetValue(), 3);

    // The server of a room whose 17 reachable slots are all taken.
    m_matching.m_initialized = true;
    m_matching.m_memberId = 1;
    m_matching.m_maxMembers = 32;
    for (std::uint32_t slot = 0; slot < 17; ++slot)
    {
        static_cast<void>(m_matching.m_memberList[slot].memberId.SetValue(16 * slot + 1));
    }
    m_matching.m_roomMaskDirty = true;
    EXPECT_EQ(m_matching.GetRoomMask(), (1u << 17) - 1);
    EXPECT_EQ(m_matching.GenerateNewMemberId(), -1);

    // A server already holding m_maxMembers members refuses a newcomer.
    static_cast<void>(m_matching.m_memberList[1].memberId.SetValue(-1));
    m_matching.m_roomMaskDirty = true;
    m_matching.m_maxMembers = 1;
    EXPECT_EQ(m_matching.GenerateNewMemberId(), -1);
    m_matching.m_maxMembers = 2;
    EXPECT_EQ(m_matching.GenerateNewMemberId(), 19) << "the freed slot's next id, not 17 again";
    m_matching.m_initialized = false;
}

TEST_F(MatchingLocalTest, ChangeServerIsBelievedOnlyFromTheMemberItNamesAndNeverByTheServer)
{
    const auto changeServer = [&](int sender, std::uint8_t named, int length)
    {
        char message[] = {4, static_cast<char>(named), 0, 0, 0};
        m_matching.PacketReceiverCallback(sender, message, length);
    };
    m_matching.m_initialized = true;
    m_matching.m_memberId = 1;
    m_matching.m_serverMemberId = 1;
    changeServer(17, 17, 5);
    EXPECT_EQ(m_matching.GetServerMemberId(), 1) << "the server keeps its room";
    m_matching.m_initialized = false;

    m_matching.m_memberId = 33;
    changeServer(17, 49, 5);
    changeServer(17, 17, 4);
    EXPECT_EQ(m_matching.GetServerMemberId(), 1) << "a third party or a short message";
    EXPECT_FALSE(CMatching::m_eventQueueInternal.HasEventOccured(
        CMatching::MATCHING_INTERNAL_SERVER_CHANGED, false));
    changeServer(17, 17, 5);
    EXPECT_EQ(m_matching.GetServerMemberId(), 17);
    int newServer = 0;
    EXPECT_EQ(CMatching::m_eventQueueInternal.GetEventData(
                  CMatching::MATCHING_INTERNAL_SERVER_CHANGED, &newServer, sizeof(newServer)),
              4);
    EXPECT_EQ(newServer, 17);
}

// A member sets its own entry once connected; the server may write to it before that entry
// has arrived, while the server's copy is still empty.
TEST_F(MatchingLocalTest, TheServerNeverSendsAMemberItsOwnEntryEvenBeforeItArrived)
{
    CMatchingLocal server;
    server.m_memberId = 1;
    server.m_serverMemberId = 1;
    static_cast<void>(server.m_members[0].memberId.SetValue(1));
    m_matching.m_memberId = 17;
    m_matching.m_serverMemberId = 1;
    const CNetworkId listening = CNetworkId::Make(TRANSPORT_UDP, 0x0300000A, 4000);
    static_cast<void>(m_matching.m_members[1].memberId.SetValue(17));
    static_cast<void>(m_matching.m_members[1].networkId.SetValue(listening));

    CMemberDirectory::Install(&server);
    NetBitStream written(2048);
    static_cast<void>(server.WritePacketData(17, 1, written));
    CMemberDirectory::Install(&m_matching);
    NetBitStream read(2048);
    ASSERT_TRUE(read.SetBuffer(written.GetData(), (written.GetWriteBits() + 7) / 8));
    m_matching.ReadPacketData(1, 1, read);

    EXPECT_EQ(m_matching.m_members[0].memberId.GetValue(), 1) << "the server's entry arrives";
    EXPECT_EQ(m_matching.m_members[1].memberId.GetValue(), 17) << "the own entry stays";
    EXPECT_TRUE(m_matching.m_members[1].networkId.GetValue().Matches(listening));
}

TEST_F(MatchingLocalTest, AnnouncementsFillTheFilteredListAndRoomsArePurgedAfterTwentySeconds)
{
    CRoomSearchFilter filter;
    filter.SetSearchAttributeInt(1, CRoomSearchFilter::OPERATOR_EQUAL, 7);
    m_matching.m_initialized = true;
    m_matching.SearchRoom(filter, false, 0);
    m_matching.m_maxMembers = 4;

    Announce(Announcement(2, 1, 1, false, 7));
    Announce(Announcement(3, 1, 1, false, 8));
    {
        CNetLock lock(m_matching.m_roomListLock);
        ASSERT_EQ(m_matching.m_rooms.size(), 1u) << "the room of mode 8 fails the filter";
        EXPECT_TRUE(m_matching.m_rooms.begin()->second->hostName.empty())
            << "the receiver thread looks up no host name";
    }
    std::vector<tRoomInfo> rooms = m_matching.GetRoomList();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].memberCount, 1);
    EXPECT_EQ(rooms[0].attributes.GetAttributeInt(1), 7);
    EXPECT_FALSE(rooms[0].name.empty()) << "the address stands in until the name is known";
    EXPECT_TRUE(CMatching::m_eventQueueInternal.ConsumeEvent(
        CMatching::MATCHING_INTERNAL_ROOM_LIST_CHANGED));
    const std::uint64_t roomId = rooms[0].roomId;

    // Announced again later with two members: same room, first attributes kept.
    m_clock.Advance(3000);
    Deliver(Announcement(2, 1, 2, false, 9));
    EXPECT_EQ(m_matching.GetRoomList()[0].memberCount, 1) << "word of a change changes nothing";
    Confirm(SenderOf(Announcement(2, 1, 2, false, 9)),
            NonceAskedOf(SenderOf(Announcement(2, 1, 2, false, 9))),
            Announcement(2, 1, 2, false, 9));
    rooms = m_matching.GetRoomList();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].roomId, roomId);
    EXPECT_EQ(rooms[0].memberCount, 2);
    EXPECT_EQ(rooms[0].attributes.GetAttributeInt(1), 7);
    EXPECT_FALSE(CMatching::m_eventQueueInternal.HasEventOccured(
        CMatching::MATCHING_INTERNAL_ROOM_LIST_CHANGED, false));

    // Broken frames change nothing.
    std::vector<char> cut = Announcement(4, 1, 1, false, 7);
    cut.resize(30);
    Deliver(cut);
    Deliver({9});
    Deliver({});
    EXPECT_EQ(m_matching.GetRoomList().size(), 1u);

    // Silent for exactly 20 s the room stays; a millisecond more and it is gone, quietly.
    m_clock.Advance(20000);
    m_matching.PurgeServers();
    EXPECT_EQ(m_matching.GetRoomList().size(), 1u);
    m_clock.Advance(1);
    m_matching.PurgeServers();
    EXPECT_TRUE(m_matching.GetRoomList().empty());
    EXPECT_FALSE(CMatching::m_eventQueueInternal.HasEvents());

    // A closed-flag announcement removes the room at once; a new listing gets a new id.
    Announce(Announcement(2, 1, 1, false, 7));
    rooms = m_matching.GetRoomList();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_GT(rooms[0].roomId, roomId);
    Announce(Announcement(2, 1, 1, true, 7));
    EXPECT_TRUE(m_matching.GetRoomList().empty());
    m_matching.m_initialized = false;
}

// Word that a listed room is closed or full may come from anyone: it only makes this device
// ask the room's server, and only the server's answer, or its silence, changes the list or
// ends a join.
TEST_F(MatchingLocalTest, WordOfAClosedOrFullRoomCountsOnlyAsItsServerAnswers)
{
    m_matching.m_initialized = true;
    m_matching.m_maxMembers = 4;
    enum Answer
    {
        SILENT,
        OPEN,
        CLOSED,
        FULL
    };
    const struct
    {
        const char* what;
        bool closed;
        int members;
        Answer answer;
        bool listed;
        bool full;
    } cases[] = {
        {"closed, the server answers open", true, 1, OPEN, true, false},
        {"closed, the server answers closed", true, 1, CLOSED, false, false},
        {"closed, the server is silent", true, 1, SILENT, false, false},
        {"full, the server answers open", false, 5, OPEN, true, false},
        {"full, the server is silent", false, 5, SILENT, true, false},
        {"full, the server answers full", false, 5, FULL, true, true},
    };
    for (const auto& c : cases)
    {
        m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
        const std::vector<char> room = Announcement(2, 1, 1, false, 7);
        Announce(room);
        const std::vector<tRoomInfo> rooms = m_matching.GetRoomList();
        ASSERT_EQ(rooms.size(), 1u) << c.what;
        m_matching.JoinRoom(rooms[0].roomId);
        CMatching::m_eventQueueInternal.Clear();
        m_clock.Advance(CMatchingLocal::CONFIRM_RESEND_MS);
        Deliver(Announcement(2, 1, c.members, c.closed, 7));
        const std::uint32_t nonce = NonceAskedOf(SenderOf(room));
        EXPECT_NE(nonce, 0u) << c.what << ": the server is asked";
        EXPECT_EQ(m_matching.GetRoomList().size(), 1u) << c.what << ": word alone changes nothing";
        if (c.answer != SILENT)
        {
            Confirm(SenderOf(room), nonce,
                    Announcement(2, 1, c.answer == FULL ? 5 : 1, c.answer == CLOSED, 7));
        }
        m_clock.Advance(CMatchingLocal::CONFIRM_TIMEOUT_MS + 1);
        m_matching.TickCandidates();
        m_matching.CheckJoinTimeout();
        EXPECT_EQ(m_matching.GetRoomList().size(), c.listed ? 1u : 0u) << c.what;
        EXPECT_EQ(CMatching::m_eventQueueInternal.HasEventOccured(
                      CMatching::MATCHING_INTERNAL_ROOM_FULL, false),
                  c.full)
            << c.what;
    }
    m_matching.m_initialized = false;
}

// A room is joined at its listed address: that is the address its announcement came from.
// Whatever a sender floods the network with, the list holds a few rooms per sender host and a
// bounded number in all, and reading it stays cheap.
TEST_F(MatchingLocalTest, ForgedAnnouncementsCostBoundedMemoryAndTime)
{
    m_matching.m_initialized = true;
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    std::vector<char> message = Announcement(2, 1, 1, false, 7);
    const auto from = [](std::uint32_t address, std::uint16_t port)
    { return CNetworkId::Make(TRANSPORT_UDP, address, port); };
    const auto deliver = [&](const CNetworkId& sender)
    {
        CNetworkId copy = sender;
        m_matching.BroadcastPacketReceiverCallback(copy, message.data(),
                                                   static_cast<int>(message.size()));
    };
    deliver(CNetworkId());
    EXPECT_TRUE(m_matching.GetRoomList().empty()) << "no sender address";
    deliver(from(0x0200007F, 5003));
    Confirm(from(0x0200007F, 5003), NonceAskedOf(from(0x0200007F, 5003)), message);
    {
        CNetLock lock(m_matching.m_roomListLock);
        ASSERT_EQ(m_matching.m_rooms.size(), 1u);
        const CNetworkId& listed = m_matching.m_rooms.begin()->second->networkId;
        EXPECT_EQ(listed.m_udpAddress, 0x0200007Fu) << "listed where it came from";
        EXPECT_EQ(listed.m_udpPort, 5003);
        m_matching.m_rooms.clear();
    }

    // One record, sent from other ports and hosts, each answering its confirmation: a copy of
    // a listed room's attributes is listed once.
    const auto announce = [&](std::uint32_t address, std::uint16_t port)
    {
        deliver(from(address, port));
        Confirm(from(address, port), NonceAskedOf(from(address, port)), message);
    };
    for (std::uint32_t host = 2; host < 20; ++host)
    {
        announce(0x0000000A | host << 24, 1024);
        announce(LOOPBACK, static_cast<std::uint16_t>(2000 + host));
    }
    EXPECT_EQ(m_matching.GetRoomList().size(), 1u) << "copies of one room";
    {
        CNetLock lock(m_matching.m_roomListLock);
        m_matching.m_rooms.clear();
    }

    // Rooms of their own, from ever other ports and hosts.
    int mode = 7;
    const auto announceOwn = [&](std::uint32_t address, std::uint16_t port)
    {
        message = Announcement(2, 1, 1, false, ++mode);
        announce(address, port);
    };
    constexpr int FLOOD = 100000;
    for (int i = 0; i < FLOOD; ++i)
    {
        announceOwn(LOOPBACK, static_cast<std::uint16_t>(1024 + i % 60000));
    }
    EXPECT_EQ(m_matching.GetRoomList().size(), CMatchingLocal::MAX_ROOMS_PER_HOST);
    for (std::uint32_t host = 2; host < 200; ++host)
    {
        for (std::uint16_t port = 1024; port < 1034; ++port)
        {
            announceOwn(0x0000000A | host << 24, port);
        }
    }
    // The best of a few calls, so that a busy test machine does not decide.
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int call = 0; call < 5; ++call)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(m_matching.GetRoomList().size(), CMatchingLocal::MAX_ROOMS);
        fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_LT(fastest, std::chrono::milliseconds(5)) << "a room-list call";
    m_matching.m_initialized = false;
}

// Anyone can announce a room from any address: a room is listed only once the server at the
// address it was announced from answers this device's confirmation with its nonce. Rooms that
// never answer are refused after a second, for twenty, and asked nothing meanwhile; however
// many of them wait, a real room's answer lists it, even a little late.
TEST_F(MatchingLocalTest, AnnouncedRoomsAreListedOnlyOnceTheirServerConfirms)
{
    m_matching.m_initialized = true;
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    const std::vector<char> room = Announcement(2, 1, 1, false, 7);
    const CNetworkId server = SenderOf(room);
    const auto listed = [&] { return m_matching.GetRoomList().size(); };
    Deliver(room);
    const std::uint32_t nonce = NonceAskedOf(server);
    EXPECT_EQ(listed(), 0u) << "an announcement alone lists nothing";
    struct Case
    {
        const char* what;
        CNetworkId from;
        std::uint32_t nonce;
    };
    const Case refused[] = {
        {"another nonce", server, nonce ^ 1},
        {"another port", CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, server.m_udpPort + 1), nonce},
        {"another host", CNetworkId::Make(TRANSPORT_UDP, 0x0200007F, server.m_udpPort), nonce},
    };
    for (const Case& c : refused)
    {
        Confirm(c.from, c.nonce, room);
        EXPECT_EQ(listed(), 0u) << c.what;
    }
    Confirm(server, nonce, room);
    EXPECT_EQ(listed(), 1u) << "the server's own answer lists it";

    // A room that never answers is refused after a second and not asked again while refused.
    const std::vector<char> silent = Announcement(3, 1, 1, false, 8);
    Deliver(silent);
    const std::uint32_t asked = NonceAskedOf(SenderOf(silent));
    EXPECT_NE(asked, 0u);
    m_clock.Advance(CMatchingLocal::CONFIRM_TIMEOUT_MS + 1);
    m_matching.TickCandidates();
    Deliver(silent);
    EXPECT_EQ(NonceAskedOf(SenderOf(silent)), 0u) << "not asked again while refused";
    EXPECT_EQ(listed(), 1u);
    Confirm(SenderOf(silent), asked, silent);
    EXPECT_EQ(listed(), 2u) << "an answer that comes a little late still lists it";
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    m_clock.Advance(CMatchingLocal::CONFIRM_EPOCH_MS * CMatchingLocal::CONFIRM_EPOCHS_TAKEN);
    Confirm(SenderOf(silent), asked, silent);
    EXPECT_EQ(listed(), 0u) << "an old answer played again lists nothing";

    // A flood of rooms that never answer, from many hosts, over and over: the real room is
    // asked when it is heard, and its answer lists it, however long the flood lasts.
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    for (int round = 0; round < 40; ++round)
    {
        for (std::uint32_t host = 2; host < 22; ++host)
        {
            for (std::uint16_t port = 5000; port < 5007; ++port)
            {
                CNetworkId from = CNetworkId::Make(TRANSPORT_UDP, 0x0000000A | host << 24, port);
                std::vector<char> copy = room;
                m_matching.BroadcastPacketReceiverCallback(from, copy.data(),
                                                           static_cast<int>(copy.size()));
            }
        }
        m_clock.Advance(50);
        m_matching.TickCandidates();
        if (round == 30)
        {
            Announce(room);
        }
    }
    EXPECT_EQ(listed(), 1u) << "the real room is listed under the flood";
    EXPECT_LE(m_matching.m_askedRooms.size(), 140u);
    m_matching.m_initialized = false;
}

// A host answers a bounded number of confirmation requests a frame, however many come.
TEST_F(MatchingLocalTest, AHostKeepsABoundedNumberOfConfirmationRequestsAFrame)
{
    for (std::uint16_t port = 1; port <= 3 * CMatchingLocal::MAX_CONFIRMS_PER_FRAME; ++port)
    {
        m_matching.ProcessConfirm(CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, port), port);
    }
    EXPECT_EQ(m_matching.m_confirmsToAnswer.size(), CMatchingLocal::MAX_CONFIRMS_PER_FRAME);
    m_matching.AnswerConfirms();
    EXPECT_TRUE(m_matching.m_confirmsToAnswer.empty()) << "the next frame has its own";
}

TEST_F(MatchingLocalTest, JoiningAnUnlistedOrFullRoomFailsWithoutConnecting)
{
    m_matching.m_initialized = true;
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    m_matching.m_maxMembers = 2;
    Announce(Announcement(2, 1, 2, false, 7));
    const std::vector<tRoomInfo> rooms = m_matching.GetRoomList();
    ASSERT_EQ(rooms.size(), 1u);
    m_matching.JoinRoom(rooms[0].roomId + 1);
    EXPECT_TRUE(
        CMatching::m_eventQueueInternal.ConsumeEvent(CMatching::MATCHING_INTERNAL_JOIN_FAILED));
    m_matching.JoinRoom(rooms[0].roomId);
    EXPECT_TRUE(
        CMatching::m_eventQueueInternal.ConsumeEvent(CMatching::MATCHING_INTERNAL_ROOM_FULL));
    EXPECT_EQ(m_matching.GetServerMemberId(), -2);
    m_matching.m_initialized = false;
}

// A room whose server never answers the join makes way: it leaves the list, freeing its place
// under the per-host cap for a room that was kept out, and is not listed again while refused,
// whatever it announces and answers.
TEST_F(MatchingLocalTest, ARoomWhoseJoinFailsMakesWayInTheList)
{
    m_matching.m_initialized = true;
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    m_matching.m_maxMembers = 4;
    // Every announcement comes from 127.0.0.1: the host's cap fills with the first rooms.
    constexpr int FIRST_HOST = 2;
    for (int host = FIRST_HOST;
         host < FIRST_HOST + static_cast<int>(CMatchingLocal::MAX_ROOMS_PER_HOST); ++host)
    {
        Announce(Announcement(host, host, 1, false, 7 + host));
    }
    const std::vector<char> keptOut =
        Announcement(FIRST_HOST + static_cast<int>(CMatchingLocal::MAX_ROOMS_PER_HOST),
                     FIRST_HOST + static_cast<int>(CMatchingLocal::MAX_ROOMS_PER_HOST), 1, false,
                     7 + FIRST_HOST + static_cast<int>(CMatchingLocal::MAX_ROOMS_PER_HOST));
    Announce(keptOut);
    const auto listedPorts = [&]
    {
        std::vector<std::uint16_t> ports;
        CNetLock lock(m_matching.m_roomListLock);
        for (const auto& [id, room] : m_matching.m_rooms)
        {
            ports.push_back(room->networkId.m_udpPort);
        }
        std::sort(ports.begin(), ports.end());
        return ports;
    };
    const std::vector<char> failing =
        Announcement(FIRST_HOST, FIRST_HOST, 1, false, 7 + FIRST_HOST);
    const std::uint16_t failingPort = SenderOf(failing).m_udpPort;
    const std::uint16_t keptOutPort = SenderOf(keptOut).m_udpPort;
    ASSERT_EQ(listedPorts().size(), CMatchingLocal::MAX_ROOMS_PER_HOST);
    const std::vector<std::uint16_t> before = listedPorts();
    ASSERT_EQ(std::count(before.begin(), before.end(), keptOutPort), 0);

    std::uint64_t joined = 0;
    {
        CNetLock lock(m_matching.m_roomListLock);
        for (const auto& [id, room] : m_matching.m_rooms)
        {
            joined = room->networkId.m_udpPort == failingPort ? id : joined;
        }
    }
    ASSERT_NE(joined, 0u);
    m_matching.JoinRoom(joined);
    m_clock.Advance(CMatchingLocal::JOIN_TIMEOUT_MS);
    m_matching.CheckJoinTimeout();
    EXPECT_FALSE(CMatching::m_eventQueueInternal.HasEventOccured(
        CMatching::MATCHING_INTERNAL_JOIN_FAILED, false))
        << "not before the join's time-out";
    m_clock.Advance(1);
    m_matching.CheckJoinTimeout();
    EXPECT_TRUE(
        CMatching::m_eventQueueInternal.ConsumeEvent(CMatching::MATCHING_INTERNAL_JOIN_FAILED));
    const std::vector<std::uint16_t> failed = listedPorts();
    EXPECT_EQ(std::count(failed.begin(), failed.end(), failingPort), 0)
        << "the failed room leaves the list";

    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    for (int host = FIRST_HOST;
         host <= FIRST_HOST + static_cast<int>(CMatchingLocal::MAX_ROOMS_PER_HOST); ++host)
    {
        Announce(Announcement(host, host, 1, false, 7 + host));
    }
    const std::vector<std::uint16_t> after = listedPorts();
    EXPECT_EQ(after.size(), CMatchingLocal::MAX_ROOMS_PER_HOST);
    EXPECT_EQ(std::count(after.begin(), after.end(), keptOutPort), 1)
        << "the room kept out takes the failed room's place";
    EXPECT_EQ(std::count(after.begin(), after.end(), failingPort), 0)
        << "the failed room is refused however it announces and answers";

    m_clock.Advance(CMatchingLocal::ROOM_TIMEOUT_MS + 1);
    m_matching.TickCandidates();
    m_matching.SearchRoom(CRoomSearchFilter(), false, 0);
    Announce(failing);
    EXPECT_EQ(listedPorts(), std::vector<std::uint16_t>{failingPort})
        << "listed again once its refusal ended";
    m_matching.m_initialized = false;
}

TEST(MatchingTest, ChoosingTheProviderOpensNoSocket)
{
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
    CMatching* matching = CMatching::Get();
    ASSERT_NE(matching, nullptr);
    EXPECT_NE(dynamic_cast<CMatchingLocal*>(matching), nullptr);
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_TAVLINK);
    EXPECT_EQ(CMatching::Get(), matching) << "the provider stays until Destroy";
    GetOnline()->Update(5.0f);
    EXPECT_EQ(GetTransportMgr(), nullptr);
    EXPECT_EQ(CMemberDirectory::Get(), matching);
    CMatching::Destroy();
    EXPECT_EQ(CMemberDirectory::Get(), nullptr);
    CMatching* lobby = CMatching::Get();
    EXPECT_NE(dynamic_cast<CMatchingTavlink*>(lobby), nullptr) << "the online lobby provider";
    GetOnline()->Update(5.0f);
    EXPECT_EQ(GetTransportMgr(), nullptr);
    CMatching::Destroy();
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
}

}  // namespace
