#include "Netlink/CConnectionManager.h"

CNetMutex CConnectionManager::m_connections_mutex;
CConnectionManager::tRecvCallback CConnectionManager::s_recvCBMap[PACKET_TYPE_COUNT];

int CConnectionManager::RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                           MemberCallback callback)
{
    if (type < PACKET_TYPE_COUNT)
    {
        s_recvCBMap[type].m_protocol = protocol;
        s_recvCBMap[type].m_memberCallback = callback;
    }
    return 0;
}

int CConnectionManager::RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                           AddressCallback callback)
{
    if (type < PACKET_TYPE_COUNT)
    {
        s_recvCBMap[type].m_protocol = protocol;
        s_recvCBMap[type].m_addressCallback = callback;
    }
    return 0;
}

void CConnectionManager::UnregisterPacketType(tPACKET_TYPE type)
{
    if (type < PACKET_TYPE_COUNT)
    {
        s_recvCBMap[type] = tRecvCallback{};
    }
}

// No connection exists yet, so every frame is from an unknown sender: it reaches only an
// address receiver, and pings and pongs go no further.
void CConnectionManager::sReceiverCallback(tPACKET_TYPE type, CNetworkId& from, char* data,
                                           int length)
{
    CNetLock lock(m_connections_mutex);
    if (type >= PACKET_TYPE_COUNT || s_recvCBMap[type].m_addressCallback == nullptr)
    {
        return;
    }
    s_recvCBMap[type].m_addressCallback(from, data, length);
}
