// The game server's relay of the objects' records between the members of a room: what a member
// drives reaches the other member, and nothing else is taken from it.
#include "Online/messages/ObjectRelay.h"

#include "Core/ObjectManager/ObjectNetWire.h"
#include "Game/Objects/Characters/Character_NetStruct.h"
#include "Game/Objects/Doors/Door.h"
#include "support/TestMemberDirectory.h"

#include "Netlink/CNetPlayerManager.h"
#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using namespace ObjectNetWire;

constexpr int RELAY_SERVER = 0;
constexpr int RELAY_HOST = 2;
constexpr int RELAY_GUEST = 3;
constexpr std::uint32_t RELAY_ROOM = 0b1101;
constexpr int RELAY_LEVEL = 4;
constexpr std::uint32_t RELAY_PACKET_BYTES = 1400;
/// The players' characters (player id + 1) and a door of the level.
constexpr int HOST_HERO = 1;
constexpr int GUEST_HERO = 2;
constexpr int LEVEL_DOOR = 7;

/// One object of a member's section: its id and net kind.
struct SentObject
{
    int id;
    std::uint32_t kind;
};

/// A member's section as a device's object manager writes it: no full update, the objects'
/// records enabled and due, no requests.
void WriteMemberSection(const std::vector<SentObject>& sent, NetBitStream& stream)
{
    stream.WriteBit(1);
    stream.WriteU32(RELAY_LEVEL, LEVEL_BITS);
    stream.WriteBit(0);
    NetBitStream objects(RELAY_PACKET_BYTES);
    int previousId = 0;
    for (const SentObject& object : sent)
    {
        WriteObjectHead(objects, object.id, previousId, object.kind);
        previousId = object.id;
        const std::unique_ptr<NetStruct> record = MakeRecord(object.kind);
        record->SetEnabled(true);
        static_cast<void>(record->Serialize(objects, RELAY_SERVER, 1));
    }
    stream.WriteU32(static_cast<std::uint32_t>(sent.size()), COUNT_BITS);
    stream.WriteStream(objects);
    stream.WriteBit(0);
    stream.WriteBit(0);
}

/// The ids of the objects in a section the relay wrote, read as a device reads them.
std::vector<int> RelayedIds(NetBitStream& stream)
{
    std::vector<int> ids;
    if (stream.ReadBit() == 0 || stream.ReadU32(LEVEL_BITS) != RELAY_LEVEL)
    {
        return ids;
    }
    if (stream.ReadBit() == 1)
    {
        static_cast<void>(stream.ReadU32(SEQUENCE_BITS));
    }
    const std::uint32_t count = stream.ReadU32(COUNT_BITS);
    int previousId = 0;
    for (std::uint32_t i = 0; i < count && stream.GetErrorFlags() == 0; ++i)
    {
        int id = 0;
        std::uint32_t kind = 0;
        ReadObjectHead(stream, previousId, id, kind);
        previousId = id;
        const std::unique_ptr<NetStruct> record = MakeRecord(kind);
        if (record == nullptr)
        {
            break;
        }
        static_cast<void>(record->Erase(stream));
        ids.push_back(id);
    }
    return ids;
}

/// A room whose host plays player 0 and whose guest plays player 1, on the server.
class ObjectRelayRoom : public testing::Test
{
protected:
    void SetUp() override
    {
        m_directory.m_roomMask = RELAY_ROOM;
        ASSERT_EQ(CNetPlayerManager::Initialize(4), 0);
        CNetPlayerManager* players = GetNetPlayerMgr();
        for (const int member : {RELAY_HOST, RELAY_GUEST})
        {
            ASSERT_EQ(players->AddPlayer(member, 0), 0);
        }
        for (const int playerId : {0, 1})
        {
            ASSERT_TRUE(players->GetPlayer(playerId, true)->state.SetValue(NETPLAYER_STATE_ACTIVE));
        }
        ASSERT_TRUE(players->SetHostPlayerId(0) || players->GetHostPlayerId() == 0);
    }
    void TearDown() override { CNetPlayerManager::Terminate(); }

    /// The member's section reaches the relay.
    void Receive(ObjectRelay& relay, int member, const std::vector<SentObject>& sent)
    {
        NetBitStream stream(RELAY_PACKET_BYTES);
        WriteMemberSection(sent, stream);
        relay.Read(member, ++m_packet, stream);
        EXPECT_EQ(stream.GetErrorFlags(), 0u);
        EXPECT_EQ(stream.GetReadBits(), stream.GetWriteBits());
    }

    /// The ids of the relay's next section to the member.
    std::vector<int> Relayed(ObjectRelay& relay, int member)
    {
        NetBitStream stream(RELAY_PACKET_BYTES);
        if (!relay.Write(member, ++m_packet, stream))
        {
            return {};
        }
        return RelayedIds(stream);
    }

    TestMemberDirectory m_directory{RELAY_SERVER, RELAY_SERVER, TRANSPORT_UDP, TRANSPORT_TCP};
    int m_packet = 0;
};

TEST_F(ObjectRelayRoom, AMembersObjectReachesTheOtherMemberOnlyWhenThatMemberDrivesIt)
{
    struct Case
    {
        const char* what;
        int sender;
        SentObject object;
        bool relayed;
    };
    const Case cases[] = {
        {"the host's hero from the host", RELAY_HOST, {HOST_HERO, Character::NET_KIND}, true},
        {"the guest's hero from the guest", RELAY_GUEST, {GUEST_HERO, Character::NET_KIND}, true},
        {"a door of the level from the host", RELAY_HOST, {LEVEL_DOOR, Door::NET_KIND}, true},
        {"the host's hero from the guest", RELAY_GUEST, {HOST_HERO, Character::NET_KIND}, false},
        {"a door of the level from the guest", RELAY_GUEST, {LEVEL_DOOR, Door::NET_KIND}, false},
        {"the guest's hero from the host", RELAY_HOST, {GUEST_HERO, Character::NET_KIND}, false},
        {"a player without a member", RELAY_HOST, {4, Character::NET_KIND}, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        ObjectRelay relay;
        const int other = test.sender == RELAY_HOST ? RELAY_GUEST : RELAY_HOST;
        // Both members are in the level; the other has nothing of its own to say.
        Receive(relay, other, {});
        Receive(relay, test.sender, {test.object});
        const std::vector<int> expected =
            test.relayed ? std::vector<int>{test.object.id} : std::vector<int>{};
        EXPECT_EQ(Relayed(relay, other), expected);
        EXPECT_EQ(Relayed(relay, test.sender), std::vector<int>{});
        EXPECT_EQ(relay.GetObjects().count(test.object.id), test.relayed ? 1u : 0u);
    }
}

TEST_F(ObjectRelayRoom, ASectionAnnouncingMoreObjectsThanItsBitsIsReadToItsEndAndKeptOut)
{
    ObjectRelay relay;
    NetBitStream stream(RELAY_PACKET_BYTES);
    stream.WriteBit(1);
    stream.WriteU32(RELAY_LEVEL, LEVEL_BITS);
    stream.WriteBit(0);
    stream.WriteU32(60000, COUNT_BITS);
    WriteObjectHead(stream, HOST_HERO, 0, Character::NET_KIND);
    relay.Read(RELAY_HOST, 1, stream);
    EXPECT_NE(stream.GetErrorFlags(), 0u);
    EXPECT_TRUE(relay.GetObjects().empty());
}

}  // namespace
