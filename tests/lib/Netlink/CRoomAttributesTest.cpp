#include "Netlink/CRoomAttributes.h"

#include "Netlink/CNetPlayerManager.h"
#include "Netlink/CRoomSearchFilter.h"
#include "Netlink/NetBitStream.h"
#include "support/TestMemberDirectory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr int GAME_MAGIC = static_cast<int>(0xB000BEE5u);

TEST(RoomAttributesTest, AnEmptySnapshotIs365BitsAndCarriesOnlyTheChosenCategories)
{
    const CRoomAttributes empty;
    NetBitStream stream(64);
    ASSERT_TRUE(empty.Serialize(stream, ~0u));
    EXPECT_EQ(stream.GetWriteBits(), 365u);
    char buffer[64];
    EXPECT_EQ(empty.Serialize(buffer, sizeof(buffer), ~0u), 46);
    EXPECT_EQ(empty.Serialize(buffer, 45, ~0u), -1) << "a buffer too small fails";

    CRoomAttributes room;
    room.SetAttributeInt(0, GAME_MAGIC);
    room.SetAttributeInt(3, -7);
    const char level[] = "Crypt";
    room.SetAttributeBin(0, "host", 4);
    room.SetAttributeBin(1, level, sizeof(level));
    room.SetAttributeBin(4, "\x01\x02", 2);
    // The local announcement's categories leave binary attributes 1 and 2 out.
    const int bytes = room.Serialize(buffer, sizeof(buffer), 7);
    ASSERT_GT(bytes, 0);
    CRoomAttributes found;
    found.SetAttributeInt(5, 1);
    ASSERT_TRUE(found.Unserialize(buffer, static_cast<unsigned>(bytes)));
    EXPECT_EQ(found.GetAttributeInt(0), GAME_MAGIC);
    EXPECT_EQ(found.GetAttributeInt(3), -7);
    EXPECT_FALSE(found.IsAttibuteActive(tROOM_ATTRIBUTES_INT(5))) << "the snapshot replaces all";
    EXPECT_FALSE(found.IsAttibuteActive(tROOM_ATTRIBUTES_BIN(1)));
    char out[256];
    EXPECT_EQ(found.GetAttributeBin(0, out, sizeof(out)), 4u);
    EXPECT_EQ(std::memcmp(out, "host", 4), 0);
    EXPECT_EQ(found.GetAttributeBin(4, out, 1), 0u) << "a destination too small gets nothing";

    // A cut snapshot changes nothing.
    EXPECT_FALSE(found.Unserialize(buffer, static_cast<unsigned>(bytes) - 1));
    EXPECT_EQ(found.GetAttributeInt(3), -7);
}

TEST(RoomAttributesTest, AHostileLengthIsRefusedAndCopiesCarryOnlyActiveAttributes)
{
    // A snapshot claiming 300 bytes in binary attribute 0.
    NetBitStream hostile(512);
    hostile.WriteBit(1);
    for (int i = 0; i < 8; ++i)
    {
        hostile.WriteBit(1);
        hostile.WriteU32(0, 32);
    }
    hostile.WriteBit(1);
    hostile.WriteU32(300, 16);
    const std::uint8_t filler[320] = {};
    hostile.WriteByteArray(filler, sizeof(filler));
    CRoomAttributes target;
    EXPECT_FALSE(target.Unserialize(hostile));

    CRoomAttributes original;
    original.SetAttributeInt(3, 7);
    original.SetAttributeInt(6, 2);
    original.EraseAttributeInt(6);
    const CRoomAttributes copy = original;
    EXPECT_EQ(copy.GetAttributeInt(3), 7);
    EXPECT_TRUE(copy.IsAttibuteActive(tROOM_ATTRIBUTES_INT(3)));
    EXPECT_FALSE(copy.IsAttibuteActive(tROOM_ATTRIBUTES_INT(6)));
    EXPECT_FALSE(copy.IsAttibuteActive(tROOM_ATTRIBUTES_INT(1)));
    EXPECT_EQ(CRoomAttributes::GetMaxBufferSize(0), 64u);
    EXPECT_EQ(CRoomAttributes::GetMaxBufferSize(4), 256u);
    EXPECT_EQ(CRoomAttributes::GetMaxBufferSize(5), 0u);
}

TEST(RoomAttributesTest, OnlyMembersOtherThanTheHostPlayersTakeTheReplicatedSet)
{
    TestMemberDirectory directory(0, 0, TRANSPORT_UDP, TRANSPORT_TCP);
    directory.m_roomMask = 0b11;
    CRoomAttributes server;
    server.SetEnabled(true);
    server.SetAttributeInt(2, 42);
    NetBitStream stream(256);
    ASSERT_TRUE(server.Serialize(1, 1, stream));

    const auto received = [&stream]
    {
        NetBitStream copy(stream);
        CRoomAttributes target;
        target.Unserialize(0, copy);
        return target.GetAttributeInt(2);
    };
    EXPECT_EQ(received(), 0) << "no players, no host";
    ASSERT_EQ(CNetPlayerManager::Initialize(4), 0);
    ASSERT_EQ(GetNetPlayerMgr()->AddPlayer(0, 0), 0);
    EXPECT_EQ(received(), 0) << "this device is the host player's";
    directory.m_memberId = 1;
    EXPECT_EQ(received(), 42);
    CNetPlayerManager::Terminate();
}

TEST(RoomAttributesTest, ASetReadBeforeTheHostIsKnownIsAppliedOnceItIs)
{
    TestMemberDirectory directory(0, 0, TRANSPORT_UDP, TRANSPORT_TCP);
    directory.m_roomMask = 0b11;
    CRoomAttributes server;
    server.SetEnabled(true);
    server.SetAttributeInt(2, 42);
    NetBitStream first(256);
    ASSERT_TRUE(server.Serialize(1, 1, first));
    // Delivered: the next write carries the new change only.
    server.ProcessAcknowledgedPacket(1, 1);
    server.SetAttributeInt(3, 7);
    NetBitStream second(256);
    ASSERT_TRUE(server.Serialize(1, 2, second));

    // Member 1 reads what member 0, the server, wrote for it.
    directory.m_memberId = 1;
    CRoomAttributes member;
    member.Unserialize(0, first);
    EXPECT_EQ(member.GetAttributeInt(2), 0) << "no host player yet";
    // The host player, member 0's, as the replicated players would bring it.
    directory.m_memberId = 0;
    ASSERT_EQ(CNetPlayerManager::Initialize(4), 0);
    ASSERT_EQ(GetNetPlayerMgr()->AddPlayer(0, 0), 0);
    directory.m_memberId = 1;
    member.Unserialize(0, second);
    EXPECT_EQ(member.GetAttributeInt(2), 42) << "the set read before the host was known";
    EXPECT_EQ(member.GetAttributeInt(3), 7);
    EXPECT_TRUE(member.IsAttibuteActive(tROOM_ATTRIBUTES_INT(2)));
    CNetPlayerManager::Terminate();
}

TEST(RoomSearchFilterTest, ConditionsTestActiveAttributesOnlyAndTheNewestPerAttributeHolds)
{
    CRoomAttributes room;
    room.SetAttributeInt(1, 5);
    room.SetAttributeInt(2, 0);
    room.EraseAttributeInt(2);
    struct Case
    {
        int attribute;
        int op;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {1, CRoomSearchFilter::OPERATOR_EQUAL, 5, true},
        {1, CRoomSearchFilter::OPERATOR_NOT_EQUAL, 5, false},
        {1, CRoomSearchFilter::OPERATOR_LESS, 6, true},
        {1, CRoomSearchFilter::OPERATOR_LESS_EQUAL, 4, false},
        {1, CRoomSearchFilter::OPERATOR_GREATER, 5, false},
        {1, CRoomSearchFilter::OPERATOR_GREATER_EQUAL, 5, true},
        {1, 6, 5, false},
        {2, CRoomSearchFilter::OPERATOR_EQUAL, 0, false},
    };
    for (const Case& c : cases)
    {
        CRoomSearchFilter filter;
        filter.SetSearchAttributeInt(c.attribute, c.op, c.value);
        EXPECT_EQ(filter.TestRoomAttributes(room), c.accepted)
            << c.attribute << " " << c.op << " " << c.value;
    }
    CRoomSearchFilter filter;
    EXPECT_TRUE(filter.TestRoomAttributes(room));
    filter.SetSearchAttributeInt(1, CRoomSearchFilter::OPERATOR_EQUAL, 9);
    filter.SetSearchAttributeInt(1, CRoomSearchFilter::OPERATOR_EQUAL, 5);
    EXPECT_TRUE(filter.TestRoomAttributes(room));
    filter.SetSearchAttributeInt(2, CRoomSearchFilter::OPERATOR_NOT_EQUAL, 1);
    EXPECT_FALSE(filter.TestRoomAttributes(room));
    filter.EraseSearchAttributeInt(2);
    EXPECT_TRUE(filter.TestRoomAttributes(room));
}

}  // namespace
