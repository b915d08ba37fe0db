// The network id member. An address part goes out as the 8-byte image of its port and address:
// the port little-endian, two zero bytes, the address in network byte order (kept as it is in
// memory).
#include "Netlink/LittleEndian.h"
#include "Netlink/NetStructMembers.h"

#include <cstring>

namespace
{

constexpr std::uint32_t UDP_BIT = 1;
constexpr std::uint32_t TCP_BIT = 2;
constexpr std::uint32_t BT_UNRELIABLE_BIT = 4;
constexpr std::uint32_t BT_RELIABLE_BIT = 8;
constexpr std::uint32_t KNOWN_BITS = UDP_BIT | TCP_BIT | BT_UNRELIABLE_BIT | BT_RELIABLE_BIT;

void WriteAddress(NetBitStream& stream, std::uint16_t port, std::uint32_t address)
{
    std::uint8_t image[8] = {};
    WriteU16Le(image, port);
    std::memcpy(image + 4, &address, sizeof(address));
    stream.WriteByteArray(image, sizeof(image));
}

void ReadAddress(NetBitStream& stream, std::uint16_t& port, std::uint32_t& address)
{
    std::uint8_t image[8] = {};
    if (stream.ReadByteArray(image, sizeof(image)))
    {
        port = ReadU16Le(image);
        std::memcpy(&address, image + 4, sizeof(address));
    }
}

}  // namespace

void NetStructNetworkId::Write(NetBitStream& stream)
{
    const std::uint32_t mask = m_value.m_transportMask;
    stream.WriteU32(mask, 32);
    if ((mask & UDP_BIT) != 0)
    {
        WriteAddress(stream, m_value.m_udpPort, m_value.m_udpAddress);
    }
    if ((mask & TCP_BIT) != 0)
    {
        WriteAddress(stream, m_value.m_tcpPort, m_value.m_tcpAddress);
    }
    if ((mask & BT_UNRELIABLE_BIT) != 0)
    {
        stream.WriteU32(m_value.m_btUnreliablePeer, 32);
    }
    if ((mask & BT_RELIABLE_BIT) != 0)
    {
        stream.WriteU32(m_value.m_btReliablePeer, 32);
    }
}

void NetStructNetworkId::Read(NetBitStream& stream)
{
    CNetworkId id;
    const std::uint32_t mask = stream.ReadU32(32);
    if ((mask & UDP_BIT) != 0)
    {
        ReadAddress(stream, id.m_udpPort, id.m_udpAddress);
    }
    if ((mask & TCP_BIT) != 0)
    {
        ReadAddress(stream, id.m_tcpPort, id.m_tcpAddress);
    }
    if ((mask & BT_UNRELIABLE_BIT) != 0)
    {
        id.m_btUnreliablePeer = stream.ReadU32(32);
    }
    if ((mask & BT_RELIABLE_BIT) != 0)
    {
        id.m_btReliablePeer = stream.ReadU32(32);
    }
    id.m_transportMask = mask & KNOWN_BITS;
    if (stream.GetErrorFlags() == 0)
    {
        static_cast<void>(SetValue(id));
    }
}
