#include "Netlink/CNetworkId.h"

#include <gtest/gtest.h>

namespace
{

CNetworkId Udp(std::uint32_t address, std::uint16_t port)
{
    return CNetworkId::Make(1, address, port);
}

TEST(CNetworkIdTest, KeySumsTheMaskedPartsAndAddsTheMask)
{
    CNetworkId id = Udp(0x0100007F, 5000);
    id.m_tcpAddress = 0x0200007F;
    id.m_tcpPort = 6000;
    id.m_btReliablePeer = 9;
    EXPECT_EQ(id.GetKey(1), (0x0100007Full << 16) + 5000 + (1ull << 55));
    EXPECT_EQ(id.GetKey(3),
              (0x0100007Full << 16) + 5000 + (0x0200007Full << 16) + 6000 + (3ull << 55));
    EXPECT_EQ(id.GetKey(8), 9 + (8ull << 55));
    EXPECT_EQ(id.GetKey(0), 0u);
    CNetworkId wide = Udp(0xFFFFFFFF, 0xFFFF);
    wide.m_tcpAddress = 0xFFFFFFFF;
    wide.m_tcpPort = 0xFFFF;
    EXPECT_EQ(wide.GetKey(3), ((2 * 0xFFFFFFFFFFFFull) & ((1ull << 56) - 1)) + (3ull << 55));
}

TEST(CNetworkIdTest, MatchRule)
{
    CNetworkId a = Udp(0x0100007F, 5000);
    CNetworkId b = Udp(0x0100007F, 5000);
    b.m_tcpAddress = 0x0300007F;
    b.m_tcpPort = 7;
    b.m_transportMask = 3;
    CNetworkId c = b;
    c.m_tcpPort = 8;
    EXPECT_TRUE(a.Matches(b)) << "common UDP part, TCP absent from one side";
    EXPECT_TRUE(b.Matches(a));
    EXPECT_FALSE(b.Matches(c)) << "both carry TCP, and it differs";
    EXPECT_FALSE(a.Matches(Udp(0x0100007F, 5001)));
    CNetworkId tcpOnly;
    tcpOnly.CopyPart(b, 2);
    EXPECT_FALSE(a.Matches(tcpOnly)) << "no common mask bit";
    EXPECT_FALSE(CNetworkId().Matches(CNetworkId()));
}

TEST(CNetworkIdTest, PartsAreCopiedAndCleared)
{
    CNetworkId source = Udp(1, 2);
    source.m_tcpAddress = 3;
    source.m_tcpPort = 4;
    source.m_btUnreliablePeer = 5;
    source.m_btReliablePeer = 6;
    CNetworkId id;
    for (int type = 1; type <= 4; ++type)
    {
        id.CopyPart(source, type);
    }
    EXPECT_EQ(id.m_transportMask, 15u);
    EXPECT_EQ(id.GetKey(15), source.GetKey(15));
    id.ClearPart(2);
    EXPECT_EQ(id.m_transportMask, 13u);
    EXPECT_EQ(id.m_tcpAddress, 0u);
    EXPECT_EQ(id.m_tcpPort, 0);
    EXPECT_EQ(id.m_udpPort, 2);

    const CNetworkId peer = CNetworkId::Make(4, 77, 1);
    EXPECT_EQ(peer.m_transportMask, 8u);
    EXPECT_EQ(peer.m_btReliablePeer, 77u);
    EXPECT_EQ(peer.m_btUnreliablePeer, 0u);
    EXPECT_EQ(CNetworkId::Make(0, 1, 2).m_transportMask, 0u);
}

}  // namespace
