#pragma once

#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"

/// The silence after which a test's device drops a peer it has just seen die: a player's device
/// waits CConnection::DROP_TIMEOUT_MS, which a test need not wait out. Above the keep-alives'
/// stall, so that a live peer is at most stalled, as it would be.
constexpr int DEAD_PEER_DROP_MS = 3000;

/// Gives the open connection to the dead member (to every member when -1) the drop timeout
/// DEAD_PEER_DROP_MS (the connection's own setting). The live members keep a player's
/// time-out, so a loaded machine's late frames never drop one of them. Game thread only.
inline void ShortenDropTimeouts(int deadMember = -1)
{
    const CConnectionManager* connections = GetConnectionMgr();
    for (int slot = 0; slot < CConnectionManager::MAX_CONNECTIONS; ++slot)
    {
        CConnection* connection = connections->GetConnection(slot);
        if (connection != nullptr && (deadMember < 0 || connection->m_memberId == deadMember))
        {
            connection->m_timeout = DEAD_PEER_DROP_MS;
        }
    }
}
