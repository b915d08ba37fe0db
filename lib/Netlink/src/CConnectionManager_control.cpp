// Connection control messages and pings, on the receiver thread with m_connections_mutex held.
// A ping's record is followed by the secret of the pinging side's connection, which the answer
// carries back.
// Any device on the network can send these frames, and a source address can be forged, so
// every message that changes an existing connection (a response, a finalize, a disconnect
// notice, a removal) is obeyed only as the sender table allows (SenderRules: over that
// connection, with its secret), and a request only as MayClaimMember allows. A response
// assigns a member id only to a device that has none, from the server it is joining.
#include "ConnectionMessages.h"
#include "KeyedHash.h"
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "SenderRules.h"

#include <algorithm>
#include <cstring>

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
            ProcessConnectRequest(from, message);
            break;
        case CONNECTION_MSG_RESPONSE:
            ProcessConnectResponse(from, message);
            break;
        case CONNECTION_MSG_FINALIZE:
        {
            CConnection* connection = FindByNetworkId(from);
            if (MaySend(tSent::HANDSHAKE_FINALIZE,
                        {connection, message.m_memberId, message.m_secret}))
            {
                connection->ProcessConnectFinalize(from);
            }
            break;
        }
        case CONNECTION_MSG_DISCONNECT_MEMBER:
            ProcessDisconnectMember(from, message);
            break;
        case CONNECTION_MSG_DISCONNECT_PEER:
            ProcessDisconnectPeer(from, message);
            break;
        case CONNECTION_MSG_CHALLENGE:
        {
            CConnection* connection = FindByNetworkId(from);
            if (MaySend(tSent::HANDSHAKE_RESPONSE,
                        {connection, message.m_memberId, message.m_secret}) &&
                connection->m_state == CConnection::CONNECTION_STATE_CONNECTING)
            {
                connection->AnswerChallenge(message.m_initiatorKey);
            }
            break;
        }
        default:
            break;
    }
}

void CConnectionManager::ProcessConnectRequest(CNetworkId& from, const tConnectionMsg& message)
{
    int memberId = message.m_memberId;
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (memberId < 0)
    {
        // A client without an id asks again until it hears back: it keeps the id it was given.
        memberId = MemberOfSecret(message.m_secret);
        if (memberId < 0)
        {
            // Joins under way hold no place in the room, but their number is capped.
            if (!MayOpenJoin(-1, from, message))
            {
                return;
            }
            memberId = directory != nullptr ? directory->GenerateNewMemberId() : -1;
        }
    }
    else
    {
        // Two members that learn of each other at once both dial: one dial must give way, or
        // each side ends up sending over the stream it opened and reading the other's.
        const CConnection* dialled = FindByMember(memberId);
        if (directory != nullptr && dialled != nullptr &&
            dialled->KeepsOwnDial(directory->GetMemberId(), memberId, message.m_initiatorKey))
        {
            return;
        }
        if (!MayOpenJoin(memberId, from, message))
        {
            return;
        }
    }
    if (memberId < 0)
    {
        return;  // The room has no id left for a newcomer.
    }
    if (!MayClaimMember(memberId, from, message.m_initiatorKey, message.m_secret))
    {
        if (RefusalLineDue(m_refusedClaims, m_refusedClaimsLogTime))
        {
            CNetLog::Warning(
                "connection manager: %d requests for a member from elsewhere refused (member %d)",
                m_refusedClaims, memberId);
            m_refusedClaims = 0;
        }
        return;
    }
    static_cast<void>(Accept(memberId, from, message.m_initiatorKey, message.m_secret));
}

bool CConnectionManager::MayOpenJoin(int memberId, const CNetworkId& from,
                                     const tConnectionMsg& message)
{
    const auto now = static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime());
    int pending = 0;
    int fromHost = 0;
    CConnection* unanswered = nullptr;
    for (CConnection* connection : m_connections)
    {
        if (connection == nullptr || connection->m_state != CConnection::CONNECTION_STATE_ACCEPTING)
        {
            continue;
        }
        if (connection->m_memberId == memberId)
        {
            return true;  // The join is already under way.
        }
        ++pending;
        fromHost += connection->m_networkId.SharesHostWith(from) ? 1 : 0;
        const auto waited = static_cast<std::int32_t>(now - connection->m_handshakeStartTime);
        if (!connection->IsHandshakeConfirmed() && waited > UNANSWERED_JOIN_MS &&
            (unanswered == nullptr ||
             static_cast<std::int32_t>(connection->m_handshakeStartTime -
                                       unanswered->m_handshakeStartTime) < 0))
        {
            unanswered = connection;
        }
    }
    if (pending < MAX_PENDING_JOINS && fromHost < MAX_PENDING_JOINS_PER_HOST)
    {
        return true;
    }
    if (fromHost < MAX_PENDING_JOINS_PER_HOST)
    {
        // A source address costs a forger nothing, an answer at that address does: a request
        // that proves its address takes the place of a join nobody answered.
        const std::uint32_t epoch = now / COOKIE_EPOCH_MS;
        const bool proven = message.m_cookie != 0 &&
                            (message.m_cookie == CookieOf(from, message.m_secret, epoch) ||
                             message.m_cookie == CookieOf(from, message.m_secret, epoch - 1));
        if (proven && unanswered != nullptr)
        {
            unanswered->m_state = CConnection::CONNECTION_STATE_DISCONNECTED;
            return true;
        }
        if (!proven)
        {
            CNetworkId to = from;
            SendChallenge(to, message);
        }
    }
    if (RefusalLineDue(m_refusedJoins, m_refusedJoinsLogTime))
    {
        CNetLog::Warning(
            "connection manager: %d join requests refused, %d joins under way (%d from "
            "one host)",
            m_refusedJoins, pending, fromHost);
        m_refusedJoins = 0;
    }
    return false;
}

std::uint64_t CConnectionManager::CookieOf(const CNetworkId& from, std::uint64_t secret,
                                           std::uint32_t epoch) const
{
    // The host the cookie proves: an address's IP, whichever transport the request came over,
    // or its radio peer.
    const std::uint32_t host =
        (from.m_transportMask & TransportMaskBit(TRANSPORT_UDP)) != 0   ? from.m_udpAddress
        : (from.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) != 0 ? from.m_tcpAddress
                                                                        : from.m_btReliablePeer;
    const std::uint64_t cookie =
        KeyedHash(m_cookieKey, static_cast<std::uint64_t>(epoch) << 32 | host, secret);
    return cookie != 0 ? cookie : 1;
}

void CConnectionManager::SendChallenge(CNetworkId& from, const tConnectionMsg& message) const
{
    tConnectionMsg challenge;
    challenge.m_kind = CONNECTION_MSG_CHALLENGE;
    CMemberDirectory* directory = CMemberDirectory::Get();
    challenge.m_memberId = directory != nullptr ? directory->GetMemberId() : -1;
    challenge.m_peerMemberId = message.m_memberId;
    challenge.m_secret = message.m_secret;
    challenge.m_initiatorKey =
        CookieOf(from, message.m_secret,
                 static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime()) / COOKIE_EPOCH_MS);
    char bytes[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(challenge, bytes);
    if (CTransportManager* transports = GetTransportMgr(); transports != nullptr && length > 0)
    {
        transports->SendToAllTransport(PACKET_TYPE_CONNECTION, from, bytes, length);
    }
}

bool CConnectionManager::RefusalLineDue(int& count, std::uint32_t& loggedAt)
{
    ++count;
    const auto now = static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime());
    if (loggedAt != 0 && static_cast<std::int32_t>(now - loggedAt) < 1000)
    {
        return false;
    }
    loggedAt = now;
    return true;
}

void CConnectionManager::ProcessConnectResponse(CNetworkId& from, const tConnectionMsg& message)
{
    const int senderId = message.m_memberId;
    CConnection* connection = FindByNetworkId(from);
    if (!MaySend(tSent::HANDSHAKE_RESPONSE, {connection, senderId, message.m_secret}))
    {
        return;
    }
    // A connected dial still answers: its finalize may have been lost on the way.
    const bool connecting = connection->m_state == CConnection::CONNECTION_STATE_CONNECTING;
    connection->ProcessConnectResponse(from);
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (connecting && directory != nullptr && !directory->IsServer() &&
        directory->GetMemberId() < 0 && senderId == directory->GetServerMemberId() &&
        message.m_peerMemberId >= 0)
    {
        directory->SetMemberId(message.m_peerMemberId);
    }
}

void CConnectionManager::ProcessDisconnectMember(CNetworkId& from, const tConnectionMsg& message)
{
    const bool fromServer =
        MaySend(tSent::MEMBER_REMOVAL, {FindByNetworkId(from), -1, message.m_secret});
    if (!fromServer && !IsOvertakenKick(from, message))
    {
        return;
    }
    m_closedServerMemberId = -1;
    static_cast<void>(Disconnect(message.m_memberId, message.m_kicked != 0));
}

bool CConnectionManager::IsOvertakenKick(const CNetworkId& from,
                                         const tConnectionMsg& message) const
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return message.m_kicked != 0 && directory != nullptr &&
           message.m_memberId == directory->GetMemberId() && m_closedServerMemberId >= 0 &&
           m_closedServerSecret == message.m_secret && m_closedServerNetworkId.Matches(from);
}

void CConnectionManager::ProcessDisconnectPeer(CNetworkId& from, const tConnectionMsg& message)
{
    const int memberId = message.m_memberId;
    CConnection* connection = FindByNetworkId(from);
    if (!MaySend(tSent::CLOSING_NOTICE, {connection, memberId, message.m_secret}))
    {
        return;
    }
    CloseGoneMember(*connection, memberId);
}

int CConnectionManager::DisconnectLink(const CNetworkId& peer)
{
    CNetLock lock(m_connections_mutex);
    CConnection* connection = FindByNetworkId(peer);
    if (connection == nullptr)
    {
        return -1;
    }
    CloseGoneMember(*connection, connection->m_memberId);
    return 0;
}

void CConnectionManager::CloseGoneMember(CConnection& connection, int memberId)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (directory != nullptr && directory->IsServer())
    {
        static_cast<void>(Disconnect(memberId, false));
        return;
    }
    if (directory != nullptr && memberId == directory->GetServerMemberId())
    {
        m_closedServerNetworkId = connection.m_networkId;
        m_closedServerMemberId = memberId;
        m_closedServerSecret = connection.m_secret;
    }
    static_cast<void>(connection.Disconnect());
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
        for (CConnection* member : m_connections)
        {
            if (member != nullptr && member->m_state == CConnection::CONNECTION_STATE_CONNECTED)
            {
                static_cast<void>(member->SendControl(removal));
            }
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
    tMsgPing ping;
    ping.sequence = static_cast<std::int32_t>(ReadU32Le(data));
    ping.memberId = static_cast<std::int32_t>(ReadU32Le(data + 4));
    ping.sendTime = ReadU32Le(data + 8);
    ping.request = static_cast<std::uint8_t>(data[12]);
    if (ping.request != 0)
    {
        // The record goes back with the seal the pinging side put after it.
        char reply[tMsgPing::WIRE_BYTES + FRAME_SECRET_BYTES];
        const int replyLength = std::min(length, static_cast<int>(sizeof(reply)));
        std::memcpy(reply, data, static_cast<std::size_t>(replyLength));
        reply[12] = 0;
        if (CTransportManager* transports = GetTransportMgr())
        {
            static_cast<void>(transports->Send(GetPacketTransportType(PACKET_TYPE_PING), from,
                                               PACKET_TYPE_PING, reply, replyLength));
        }
        return;
    }
    int record = length;
    std::uint64_t secret = 0;
    CConnection* connection = FindByNetworkId(from);
    if (OpenDataFrame(data, record, secret) && record >= tMsgPing::WIRE_BYTES &&
        MaySend(tSent::PING_REPLY, {connection, ping.memberId, secret}))
    {
        connection->ProcessPing(ping, m_lastPingSequence);
    }
}
