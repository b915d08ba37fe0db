// Connection control messages and pings, on the receiver thread with m_connections_mutex held.
// Any device on the network can send these frames, so every message that changes an existing
// connection (a response, a finalize, a disconnect notice, a removal) is obeyed only when it
// comes from the peer of that connection; a response from a stranger assigns no member id.
#include "ConnectionMessages.h"
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CTransportManager.h"

void CConnectionManager::PacketReceiverCallback(CNetworkId& from, char* data, int length)
{
    tConnectionMsg message;
    if (!ReadConnectionMsg(data, length, message))
    {
        return;
    }
    switch (message.m_kind)
    {
        case CONNECTION_MSG_REQUEST:
            ProcessConnectRequest(from, message.m_memberId, message.m_initiatorKey);
            break;
        case CONNECTION_MSG_RESPONSE:
            ProcessConnectResponse(from, message.m_memberId, message.m_peerMemberId);
            break;
        case CONNECTION_MSG_FINALIZE:
        {
            CConnection* connection = FindByNetworkId(from);
            if (connection != nullptr && connection->m_memberId == message.m_memberId)
            {
                connection->ProcessConnectFinalize(from);
            }
            break;
        }
        case CONNECTION_MSG_DISCONNECT_MEMBER:
            ProcessDisconnectMember(from, message.m_memberId, message.m_kicked != 0);
            break;
        case CONNECTION_MSG_DISCONNECT_PEER:
            ProcessDisconnectPeer(from, message.m_memberId);
            break;
        default:
            break;
    }
}

void CConnectionManager::ProcessConnectRequest(CNetworkId& from, int senderId, std::uint64_t key)
{
    int memberId = senderId;
    if (memberId < 0)
    {
        // A client without an id asks again until it hears back: it keeps the id it was given.
        memberId = -1;
        for (CConnection* connection : m_connections)
        {
            if (connection != nullptr && connection->m_initiatorKey == key)
            {
                memberId = connection->m_memberId;
                break;
            }
        }
        CMemberDirectory* directory = CMemberDirectory::Get();
        if (memberId < 0 && directory != nullptr)
        {
            memberId = directory->GenerateNewMemberId();
        }
    }
    else
    {
        // Two members that learn of each other at once both dial: one dial must give way, or
        // each side ends up sending over the stream it opened and reading the other's.
        CMemberDirectory* directory = CMemberDirectory::Get();
        const CConnection* dialled = FindByMember(memberId);
        if (directory != nullptr && dialled != nullptr &&
            dialled->KeepsOwnDial(directory->GetMemberId(), memberId, key))
        {
            return;
        }
    }
    static_cast<void>(Accept(memberId, from, key));
}

void CConnectionManager::ProcessConnectResponse(CNetworkId& from, int senderId, int assignedId)
{
    CConnection* connection = FindByNetworkId(from);
    if (connection == nullptr || connection->m_memberId != senderId)
    {
        return;
    }
    connection->ProcessConnectResponse(from);
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (directory != nullptr && assignedId != directory->GetMemberId())
    {
        directory->SetMemberId(assignedId);
    }
}

void CConnectionManager::ProcessDisconnectMember(CNetworkId& from, int memberId, bool kicked)
{
    // Only the server removes members; a server hears of removals from no one.
    CMemberDirectory* directory = CMemberDirectory::Get();
    CConnection* sender = FindByNetworkId(from);
    if (directory == nullptr || directory->IsServer() || sender == nullptr ||
        sender->m_state != CConnection::CONNECTION_STATE_CONNECTED ||
        sender->m_memberId != directory->GetServerMemberId())
    {
        return;
    }
    static_cast<void>(Disconnect(memberId, kicked));
}

void CConnectionManager::ProcessDisconnectPeer(CNetworkId& from, int memberId)
{
    CConnection* connection = FindByMember(memberId);
    if (connection == nullptr || connection->m_state != CConnection::CONNECTION_STATE_CONNECTED ||
        !connection->m_networkId.Matches(from))
    {
        return;
    }
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (directory != nullptr && directory->IsServer())
    {
        static_cast<void>(Disconnect(memberId, false));
    }
    else
    {
        static_cast<void>(connection->Disconnect());
    }
}

int CConnectionManager::Disconnect(int memberId, bool kicked)
{
    CNetLock lock(m_connections_mutex);
    CMemberDirectory* directory = CMemberDirectory::Get();
    const bool server = directory != nullptr && directory->IsServer();
    CConnection* connection = FindByMember(memberId);
    if (server && connection != nullptr &&
        connection->m_state == CConnection::CONNECTION_STATE_CONNECTED)
    {
        tConnectionMsg removal;
        removal.m_kind = CONNECTION_MSG_DISCONNECT_MEMBER;
        removal.m_memberId = memberId;
        removal.m_kicked = kicked ? 1 : 0;
        char bytes[CONNECTION_MSG_MAX_BYTES];
        const int length = WriteConnectionMsg(removal, bytes);
        if (length > 0)
        {
            static_cast<void>(SendToAll(PACKET_TYPE_CONNECTION, bytes, length));
        }
    }
    const int localId = directory != nullptr ? directory->GetMemberId() : -1;
    if (server || memberId != localId)
    {
        if (connection != nullptr)
        {
            static_cast<void>(connection->Disconnect());
        }
    }
    else
    {
        static_cast<void>(DisconnectAll());
    }
    if (kicked)
    {
        m_events.AddEvent(CONNECTION_EVENT_MEMBER_KICKED, &memberId, sizeof(memberId));
    }
    return 0;
}

// ---- Round-trip pings ----

void CConnectionManager::PingReceiverCallback(CNetworkId& from, char* data, int length)
{
    if (data == nullptr || length < tMsgPing::WIRE_BYTES)
    {
        return;
    }
    auto field = [data](int offset)
    {
        const auto* b = reinterpret_cast<const std::uint8_t*>(data + offset);
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
    };
    tMsgPing ping;
    ping.sequence = static_cast<std::int32_t>(field(0));
    ping.memberId = static_cast<std::int32_t>(field(4));
    ping.sendTime = field(8);
    ping.request = static_cast<std::uint8_t>(data[12]);
    if (ping.request != 0)
    {
        char reply[tMsgPing::WIRE_BYTES];
        for (int i = 0; i < tMsgPing::WIRE_BYTES; ++i)
        {
            reply[i] = data[i];
        }
        reply[12] = 0;
        if (CTransportManager* transports = GetTransportMgr())
        {
            static_cast<void>(transports->Send(GetPacketTransportType(PACKET_TYPE_PING), from,
                                               PACKET_TYPE_PING, reply, tMsgPing::WIRE_BYTES));
        }
        return;
    }
    if (CConnection* connection = FindByMember(ping.memberId))
    {
        connection->ProcessPing(ping, m_lastPingSequence);
    }
}
