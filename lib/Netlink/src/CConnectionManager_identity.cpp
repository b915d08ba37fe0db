// Who is who: each open connection ties a member id to the addresses its peer was heard from
// and to the secret its dial drew. Any device on the network can send frames, and from any
// source address: the sender table (SenderRules) judges frames by the connection these
// questions find, never by an id written inside a frame.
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

int CConnectionManager::MemberOfSecret(std::uint64_t secret) const
{
    for (const CConnection* connection : m_connections)
    {
        if (IsOpen(connection) && !connection->m_dialled && connection->m_secret == secret)
        {
            return connection->m_memberId;
        }
    }
    return -1;
}

bool CConnectionManager::MayClaimMember(int memberId, const CNetworkId& from, std::uint64_t key,
                                        std::uint64_t secret)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (directory != nullptr && memberId == directory->GetMemberId())
    {
        return false;
    }
    CNetLock lock(m_connections_mutex);
    const CConnection* connection = FindByMember(memberId);
    const CConnection* owner = FindByNetworkId(from);
    if (owner != nullptr && owner != connection)
    {
        return false;  // The address is a transport of another member's connection.
    }
    if (!IsOpen(connection))
    {
        return true;
    }
    if (connection->m_memberId != memberId)
    {
        return false;  // The slot is another member's.
    }
    if (!connection->m_dialled)
    {
        // A further transport of the same dial: a TCP stream the peer opened arrives from a
        // port of its own.
        return connection->m_secret == secret && connection->m_networkId.SharesHostWith(from);
    }
    // The member dialled back: the key of its dial is the key of the listening id this side
    // dialled, so a request that would win the tie-break with another key is not its own.
    const CNetworkId& dialled = connection->m_networkId;
    return connection->m_state == CConnection::CONNECTION_STATE_CONNECTING &&
           dialled.Matches(from) && key == dialled.GetKey(dialled.m_transportMask);
}

bool CConnectionManager::IsClaimed(const CNetworkId& peer)
{
    CNetLock lock(m_connections_mutex);
    return FindByNetworkId(peer) != nullptr;
}
