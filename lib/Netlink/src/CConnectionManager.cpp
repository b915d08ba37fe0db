// The connection table is shared by two threads: the receiver thread routes frames and answers
// handshakes (holding the transport manager's lock, then m_connections_mutex), the game thread
// starts, updates and deletes connections. The game thread never holds m_connections_mutex
// while it calls into the transport manager's locked operations (opening or closing
// transports), so the two locks are always taken in the same order.
#include "Netlink/CConnectionManager.h"

#include "ConnectionMessages.h"
#include "KeyedHash.h"
#include "Netlink/CConnection.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "SenderRules.h"

CConnectionManager* CConnectionManager::s_connectionManager = nullptr;
CNetMutex CConnectionManager::m_connections_mutex;
CConnectionManager::tRecvCallback CConnectionManager::s_recvCBMap[PACKET_TYPE_COUNT];

CConnectionManager* GetConnectionMgr()
{
    return CConnectionManager::s_connectionManager;
}

// ---- Lifecycle ----

int CConnectionManager::Initialize()
{
    if (s_connectionManager == nullptr)
    {
        s_connectionManager = new CConnectionManager();
        if (s_connectionManager == nullptr)
        {
            CNetLog::Error("connection manager: no memory");
            return -1;
        }
    }
    return s_connectionManager->InitializeInternal();
}

void CConnectionManager::Terminate()
{
    if (s_connectionManager == nullptr)
    {
        return;
    }
    s_connectionManager->TerminateInternal();
    delete s_connectionManager;
    s_connectionManager = nullptr;
}

bool CConnectionManager::IsInitialized()
{
    return s_connectionManager != nullptr && s_connectionManager->m_initialized != 0;
}

CConnectionManager::CConnectionManager()
{
    static_cast<void>(DrawHashKey(m_cookieKey));
}

CConnectionManager::~CConnectionManager()
{
    CNetLock lock(m_connections_mutex);
    for (CConnection*& connection : m_connections)
    {
        delete connection;
        connection = nullptr;
    }
}

int CConnectionManager::InitializeInternal()
{
    if (m_initialized != 0)
    {
        return 0;
    }
    RegisterPacketType(PACKET_TYPE_CONNECTION, PROTOCOL_UNRELIABLE, &sPacketReceiverCallback);
    RegisterPacketType(PACKET_TYPE_PING, PROTOCOL_UNRELIABLE, &sPingReceiverCallback);
    CMemberDirectory* directory = CMemberDirectory::Get();
    for (tPROTOCOL_TYPE protocol : {PROTOCOL_UNRELIABLE, PROTOCOL_RELIABLE, PROTOCOL_BROADCAST})
    {
        m_transportTypes[protocol] =
            directory != nullptr ? directory->GetTransportType(protocol) : TRANSPORT_NONE;
    }
    {
        CNetLock lock(m_connections_mutex);
        for (CConnection*& connection : m_connections)
        {
            delete connection;
            connection = nullptr;
        }
    }
    if (CTransportManager::Initialize() < 0)
    {
        return -1;
    }
    for (tTRANSPORT_TYPE type : m_transportTypes)
    {
        static_cast<void>(GetTransportMgr()->InitializeTransport(type));
    }
    m_initialized = 1;
    return 0;
}

void CConnectionManager::TerminateInternal()
{
    m_initialized = 0;
    static_cast<void>(DisconnectAll());
    for (CConnection*& connection : m_connections)
    {
        CNetLock lock(m_connections_mutex);
        delete connection;
        connection = nullptr;
    }
    CTransportManager::Terminate();
    UnregisterPacketType(PACKET_TYPE_PING);
    UnregisterPacketType(PACKET_TYPE_CONNECTION);
    m_events.Clear();
}

// ---- Frame routing ----

int CConnectionManager::RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                           MemberCallback callback)
{
    CNetLock lock(m_connections_mutex);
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
    CNetLock lock(m_connections_mutex);
    if (type < PACKET_TYPE_COUNT)
    {
        s_recvCBMap[type].m_protocol = protocol;
        s_recvCBMap[type].m_addressCallback = callback;
    }
    return 0;
}

// The routing runs receivers holding m_connections_mutex, so once this returns no receiver of
// the type is running: its owner may be destroyed.
void CConnectionManager::UnregisterPacketType(tPACKET_TYPE type)
{
    CNetLock lock(m_connections_mutex);
    if (type < PACKET_TYPE_COUNT)
    {
        s_recvCBMap[type] = tRecvCallback{};
    }
}

void CConnectionManager::sReceiverCallback(tPACKET_TYPE type, CNetworkId& from, char* data,
                                           int length)
{
    CNetLock lock(m_connections_mutex);
    if (type >= PACKET_TYPE_COUNT)
    {
        return;
    }
    const tRecvCallback entry = s_recvCBMap[type];
    const bool transportPing =
        type == PACKET_TYPE_TRANSPORT_PING || type == PACKET_TYPE_TRANSPORT_PONG;
    if (!transportPing && entry.m_memberCallback == nullptr && entry.m_addressCallback == nullptr)
    {
        return;
    }
    CConnection* connection =
        s_connectionManager != nullptr ? s_connectionManager->FindByNetworkId(from) : nullptr;
    // A source address can be forged: a frame speaks for the member, be it only to show it
    // alive, with the connection's secret at its end.
    int payload = length;
    std::uint64_t secret = 0;
    const bool sealed =
        connection != nullptr && OpenDataFrame(data, payload, secret) &&
        MaySend(tSent::CONNECTION_FRAME, {connection, connection->m_memberId, secret});
    if (sealed)
    {
        connection->SetLastRecvTime();
    }
    if (connection != nullptr && entry.m_memberCallback != nullptr)
    {
        if (sealed)
        {
            entry.m_memberCallback(connection->m_memberId, data, payload);
        }
        return;
    }
    // Control messages and pings carry the secret as their last field; their receivers judge
    // them whole.
    if (entry.m_addressCallback != nullptr)
    {
        entry.m_addressCallback(from, data, length);
    }
}

void CConnectionManager::sPacketReceiverCallback(CNetworkId& from, char* data, int length)
{
    if (s_connectionManager != nullptr)
    {
        s_connectionManager->PacketReceiverCallback(from, data, length);
    }
}

void CConnectionManager::sPingReceiverCallback(CNetworkId& from, char* data, int length)
{
    if (s_connectionManager != nullptr)
    {
        s_connectionManager->PingReceiverCallback(from, data, length);
    }
}

// ---- Connections ----

int CConnectionManager::SlotOf(int memberId)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    const int slot = directory != nullptr ? directory->GetMemberIndex(memberId) : -1;
    return slot >= 0 && slot < MAX_CONNECTIONS ? slot : -1;
}

CConnection* CConnectionManager::FindByMember(int memberId) const
{
    const int slot = SlotOf(memberId);
    return slot >= 0 ? m_connections[slot] : nullptr;
}

CConnection* CConnectionManager::GetConnection(int slot) const
{
    return slot >= 0 && slot < MAX_CONNECTIONS ? m_connections[slot] : nullptr;
}

CConnection* CConnectionManager::ObtainConnection(int memberId)
{
    const int slot = SlotOf(memberId);
    if (slot < 0)
    {
        return nullptr;
    }
    CNetLock lock(m_connections_mutex);
    if (m_connections[slot] == nullptr)
    {
        m_connections[slot] = new CConnection();
        if (m_connections[slot] == nullptr)
        {
            CNetLog::Error("connection manager: no memory for member %d", memberId);
        }
    }
    return m_connections[slot];
}

int CConnectionManager::Connect(int memberId, CNetworkId& id)
{
    {
        CNetLock lock(m_connections_mutex);
        m_closedServerMemberId = -1;
    }
    CConnection* connection = ObtainConnection(memberId);
    if (connection == nullptr)
    {
        CNetLog::Error("connection manager: cannot connect member %d, it has no slot", memberId);
        return -1;
    }
    return connection->Connect(memberId, id);
}

int CConnectionManager::Accept(int memberId, CNetworkId& id, std::uint64_t initiatorKey,
                               std::uint64_t secret)
{
    CConnection* connection = ObtainConnection(memberId);
    return connection != nullptr ? connection->Accept(memberId, id, initiatorKey, secret) : -1;
}

int CConnectionManager::DisconnectAll()
{
    CNetLock lock(m_connections_mutex);
    for (CConnection* connection : m_connections)
    {
        if (connection != nullptr)
        {
            static_cast<void>(connection->Disconnect());
        }
    }
    return 0;
}

int CConnectionManager::Update()
{
    CTransportManager* transports = GetTransportMgr();
    if (transports != nullptr)
    {
        transports->Update();
    }
    for (CConnection*& connection : m_connections)
    {
        CNetworkId closed;
        {
            CNetLock lock(m_connections_mutex);
            if (connection == nullptr)
            {
                continue;
            }
            static_cast<void>(connection->Update());
            if (connection->m_state != CConnection::CONNECTION_STATE_DISCONNECTED)
            {
                continue;
            }
            closed = connection->m_networkId;
        }
        // Closing transports takes the transport manager's lock, which ranks before ours.
        if (transports != nullptr)
        {
            static_cast<void>(transports->Disconnect(closed));
        }
        CNetLock lock(m_connections_mutex);
        delete connection;
        connection = nullptr;
    }
    return 0;
}

void CConnectionManager::KeepAliveConnections()
{
    const auto now = static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime());
    CNetLock lock(m_connections_mutex);
    for (CConnection* connection : m_connections)
    {
        if (connection != nullptr)
        {
            connection->SendKeepAlive(now);
        }
    }
}

// ---- Sending ----

int CConnectionManager::SendTo(tPACKET_TYPE type, int memberId, void* data, int length)
{
    CNetLock lock(m_connections_mutex);
    CConnection* connection = FindByMember(memberId);
    return connection != nullptr ? connection->Send(type, data, length) : 0;
}

int CConnectionManager::SendToAll(tPACKET_TYPE type, void* data, int length)
{
    CNetLock lock(m_connections_mutex);
    for (CConnection* connection : m_connections)
    {
        if (connection != nullptr && connection->m_state == CConnection::CONNECTION_STATE_CONNECTED)
        {
            static_cast<void>(connection->Send(type, data, length));
        }
    }
    return 0;
}

int CConnectionManager::SendBroadcast(tPACKET_TYPE type, void* data, int length)
{
    CTransportManager* transports = GetTransportMgr();
    return transports != nullptr
               ? transports->Send(GetPacketTransportType(type), type, data, length)
               : -1;
}

tTRANSPORT_TYPE CConnectionManager::GetPacketTransportType(tPACKET_TYPE type) const
{
    if (type >= PACKET_TYPE_COUNT || (s_recvCBMap[type].m_memberCallback == nullptr &&
                                      s_recvCBMap[type].m_addressCallback == nullptr))
    {
        return TRANSPORT_NONE;
    }
    const tPROTOCOL_TYPE protocol = s_recvCBMap[type].m_protocol;
    return protocol <= PROTOCOL_BROADCAST ? m_transportTypes[protocol] : TRANSPORT_NONE;
}

// ---- Queries ----

bool CConnectionManager::IsConnected(int memberId)
{
    CNetLock lock(m_connections_mutex);
    CConnection* connection = FindByMember(memberId);
    return connection != nullptr && connection->m_state == CConnection::CONNECTION_STATE_CONNECTED;
}

CNetworkId CConnectionManager::GetMemberNetworkId(int memberId)
{
    CNetLock lock(m_connections_mutex);
    CConnection* connection = FindByMember(memberId);
    return connection != nullptr ? connection->m_networkId : CNetworkId{};
}

int CConnectionManager::GetConnectionCount(bool connectedOnly)
{
    CNetLock lock(m_connections_mutex);
    int count = 0;
    for (CConnection* connection : m_connections)
    {
        if (connection != nullptr &&
            (!connectedOnly || connection->m_state == CConnection::CONNECTION_STATE_CONNECTED))
        {
            ++count;
        }
    }
    return count;
}

std::vector<int> CConnectionManager::GetConnMemberIdList(bool all)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (!all && directory != nullptr && !directory->IsServer())
    {
        return {directory->GetServerMemberId()};
    }
    std::vector<int> members;
    CNetLock lock(m_connections_mutex);
    for (CConnection* connection : m_connections)
    {
        if (connection != nullptr)
        {
            members.push_back(connection->m_memberId);
        }
    }
    return members;
}
