#pragma once

#include <cstdint>

/// A peer's addresses, one part per transport kind, and the mask of the valid parts (bit 0 UDP,
/// bit 1 TCP, bit 2 Bluetooth unreliable, bit 3 Bluetooth reliable). All zero is the empty id.
struct CNetworkId
{
    /// Port of the broadcast id of UDP and TCP (with address 255.255.255.255).
    static constexpr std::uint16_t BROADCAST_PORT = 6776;
    static constexpr std::uint32_t BROADCAST_ADDRESS = 0xFFFFFFFFu;

    /// An id with one part: UDP or TCP (types 1, 2) address (network byte order) and port, or a
    /// Bluetooth peer (types 3, 4: address is the peer, port unused).
    [[nodiscard]] static CNetworkId Make(int transportType, std::uint32_t address,
                                         std::uint16_t port);
    /// The key of the parts selected by mask (see the match rule in Matches).
    [[nodiscard]] std::uint64_t GetKey(std::uint32_t mask) const;
    /// Same peer: the masks share a bit and the keys agree under one of the two masks.
    [[nodiscard]] bool Matches(const CNetworkId& other) const;
    /// Copies the part of transport type (1 to 4) from source and sets its mask bit.
    void CopyPart(const CNetworkId& source, int transportType);
    /// Clears the part of transport type (1 to 4) and its mask bit.
    void ClearPart(int transportType);
    /// The two ids name one device: an IPv4 address of one (UDP or TCP part) is an IPv4 address
    /// of the other, or they share a Bluetooth peer. Ports play no part.
    [[nodiscard]] bool SharesHostWith(const CNetworkId& other) const;

    std::uint16_t m_tcpPort = 0;
    /// Network byte order, as in in_addr.
    std::uint32_t m_tcpAddress = 0;
    std::uint16_t m_udpPort = 0;
    /// Network byte order, as in in_addr.
    std::uint32_t m_udpAddress = 0;
    std::uint32_t m_btUnreliablePeer = 0;
    std::uint32_t m_btReliablePeer = 0;
    std::uint32_t m_transportMask = 0;
};
