#pragma once

#include "Netlink/CTransportManager.h"
#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

/// Runs this process's transport manager against the echoing peer program in a second process,
/// both on the loopback address.
class LoopbackPeerTest : public testing::Test
{
protected:
    static constexpr std::uint32_t LOOPBACK = 0x0100007F;

    void SetUp() override
    {
        ASSERT_EQ(CTransportManager::Initialize(), 0);
        ASSERT_TRUE(m_peer.Start("netlink_peer", {}));
        const std::string ports = m_peer.ReadLine();
        unsigned udp = 0;
        unsigned tcp = 0;
        ASSERT_EQ(std::sscanf(ports.c_str(), "ports %u %u", &udp, &tcp), 2) << ports;
        m_peerUdp = CNetworkId::Make(TRANSPORT_UDP, LOOPBACK, static_cast<std::uint16_t>(udp));
        m_peerTcp = CNetworkId::Make(TRANSPORT_TCP, LOOPBACK, static_cast<std::uint16_t>(tcp));
    }
    void TearDown() override
    {
        CTransportManager::Terminate();
        EXPECT_EQ(m_peer.Stop(), 0) << "the peer process failed";
    }

    PeerProcess m_peer;
    CNetworkId m_peerUdp;
    CNetworkId m_peerTcp;
};
