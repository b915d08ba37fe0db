// Times are the low 32 bits of the library clock; differences are taken in 32-bit arithmetic
// and compared signed, so the clock may wrap. Silence is measured up to the previous update,
// not to now, so a long pause of the game loop is not mistaken for a silent peer.
#include "Netlink/CConnection.h"

#include "ConnectionMessages.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"

#include <algorithm>
#include <sys/random.h>

namespace
{

constexpr std::int32_t RESEND_INTERVAL_MS = 50;
/// The pause between a side's responses doubles up to this, so a request that is never
/// finalised draws a handful of answers before it is dropped.
constexpr std::int32_t MAX_RESPONSE_INTERVAL_MS = 800;
constexpr std::int32_t KEEP_ALIVE_INTERVAL_MS = 1000;
constexpr std::int32_t STALL_AFTER_MS = 2000;
constexpr std::int32_t UNSTALL_AFTER_MS = 1000;
constexpr std::int32_t MAX_ROUND_TRIP_MS = 3000;

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime());
}

std::int32_t Since(std::uint32_t later, std::uint32_t earlier)
{
    return static_cast<std::int32_t>(later - earlier);
}

int LocalMemberId()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr ? directory->GetMemberId() : -1;
}

void MergeInto(CNetworkId& target, const CNetworkId& from)
{
    for (tTRANSPORT_TYPE type :
         {TRANSPORT_UDP, TRANSPORT_TCP, TRANSPORT_BT_UNRELIABLE, TRANSPORT_BT_RELIABLE})
    {
        if ((from.m_transportMask & TransportMaskBit(type)) != 0)
        {
            target.CopyPart(from, static_cast<int>(type));
        }
    }
}

/// A connection secret from the kernel's generator: never 0; 0 when the generator fails.
std::uint64_t DrawSecret()
{
    std::uint64_t secret = 0;
    while (secret == 0)
    {
        if (getrandom(&secret, sizeof(secret), 0) != static_cast<ssize_t>(sizeof(secret)))
        {
            CNetLog::Error("connection: no random secret for a dial");
            return 0;
        }
    }
    return secret;
}

void RaiseEvent(CConnectionManager::EVENTS event, int memberId)
{
    if (CConnectionManager* manager = GetConnectionMgr())
    {
        manager->m_events.AddEvent(event, &memberId, sizeof(memberId));
    }
}

}  // namespace

CConnection::~CConnection()
{
    // A connection that never started has no peer to tell.
    if (m_state != CONNECTION_STATE_NONE)
    {
        static_cast<void>(Disconnect());
    }
}

// ---- Handshake ----

int CConnection::Connect(int memberId, CNetworkId& id)
{
    CTransportManager* transports = GetTransportMgr();
    if (transports == nullptr)
    {
        return -1;
    }
    const std::uint64_t secret = DrawSecret();
    if (secret == 0)
    {
        return -1;
    }
    const std::uint32_t now = Now();
    {
        CNetLock lock(CConnectionManager::m_connections_mutex);
        m_secret = secret;
        m_memberId = memberId;
        m_networkId = id;
        m_confirmedNetworkId = CNetworkId();
        m_state = CONNECTION_STATE_CONNECTING;
        m_dialled = true;
        m_challengeCookie = 0;
        const CNetworkId listen = transports->GetListenNetworkId(TRANSPORT_NONE);
        m_initiatorKey = listen.GetKey(listen.m_transportMask);
        m_lastRecvTime = m_lastSendTime = m_prevUpdateTime = now;
    }
    // Opening transports takes the transport manager's lock, which ranks before ours.
    CNetworkId peer = id;
    return transports->Connect(peer);
}

int CConnection::Accept(int memberId, CNetworkId& id, std::uint64_t initiatorKey,
                        std::uint64_t secret)
{
    CTransportManager* transports = GetTransportMgr();
    if (transports == nullptr)
    {
        return -1;
    }
    bool repeated = false;
    std::uint32_t startTime = 0;
    {
        CNetLock lock(CConnectionManager::m_connections_mutex);
        if (m_dialled)
        {
            // Our own dial lost to the peer's: its listening id and what its answers confirmed
            // no longer name the transports the peer reaches us over.
            m_networkId = CNetworkId();
            m_confirmedNetworkId = CNetworkId();
            m_dialled = false;
        }
        // A repeated request of the handshake under way (the dialler asks until it hears back)
        // answers nothing at once and restarts no clock: the responses keep their pace, and the
        // handshake its bound. A further transport of the dial is answered over at once.
        const std::uint32_t knownTransports = m_networkId.m_transportMask;
        const bool underWay =
            m_state == CONNECTION_STATE_ACCEPTING && m_memberId == memberId && m_secret == secret;
        m_memberId = memberId;
        m_secret = secret;
        MergeInto(m_networkId, id);
        m_state = CONNECTION_STATE_ACCEPTING;
        repeated = underWay && m_networkId.m_transportMask == knownTransports;
        startTime = underWay ? m_handshakeStartTime : Now();
    }
    CNetworkId peer = id;
    const int result = transports->Connect(peer);
    CNetLock lock(CConnectionManager::m_connections_mutex);
    m_initiatorKey = initiatorKey;
    if (!repeated)
    {
        m_lastRecvTime = m_lastSendTime = m_prevUpdateTime = Now();
        m_handshakeStartTime = startTime;
        m_responseIntervalMs = RESEND_INTERVAL_MS;
        SendHandshake(CONNECTION_MSG_RESPONSE);
    }
    return result;
}

bool CConnection::KeepsOwnDial(int localId, int peerId, std::uint64_t peerKey) const
{
    if (!m_dialled || m_memberId != peerId ||
        (m_state != CONNECTION_STATE_CONNECTING && m_state != CONNECTION_STATE_CONNECTED))
    {
        return false;
    }
    return m_initiatorKey != peerKey ? m_initiatorKey < peerKey : localId < peerId;
}

void CConnection::ProcessConnectResponse(CNetworkId& from)
{
    MergeInto(m_confirmedNetworkId, from);
    SendHandshake(CONNECTION_MSG_FINALIZE);
}

void CConnection::ProcessConnectFinalize(CNetworkId& from)
{
    MergeInto(m_confirmedNetworkId, from);
}

bool CConnection::IsHandshakeConfirmed() const
{
    return m_networkId.GetKey(m_networkId.m_transportMask) ==
           m_confirmedNetworkId.GetKey(m_confirmedNetworkId.m_transportMask);
}

void CConnection::AnswerChallenge(std::uint64_t cookie)
{
    m_challengeCookie = cookie;
    SendHandshake(CONNECTION_MSG_REQUEST);
}

void CConnection::SendHandshake(std::uint8_t kind)
{
    tConnectionMsg message;
    message.m_kind = kind;
    message.m_cookie = kind == CONNECTION_MSG_REQUEST ? m_challengeCookie : 0;
    message.m_memberId = LocalMemberId();
    message.m_peerMemberId = m_memberId;
    message.m_initiatorKey = m_initiatorKey;
    message.m_secret = m_secret;
    char bytes[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, bytes);
    CTransportManager* transports = GetTransportMgr();
    if (length > 0 && transports != nullptr)
    {
        transports->SendToAllTransport(PACKET_TYPE_CONNECTION, m_networkId, bytes, length);
    }
}

// ---- Per frame ----

int CConnection::Update()
{
    const std::uint32_t now = Now();
    if (m_state == CONNECTION_STATE_CONNECTING && Since(now, m_lastSendTime) > RESEND_INTERVAL_MS)
    {
        m_lastSendTime = now;
        SendHandshake(CONNECTION_MSG_REQUEST);
    }
    else if (m_state == CONNECTION_STATE_ACCEPTING && UpdateAccepting(now))
    {
        return 0;
    }
    if ((m_state == CONNECTION_STATE_CONNECTING || m_state == CONNECTION_STATE_ACCEPTING) &&
        IsHandshakeConfirmed())
    {
        CMemberDirectory* directory = CMemberDirectory::Get();
        if (m_state == CONNECTION_STATE_ACCEPTING && directory != nullptr &&
            directory->IsRoomFull())
        {
            // Joins under way do not hold places, so the room may have filled meanwhile: the
            // newcomer is told it has been closed.
            CNetLog::Warning("connection: the room is full, member %d is refused", m_memberId);
            static_cast<void>(Disconnect());
            return 0;
        }
        m_state = CONNECTION_STATE_CONNECTED;
        RaiseEvent(CConnectionManager::CONNECTION_EVENT_CONNECTED, m_memberId);
    }
    if (m_state == CONNECTION_STATE_CONNECTED)
    {
        UpdateConnected(now);
    }
    m_prevUpdateTime = now;
    return 0;
}

bool CConnection::UpdateAccepting(std::uint32_t now)
{
    if (Since(now, m_handshakeStartTime) > HANDSHAKE_TIMEOUT_MS)
    {
        // Never finalised: the request came from a device that is not joining, or from a
        // forged address. It leaves without a notice, as it never was a member.
        CNetLog::Warning("connection: the join of member %d was not finalised; dropped",
                         m_memberId);
        m_state = CONNECTION_STATE_DISCONNECTED;
        return true;
    }
    if (Since(now, m_lastSendTime) > m_responseIntervalMs)
    {
        m_lastSendTime = now;
        m_responseIntervalMs = std::min(2 * m_responseIntervalMs, MAX_RESPONSE_INTERVAL_MS);
        SendHandshake(CONNECTION_MSG_RESPONSE);
    }
    return false;
}

void CConnection::UpdateConnected(std::uint32_t now)
{
    SendKeepAlive(now);
    const std::int32_t sinceUpdate = Since(now, m_prevUpdateTime);
    if (Since(now, m_lastRecvTime) - sinceUpdate > STALL_AFTER_MS)
    {
        if (m_stalled == 0)
        {
            m_stalled = 1;
            RaiseEvent(CConnectionManager::CONNECTION_EVENT_STALLED, m_memberId);
        }
        m_stallTime = now;
    }
    else if (m_stalled != 0 && Since(now, m_stallTime) - sinceUpdate > UNSTALL_AFTER_MS)
    {
        m_stalled = 0;
    }
    if (m_timeout > 0 && Since(m_prevUpdateTime, m_lastRecvTime) > m_timeout)
    {
        CNetLog::Warning("connection: member %d was silent for longer than %d ms; closed",
                         m_memberId, m_timeout);
        CMemberDirectory* directory = CMemberDirectory::Get();
        if (directory != nullptr && m_memberId == directory->GetServerMemberId())
        {
            GetOnline()->ReportDisconnect(COnline::DISCONNECT_CAUSE_CONNECTION_TIMEOUT, 0);
        }
        static_cast<void>(Disconnect());
    }
}

void CConnection::SendKeepAlive(std::uint32_t now)
{
    if (m_state != CONNECTION_STATE_CONNECTED)
    {
        return;
    }
    const bool peerQuiet = Since(now, m_lastRecvTime) > KEEP_ALIVE_INTERVAL_MS &&
                           Since(now, m_lastKeepAliveTime) > KEEP_ALIVE_INTERVAL_MS;
    if (peerQuiet || Since(now, m_lastSendTime) > KEEP_ALIVE_INTERVAL_MS)
    {
        m_lastSendTime = m_lastKeepAliveTime = now;
        // The peer takes a keep-alive for this member only with the connection's secret.
        char seal[FRAME_SECRET_BYTES];
        CTransportManager* transports = GetTransportMgr();
        if (transports != nullptr && SealDataFrame(nullptr, 0, m_secret, seal, sizeof(seal)) > 0)
        {
            transports->KeepAlive(m_networkId, seal, sizeof(seal));
        }
    }
}

void CConnection::SetLastRecvTime()
{
    m_lastRecvTime = Now();
}

void CConnection::ProcessPing(const tMsgPing& ping, std::int32_t& lastSequence)
{
    const std::int32_t roundTrip = Since(GetOnline()->GetNetworkTime(), ping.sendTime);
    if (roundTrip > MAX_ROUND_TRIP_MS || ping.sequence < lastSequence)
    {
        return;
    }
    m_stats[STATS_ROUND_TRIP].AddSample(roundTrip > 0 ? roundTrip : 0);
    lastSequence = ping.sequence;
}

// ---- Sending and closing ----

int CConnection::Send(tPACKET_TYPE type, void* data, int length)
{
    CTransportManager* transports = GetTransportMgr();
    CConnectionManager* manager = GetConnectionMgr();
    if (m_state == CONNECTION_STATE_DISCONNECTED)
    {
        return 0;
    }
    if (transports == nullptr || manager == nullptr)
    {
        return -1;
    }
    const tTRANSPORT_TYPE kind = manager->GetPacketTransportType(type);
    int result = -1;
    if (type == PACKET_TYPE_CONNECTION)
    {
        result = transports->Send(kind, m_networkId, type, data, length);
    }
    else
    {
        // The peer believes a data frame from this member only with the connection's secret.
        char sealed[CTransportManager::MAX_PAYLOAD_BYTES];
        const int sealedLength = SealDataFrame(data, length, m_secret, sealed, sizeof(sealed));
        result =
            sealedLength < 0 ? -1 : transports->Send(kind, m_networkId, type, sealed, sealedLength);
    }
    if (result >= 0)
    {
        m_lastSendTime = Now();
    }
    return result;
}

int CConnection::SendControl(tConnectionMsg message)
{
    message.m_secret = m_secret;
    char bytes[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, bytes);
    return length > 0 ? Send(PACKET_TYPE_CONNECTION, bytes, length) : -1;
}

int CConnection::Disconnect()
{
    if (m_state == CONNECTION_STATE_DISCONNECTED)
    {
        return 0;
    }
    m_state = CONNECTION_STATE_DISCONNECTED;
    tConnectionMsg notice;
    notice.m_kind = CONNECTION_MSG_DISCONNECT_PEER;
    notice.m_memberId = LocalMemberId();
    notice.m_secret = m_secret;
    char bytes[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(notice, bytes);
    CTransportManager* transports = GetTransportMgr();
    if (length > 0 && transports != nullptr)
    {
        transports->SendToAllTransport(PACKET_TYPE_CONNECTION, m_networkId, bytes, length);
    }
    RaiseEvent(CConnectionManager::CONNECTION_EVENT_DISCONNECTED, m_memberId);
    return 0;
}
