#include "Netlink/CNetworkId.h"

namespace
{

constexpr std::uint32_t UDP_BIT = 1;
constexpr std::uint32_t TCP_BIT = 2;
constexpr std::uint32_t BT_UNRELIABLE_BIT = 4;
constexpr std::uint32_t BT_RELIABLE_BIT = 8;
constexpr std::uint64_t KEY_SUM_MASK = (std::uint64_t{1} << 56) - 1;
constexpr int KEY_MASK_SHIFT = 55;

}  // namespace

std::uint64_t CNetworkId::GetKey(std::uint32_t mask) const
{
    std::uint64_t sum = 0;
    if ((mask & UDP_BIT) != 0)
    {
        sum += (std::uint64_t{m_udpAddress} << 16) + m_udpPort;
    }
    if ((mask & TCP_BIT) != 0)
    {
        sum += (std::uint64_t{m_tcpAddress} << 16) + m_tcpPort;
    }
    if ((mask & BT_UNRELIABLE_BIT) != 0)
    {
        sum += m_btUnreliablePeer;
    }
    if ((mask & BT_RELIABLE_BIT) != 0)
    {
        sum += m_btReliablePeer;
    }
    return (sum & KEY_SUM_MASK) + (std::uint64_t{mask} << KEY_MASK_SHIFT);
}

bool CNetworkId::Matches(const CNetworkId& other) const
{
    if ((m_transportMask & other.m_transportMask) == 0)
    {
        return false;
    }
    return GetKey(m_transportMask) == other.GetKey(m_transportMask) ||
           GetKey(other.m_transportMask) == other.GetKey(other.m_transportMask);
}

CNetworkId CNetworkId::Make(int transportType, std::uint32_t address, std::uint16_t port)
{
    CNetworkId source;
    source.m_udpAddress = source.m_tcpAddress = address;
    source.m_udpPort = source.m_tcpPort = port;
    source.m_btUnreliablePeer = source.m_btReliablePeer = address;
    CNetworkId id;
    id.CopyPart(source, transportType);
    return id;
}

void CNetworkId::CopyPart(const CNetworkId& source, int transportType)
{
    switch (transportType)
    {
        case 1:
            m_udpAddress = source.m_udpAddress;
            m_udpPort = source.m_udpPort;
            break;
        case 2:
            m_tcpAddress = source.m_tcpAddress;
            m_tcpPort = source.m_tcpPort;
            break;
        case 3:
            m_btUnreliablePeer = source.m_btUnreliablePeer;
            break;
        case 4:
            m_btReliablePeer = source.m_btReliablePeer;
            break;
        default:
            return;
    }
    m_transportMask |= 1u << (transportType - 1);
}

void CNetworkId::ClearPart(int transportType)
{
    CNetworkId empty;
    CopyPart(empty, transportType);
    if (transportType >= 1 && transportType <= 4)
    {
        m_transportMask &= ~(1u << (transportType - 1));
    }
}

namespace
{

/// The host addresses of an id: its IPv4 addresses, then its Bluetooth peers; 0 where absent.
struct tHosts
{
    std::uint32_t m_ip[2] = {};
    std::uint32_t m_bt[2] = {};
};

tHosts HostsOf(const CNetworkId& id)
{
    tHosts hosts;
    const auto has = [&](std::uint32_t bit) { return (id.m_transportMask & bit) != 0; };
    hosts.m_ip[0] = has(UDP_BIT) ? id.m_udpAddress : 0;
    hosts.m_ip[1] = has(TCP_BIT) ? id.m_tcpAddress : 0;
    hosts.m_bt[0] = has(BT_UNRELIABLE_BIT) ? id.m_btUnreliablePeer : 0;
    hosts.m_bt[1] = has(BT_RELIABLE_BIT) ? id.m_btReliablePeer : 0;
    return hosts;
}

bool ShareOne(const std::uint32_t (&a)[2], const std::uint32_t (&b)[2])
{
    for (std::uint32_t x : a)
    {
        for (std::uint32_t y : b)
        {
            if (x != 0 && x == y)
            {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool CNetworkId::SharesHostWith(const CNetworkId& other) const
{
    const tHosts mine = HostsOf(*this);
    const tHosts theirs = HostsOf(other);
    return ShareOne(mine.m_ip, theirs.m_ip) || ShareOne(mine.m_bt, theirs.m_bt);
}
