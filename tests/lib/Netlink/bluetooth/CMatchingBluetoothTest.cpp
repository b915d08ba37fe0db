// Rooms read from and written to display names, and the room list advertisements make.
#include "Netlink/CMatchingBluetooth.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct AdvertisementCase
{
    std::string name;
    int serverMemberId;
    std::string hostName;
    /// Integer attributes 1 to 7 that must be active, with their values.
    std::vector<std::pair<int, int>> ints;
    std::string bin3;
};

TEST(MatchingBluetoothTest, AdvertisementsReadAsRoomsOrNot)
{
    const std::string longNumber(40, '7');
    const AdvertisementCase cases[] = {
        {"Hall|m=17|i_1=3|i_5=-2|b_3=xyz|", 17, "Hall", {{1, 3}, {5, -2}}, std::string("xyz\0", 4)},
        {"|m=4|", 4, "", {}, ""},
        {"Hall|m=17", -1, "Hall", {}, ""},
        {"Hall|m=0|", 0, "Hall", {}, ""},
        {"Halvorin Device", -1, "", {}, ""},
        {std::string(256, 'h') + "|m=1|", 1, "", {}, ""},
        {std::string(255, 'h') + "|m=1|", 1, std::string(255, 'h'), {}, ""},
        {"Hall|m=3|i_2=|", 3, "Hall", {}, ""},
        {"Hall|m=" + longNumber + "|i_1=" + longNumber + "|i_2=12abc|", -1, "Hall", {{2, 12}}, ""},
        {"Hall|m=5|b_3=" + std::string(256, 'b') + "|", 5, "Hall", {}, ""},
    };
    for (const AdvertisementCase& c : cases)
    {
        SCOPED_TRACE(c.name.substr(0, 60));
        const tMatchingPeer room = CMatchingBluetooth::ParseBluetoothDeviceName(c.name);
        EXPECT_EQ(room.serverMemberId, c.serverMemberId);
        EXPECT_EQ(room.hostName, c.hostName);
        EXPECT_EQ(room.memberCount, 1);
        for (int k = 0; k < ROOM_ATTRIBUTE_INT_COUNT; ++k)
        {
            int expected = 0;
            bool active = false;
            for (const auto& [attribute, value] : c.ints)
            {
                active |= attribute == k;
                expected = attribute == k ? value : expected;
            }
            EXPECT_EQ(room.attributes.IsAttibuteActive(static_cast<tROOM_ATTRIBUTES_INT>(k)),
                      active)
                << "attribute " << k;
            EXPECT_EQ(room.attributes.GetAttributeInt(k), expected) << "attribute " << k;
        }
        char bytes[256] = {};
        const unsigned length = room.attributes.GetAttributeBin(3, bytes, sizeof(bytes));
        EXPECT_EQ(std::string(bytes, length), c.bin3);
    }
}

TEST(MatchingBluetoothTest, ARoomIsAdvertisedAsItReadsBack)
{
    tMatchingPeer room;
    room.hostName = "Hall";
    room.serverMemberId = 17;
    room.attributes.SetAttributeInt(0, CMatching::GAME_MAGIC);
    room.attributes.SetAttributeInt(1, 3);
    room.attributes.SetAttributeInt(5, -2);
    room.attributes.SetAttributeBin(0, "not carried", 12);
    room.attributes.SetAttributeBin(3, "xyz", 4);
    room.attributes.SetAttributeBin(4, "raw", 3);
    const std::string name = CMatchingBluetooth::GenerateBluetoothDeviceName(room);
    EXPECT_EQ(name, "Hall|m=17|i_1=3|i_5=-2|b_3=xyz|b_4=raw|");
    const tMatchingPeer back = CMatchingBluetooth::ParseBluetoothDeviceName(name);
    EXPECT_EQ(back.serverMemberId, 17);
    EXPECT_EQ(back.attributes.GetAttributeInt(5), -2);
}

TEST(MatchingBluetoothTest, AnAdvertiserIsListedOnceUnderItsPeerId)
{
    CMatchingBluetooth matching;
    CRoomSearchFilter filter;
    filter.SetSearchAttributeInt(0, CRoomSearchFilter::OPERATOR_EQUAL, CMatching::GAME_MAGIC);
    filter.SetSearchAttributeInt(1, CRoomSearchFilter::OPERATOR_EQUAL, 3);
    matching.m_searchFilter = filter;
    matching.m_searching = true;

    tMatchingPeer room = CMatchingBluetooth::ParseBluetoothDeviceName("Hall|m=17|i_1=3|");
    room.networkId = CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, 0x7000000F, 0);
    matching.AddBluetoothServer(17, 0x7000000F, room);
    tMatchingPeer again = CMatchingBluetooth::ParseBluetoothDeviceName("Hall2|m=18|i_1=3|i_2=9|");
    again.networkId = room.networkId;
    matching.AddBluetoothServer(18, 0x7000000F, again);
    tMatchingPeer failing = CMatchingBluetooth::ParseBluetoothDeviceName("Other|m=5|i_1=4|");
    failing.networkId = CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, 99, 0);
    matching.AddBluetoothServer(5, 99, failing);

    ASSERT_EQ(matching.m_rooms.size(), 1u) << "seen twice, listed once; a failing room not at all";
    const tMatchingPeer& listed = *matching.m_rooms.at(0x7000000F);
    EXPECT_EQ(listed.serverMemberId, 17) << "the first sighting stays";
    EXPECT_FALSE(listed.attributes.IsAttibuteActive(static_cast<tROOM_ATTRIBUTES_INT>(2)));
    EXPECT_EQ(matching.GetTransportType(PROTOCOL_UNRELIABLE), TRANSPORT_BT_UNRELIABLE);
    EXPECT_EQ(matching.GetTransportType(PROTOCOL_BROADCAST), TRANSPORT_BT_RELIABLE);
}

}  // namespace
