// Who is who: each open connection ties a member id to the addresses its peer was heard from.
// Any device on the network can send frames, so every rule of who may send what (handshake
// answers, removals, notices, change-server claims, message senders, packet senders) asks
// these few questions instead of trusting an id written inside a frame.
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"

namespace
{

bool IsOpen(const CConnection* connection)
{
    return connection != nullptr && connection->m_state != CConnection::CONNECTION_STATE_NONE &&
           connection->m_state != CConnection::CONNECTION_STATE_DISCONNECTED;
}

}  // namespace

CConnection* CConnectionManager::FindByNetworkId(const CNetworkId& from) const
{
    for (CConnection* connection : m_connections)
    {
        if (IsOpen(connection) && connection->m_networkId.Matches(from))
        {
            return connection;
        }
    }
    return nullptr;
}

CConnection* CConnectionManager::ConnectionOf(const CNetworkId& from, int memberId) const
{
    CConnection* connection = FindByNetworkId(from);
    return connection != nullptr && connection->m_memberId == memberId ? connection : nullptr;
}

bool CConnectionManager::MayClaimMember(int memberId, const CNetworkId& from, std::uint64_t key)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (directory != nullptr && memberId == directory->GetMemberId())
    {
        return false;
    }
    CNetLock lock(m_connections_mutex);
    const CConnection* connection = FindByMember(memberId);
    if (!IsOpen(connection) || connection->m_memberId != memberId ||
        connection->m_networkId.Matches(from))
    {
        return true;
    }
    // A further transport of the peer: a TCP stream it opened arrives from a port of its own.
    if (!connection->m_networkId.SharesHostWith(from))
    {
        return false;
    }
    return connection->m_dialled || connection->m_initiatorKey == key;
}

bool CConnectionManager::IsClaimed(const CNetworkId& peer)
{
    CNetLock lock(m_connections_mutex);
    return FindByNetworkId(peer) != nullptr;
}
