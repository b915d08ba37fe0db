// The player record: its fresh values, change marks, equipment checksum, a peer's record read
// off the wire and range-checked before use, and a client's join requests as the room's server
// reads them.
#include "Game/Multiplayer/PlayerInfo.h"

#include "support/TestMemberDirectory.h"

#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr int ITEM_ROWS = 100;
constexpr int CLASS_ROWS = 4;

std::vector<std::uint8_t> Bytes(const ByteArray& value)
{
    return {value.begin(), value.end()};
}

TEST(PlayerInfoTest, AFreshRecordHoldsNoPlayerYet)
{
    const PlayerInfo record;
    for (const int value : {record.m_class.GetValue(), record.m_level.GetValue(),
                            record.m_potionCount.GetValue(), record.m_deathTimer.GetValue()})
    {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(record.m_name.GetValue(), "");
    EXPECT_EQ(Bytes(record.m_equippedItems.GetValue()), std::vector<std::uint8_t>(36, 0xFF));
    EXPECT_EQ(Bytes(record.m_slotSkills.GetValue()), std::vector<std::uint8_t>(3, 0xFF));
    EXPECT_EQ(Bytes(record.m_skillLevels.GetValue()), std::vector<std::uint8_t>(30, 0xFF));
    EXPECT_TRUE(record.m_isLocal);
    EXPECT_EQ(record.GetCharacter(), nullptr);
    EXPECT_EQ(record.m_saveSlot, -1);
    // The network player manager makes records of this class from now on.
    EXPECT_EQ(CNetPlayerManager::CreateNetPlayerInfo, &PlayerInfo::Create);
    const std::unique_ptr<CNetPlayerInfo> made(CNetPlayerManager::CreateNetPlayerInfo());
    EXPECT_NE(dynamic_cast<PlayerInfo*>(made.get()), nullptr);
}

TEST(PlayerInfoTest, ResetKeepsOnlyTheTwoUnresetMembers)
{
    PlayerInfo record;
    static_cast<void>(record.m_hp.SetValue(250));
    static_cast<void>(record.m_reserved2.SetValue(3));
    static_cast<void>(record.m_gold.SetValue(90));
    static_cast<void>(record.m_readyToRoll.SetValue(true));
    static_cast<void>(record.m_stats[6].SetValue(12));
    record.m_saveSlot = 2;
    record.Reset();
    EXPECT_EQ(record.m_hp.GetValue(), 250);
    EXPECT_EQ(record.m_reserved2.GetValue(), 3);
    EXPECT_EQ(record.m_gold.GetValue(), 0);
    EXPECT_FALSE(record.m_readyToRoll.GetValue());
    EXPECT_EQ(record.m_stats[6].GetValue(), 0);
    EXPECT_EQ(record.m_saveSlot, -1);
}

TEST(PlayerInfoTest, AnUnchangedValueIsNotMarkedForSending)
{
    PlayerInfo record;
    static_cast<void>(record.m_level.IsChanged());
    ASSERT_TRUE(record.m_level.SetValue(-1));
    EXPECT_FALSE(record.m_level.IsChanged());
    ASSERT_TRUE(record.m_level.SetValue(7));
    EXPECT_TRUE(record.m_level.IsChanged());
}

TEST(PlayerInfoTest, TheEquipmentChecksumChangesWithTheEquipmentOnly)
{
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> slots;
        std::int32_t checksum;
    };
    const std::vector<Case> cases = {
        {"nine empty slots", std::vector<std::int32_t>(9, -1), 0},
        {"one item in slot 0", {5, -1, -1, -1}, ~(~(5 ^ 0))},
        {"two hands", {-1, 3, 4}, ~0 ^ 7},
        {"two hands swapped", {-1, 4, 3}, ~0 ^ 7},
        {"a single hand", {-1, 0, 9}, ~0 ^ 9},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlayerInfo::EquipmentChecksum(c.slots.data(), static_cast<int>(c.slots.size())),
                  c.checksum)
            << c.what;
    }
    PlayerInfo record;
    const std::vector<std::int32_t> nine(9, -1);
    ASSERT_TRUE(record.SetEquipment(nine.data(), 9));
    EXPECT_EQ(record.m_equipmentChecksum.GetValue(), 0);
    EXPECT_FALSE(record.SetEquipment(std::vector<std::int32_t>(10, 1).data(), 10));
}

TEST(PlayerInfoTest, APeersRecordIsRangeCheckedBeforeUse)
{
    PlayerInfo sent;
    static_cast<void>(sent.m_name.SetValue("Rowan"));
    static_cast<void>(sent.m_class.SetValue(999));
    static_cast<void>(sent.m_level.SetValue(5000));
    const std::int32_t items[] = {7, ITEM_ROWS, -5, 40};
    ASSERT_TRUE(sent.SetEquipment(items, 4));
    const std::uint8_t skills[] = {0x90, 4, 0x7F};
    static_cast<void>(sent.m_slotSkills.SetBuffer(skills, 3));
    std::vector<std::uint8_t> levels(30, 0xFF);
    levels[2] = 3;
    static_cast<void>(sent.m_skillLevels.SetBuffer(levels.data(), 30));

    NetBitStream stream(2048);
    sent.SetEnabled(true);
    ASSERT_EQ(sent.Serialize(stream, 0, 1), NetStruct::ALL);
    PlayerInfo received;
    received.SetEnabled(true);
    ASSERT_EQ(received.Load(stream, 1, 0, 1), NetStruct::ALL);
    ASSERT_EQ(stream.GetErrorFlags(), 0u);

    EXPECT_EQ(received.m_name.GetValue(), "Rowan");
    EXPECT_EQ(received.GetCheckedClass(CLASS_ROWS), -1);
    EXPECT_EQ(received.GetCheckedLevel(), -1);
    const std::int32_t expectedItems[] = {7, -1, -1, 40, -1};
    for (int slot = 0; slot < 5; ++slot)
    {
        EXPECT_EQ(received.GetEquippedItem(slot, ITEM_ROWS), expectedItems[slot]) << slot;
    }
    const int expectedSkills[] = {-1, 4, -1, -1};
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(received.GetSlotSkill(slot), expectedSkills[slot]) << slot;
    }
    EXPECT_EQ(received.GetSkillLevel(2), 3);
    EXPECT_EQ(received.GetSkillLevel(0), -1);
    EXPECT_EQ(received.GetSkillLevel(30), -1);

    static_cast<void>(received.m_class.SetValue(2));
    static_cast<void>(received.m_level.SetValue(12));
    EXPECT_EQ(received.GetCheckedClass(CLASS_ROWS), 2);
    EXPECT_EQ(received.GetCheckedLevel(), 12);
}

TEST(PlayerInfoTest, LoadingInfoIsClearedOnlyOnALocalRecordAndEveryRecordIsActiveOffline)
{
    GetOnline()->SetIsOnlineGame(false);
    PlayerInfo local;
    PlayerInfo remote;
    static_cast<void>(remote.memberId.SetValue(12));
    for (PlayerInfo* record : {&local, &remote})
    {
        static_cast<void>(record->m_loaded.SetValue(true));
        static_cast<void>(record->m_deathTimer.SetValue(800));
        EXPECT_TRUE(record->IsActive());
        record->ClearLoadingInfo();
    }
    EXPECT_FALSE(local.m_loaded.GetValue());
    EXPECT_EQ(local.m_deathTimer.GetValue(), -1);
    EXPECT_TRUE(remote.m_loaded.GetValue());
    EXPECT_EQ(remote.m_deathTimer.GetValue(), 800);
    GetOnline()->SetIsOnlineGame(true);
    EXPECT_FALSE(remote.IsActive());
    GetOnline()->SetIsOnlineGame(false);
}

constexpr int JOIN_SERVER = 0;
constexpr int JOIN_CLIENT = 2;
constexpr std::uint32_t JOIN_ROOM = 0b101;
constexpr int JOIN_ROOM_PLAYERS = 4;
constexpr int JOIN_SEQUENCE = 1;
constexpr std::uint32_t JOIN_PACKET_BYTES = 1400;

/// The player slot the client writes to the server after asking for a player of each local
/// index.
void WriteJoinRequests(const std::vector<int>& localIndices, NetBitStream& stream)
{
    TestMemberDirectory directory(JOIN_CLIENT, JOIN_SERVER, TRANSPORT_UDP, TRANSPORT_TCP);
    directory.m_roomMask = JOIN_ROOM;
    PlayerInfo::UseForNetworkPlayers();
    ASSERT_EQ(CNetPlayerManager::Initialize(JOIN_ROOM_PLAYERS), 0);
    for (const int localIndex : localIndices)
    {
        ASSERT_EQ(GetNetPlayerMgr()->AddPlayer(JOIN_CLIENT, localIndex), 0);
    }
    EXPECT_TRUE(CNetPlayerManager::sWritePacketData(JOIN_SERVER, JOIN_SEQUENCE, stream));
    CNetPlayerManager::Terminate();
}

/// The (local index, state) of every record the server holds for the client once it has read
/// the stream, its records made as the game server makes them.
std::vector<std::pair<int, std::uint32_t>> ServerRecordsOfClient(NetBitStream& stream)
{
    TestMemberDirectory directory(JOIN_SERVER, JOIN_SERVER, TRANSPORT_UDP, TRANSPORT_TCP);
    directory.m_roomMask = JOIN_ROOM;
    // The library's own records until the server names the game's.
    CNetPlayerManager::RegisterPlayerInfoFunctions(&CNetPlayerInfo::Create,
                                                   &CNetPlayerInfo::Delete);
    PlayerInfo::UseForNetworkPlayers();
    std::vector<std::pair<int, std::uint32_t>> records;
    if (CNetPlayerManager::Initialize(JOIN_ROOM_PLAYERS) != 0)
    {
        ADD_FAILURE() << "no player manager";
        return records;
    }
    CNetPlayerManager::sReadPacketData(JOIN_CLIENT, JOIN_SEQUENCE, stream);
    for (int id = 0; id < JOIN_ROOM_PLAYERS; ++id)
    {
        CNetPlayerInfo* record = GetNetPlayerMgr()->GetPlayer(id, true);
        if (record->memberId.GetValue() == JOIN_CLIENT)
        {
            records.emplace_back(record->localIndex.GetValue(), record->state.GetValue());
        }
    }
    CNetPlayerManager::Terminate();
    PlayerInfo::UseForNetworkPlayers();
    return records;
}

TEST(PlayerInfoJoinTest, TheServerAddsOnePlayerForEachLocalPlayerTheClientAsksFor)
{
    // Offline every record counts as active, and the room would be full.
    GetOnline()->m_isOnlineGame = true;
    const std::vector<std::vector<int>> cases = {{0}, {0, 1}};
    for (const std::vector<int>& asked : cases)
    {
        SCOPED_TRACE(asked.size());
        NetBitStream stream(JOIN_PACKET_BYTES);
        WriteJoinRequests(asked, stream);
        ASSERT_EQ(stream.GetErrorFlags(), 0u);
        std::vector<std::pair<int, std::uint32_t>> expected;
        for (const int localIndex : asked)
        {
            expected.emplace_back(localIndex, NETPLAYER_STATE_ADDED);
        }
        EXPECT_EQ(ServerRecordsOfClient(stream), expected);
        EXPECT_EQ(stream.GetErrorFlags(), 0u);
        EXPECT_EQ(stream.GetReadBits(), stream.GetWriteBits());
    }
    GetOnline()->m_isOnlineGame = false;
}

}  // namespace
