// The session's reports arrive on its own thread; the queues and the pending attempts are
// guarded by m_ReceiveMutex, and events are raised with no lock held. A session stops
// reporting before it is destroyed.
#include "Netlink/CBluetoothController.h"

#include "Netlink/CBluetoothSocketAbstract.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{

void RaisePeerEvent(_BLUETOOTH_EVENTS event, std::uint32_t peer)
{
    CBluetoothSocketAbstract::s_eventQueue.AddEvent(event, &peer, sizeof(peer));
}

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime());
}

}  // namespace

CBluetoothController* GetBluetoothController()
{
    static CBluetoothController controller(BLUETOOTH_SEND_UNRELIABLE);
    return &controller;
}

CBluetoothController::CBluetoothController(_tBluetoothSendMode mode) : m_SendMode(mode) {}

CBluetoothController::~CBluetoothController()
{
    Destroy();
}

void CBluetoothController::SetSessionFactory(SessionFactory factory)
{
    if (!factory)
    {
        SetPeerSessionFactory(nullptr);
        return;
    }
    // Only controllers ask the factory for sessions, so the listener is always one.
    SetPeerSessionFactory(
        [factory = std::move(factory)](CPeerSessionListener& listener, const std::string& sessionId,
                                       const std::string& displayName)
        { return factory(static_cast<CBluetoothController&>(listener), sessionId, displayName); });
}

void CBluetoothController::WritePeerRecord(const std::string& name, std::uint32_t peer,
                                           char (&record)[PEER_RECORD_BYTES])
{
    std::memset(record, 0, sizeof(record));
    const std::size_t length =
        std::min(name.size(), static_cast<std::size_t>(PEER_RECORD_NAME_BYTES - 1));
    std::memcpy(record, name.data(), length);
    std::memcpy(record + PEER_RECORD_NAME_BYTES, &peer, sizeof(peer));
}

// ---- Session ----

void CBluetoothController::Initialize(const std::string& sessionId, _tBLUETOOTH_SESSION mode)
{
    if (m_Initialized)
    {
        return;
    }
    m_SessionMode = mode;
    m_SessionId = sessionId;
    if (!GetPeerSessionFactory())
    {
        CNetLog::Error("peer session: no session provider on this platform");
        return;
    }
    m_Session =
        GetPeerSessionFactory()(*this, m_SessionId, CBluetoothSocketAbstract::s_DisplayName);
    if (m_Session == nullptr)
    {
        CNetLog::Error("peer session \"%s\" could not start", m_SessionId.c_str());
        return;
    }
    m_LocalPeerIds = {m_Session->GetLocalPeerId()};
    m_Initialized = true;
}

int CBluetoothController::Start(_tBLUETOOTH_SESSION mode)
{
    if (m_SessionMode != mode)
    {
        Terminate();
    }
    if (!m_Initialized)
    {
        Initialize(m_SessionId, mode);
    }
    return m_Initialized ? 1 : 0;
}

int CBluetoothController::StartServer()
{
    return Start(BLUETOOTH_SESSION_SERVER);
}

int CBluetoothController::StartClient()
{
    return Start(BLUETOOTH_SESSION_CLIENT);
}

void CBluetoothController::Terminate()
{
    if (!m_Initialized)
    {
        return;
    }
    std::vector<std::uint32_t> pending;
    {
        CNetLock lock(m_ReceiveMutex);
        for (const auto& [peer, start] : m_ConnectStartTimes)
        {
            pending.push_back(peer);
        }
        m_ConnectStartTimes.clear();
    }
    for (std::uint32_t peer : pending)
    {
        static_cast<void>(DisconnectFrom(peer));
    }
    for (std::uint32_t peer : m_Session->GetPeersWithState(CPeerSession::STATE_CONNECTED))
    {
        m_Session->DisconnectPeer(peer);
    }
    for (std::uint32_t peer : m_Session->GetPeersWithState(CPeerSession::STATE_CONNECTING))
    {
        m_Session->CancelConnect(peer);
    }
    Destroy();
}

void CBluetoothController::Destroy()
{
    m_Initialized = false;
    // The session's reports may still be running on its thread and reach for it.
    if (m_Session != nullptr)
    {
        m_Session->Shutdown();
    }
    m_Session.reset();
}

int CBluetoothController::CloseConnection()
{
    CPeerSession* session = Session();
    if (session == nullptr)
    {
        return 0;
    }
    // A client stays available: only an available device sees the others advertise, and a
    // client closes its connection as it goes back to searching (after a kick, say).
    if (!IsServer())
    {
        session->DisconnectFromAllPeers();
        return 1;
    }
    session->SetAvailable(false);
    return 1;
}

int CBluetoothController::DisconnectFrom(std::uint32_t peer)
{
    if (CPeerSession* session = Session())
    {
        if (HasPeerState(peer, BLUETOOTH_STATE_CONNECTING))
        {
            session->CancelConnect(peer);
        }
        else
        {
            session->DisconnectPeer(peer);
        }
    }
    return 1;
}

int CBluetoothController::DisconnectFromAllPeers()
{
    if (CPeerSession* session = Session())
    {
        session->DisconnectFromAllPeers();
    }
    return 1;
}

int CBluetoothController::StartBroadcast()
{
    return SetAvailable(true);
}

int CBluetoothController::EndBroadcast()
{
    return SetAvailable(false);
}

int CBluetoothController::SetAvailable(bool available)
{
    CPeerSession* session = Session();
    if (session == nullptr)
    {
        return 0;
    }
    session->SetAvailable(available);
    return 1;
}

int CBluetoothController::ConnectToServer(std::uint32_t peer)
{
    CPeerSession* session = Session();
    if (session == nullptr || IsServer() || IsConnected())
    {
        return 0;
    }
    if (!session->ConnectToPeer(peer, SESSION_CONNECT_TIMEOUT_S))
    {
        CNetLog::Error("peer session: connecting to peer %u did not start", peer);
        return 0;
    }
    CNetLock lock(m_ReceiveMutex);
    m_ConnectStartTimes[peer] = Now();
    return 1;
}

void CBluetoothController::UpdateConnecting()
{
    if (!IsClient())
    {
        return;
    }
    const std::uint32_t now = Now();
    std::vector<std::uint32_t> expired;
    {
        CNetLock lock(m_ReceiveMutex);
        for (auto& [peer, start] : m_ConnectStartTimes)
        {
            if (start != 0 && now - start > CONNECT_TIMEOUT_MS)
            {
                start = 0;
                expired.push_back(peer);
            }
            const timespec pause = {0, 10000};
            nanosleep(&pause, nullptr);
        }
    }
    for (std::uint32_t peer : expired)
    {
        RaisePeerEvent(BT_EVENT_CONNECT_TIMEOUT, peer);
    }
}

// ---- Peers ----

bool CBluetoothController::IsPeer() const
{
    return m_Initialized && m_SessionMode == BLUETOOTH_SESSION_PEER;
}

bool CBluetoothController::IsConnecting()
{
    CPeerSession* session = Session();
    return session != nullptr &&
           !session->GetPeersWithState(CPeerSession::STATE_CONNECTING).empty();
}

bool CBluetoothController::IsConnected()
{
    CPeerSession* session = Session();
    return session != nullptr && !session->GetPeersWithState(CPeerSession::STATE_CONNECTED).empty();
}

bool CBluetoothController::HasPeerState(std::uint32_t peer, _tBluetoothConnectionState state)
{
    CPeerSession* session = Session();
    if (session == nullptr || state < BLUETOOTH_STATE_AVAILABLE ||
        state > BLUETOOTH_STATE_CONNECTING)
    {
        return false;
    }
    const std::vector<std::uint32_t> peers = session->GetPeersWithState(state - 1);
    return std::find(peers.begin(), peers.end(), peer) != peers.end();
}

bool CBluetoothController::IsConnectedTo(std::uint32_t peer)
{
    return HasPeerState(peer, BLUETOOTH_STATE_CONNECTED);
}

std::uint32_t CBluetoothController::GetLocalPeerId()
{
    CPeerSession* session = Session();
    return session != nullptr ? session->GetLocalPeerId() : 0;
}

std::uint32_t CBluetoothController::GetRemotePeerId()
{
    CPeerSession* session = Session();
    if (session == nullptr)
    {
        return 0;
    }
    const std::vector<std::uint32_t> peers =
        session->GetPeersWithState(CPeerSession::STATE_CONNECTED);
    return peers.size() == 1 ? peers.front() : 0;
}

std::string CBluetoothController::GetDeviceNameByPeerId(std::uint32_t peer)
{
    CPeerSession* session = Session();
    return session != nullptr && peer != 0 ? session->GetDisplayName(peer) : std::string();
}

std::string CBluetoothController::GetRemoteDeviceName()
{
    return GetDeviceNameByPeerId(GetRemotePeerId());
}

// ---- Data ----

int CBluetoothController::SendPacket(const std::vector<std::uint32_t>* peers, const void* data,
                                     int length, bool reliable)
{
    if (length < 0 || (length > 0 && data == nullptr))
    {
        return -1;
    }
    std::vector<char> packet(static_cast<std::size_t>(length) + 1);
    packet[0] = reliable ? 1 : 0;
    if (length > 0)
    {
        std::memcpy(packet.data() + 1, data, static_cast<std::size_t>(length));
    }
    const bool reliableMode = m_SendMode != BLUETOOTH_SEND_UNRELIABLE;
    return m_Session->SendData(peers, packet.data(), static_cast<int>(packet.size()), reliableMode)
               ? 0
               : -1;
}

int CBluetoothController::Send(std::uint32_t, const void* data, int length, bool reliable)
{
    CPeerSession* session = Session();
    if (session == nullptr)
    {
        return -1;
    }
    const std::vector<std::uint32_t> peers =
        session->GetPeersWithState(CPeerSession::STATE_CONNECTED);
    return peers.empty() ? -1 : SendPacket(&peers, data, length, reliable);
}

int CBluetoothController::SendToAll(const void* data, int length, bool reliable)
{
    return Session() != nullptr ? SendPacket(nullptr, data, length, reliable) : -1;
}

int CBluetoothController::Receive(std::uint32_t peer, void* dst, int capacity, bool reliable)
{
    if (Session() == nullptr || !IsConnected())
    {
        return -1;
    }
    char buffer[RECEIVE_BUFFER_BYTES];
    const int length = GetNextPacket(buffer, peer, reliable);
    if (length > capacity || (length > 0 && dst == nullptr))
    {
        CNetLog::Error("peer session: a packet of %d bytes from peer %u does not fit %d bytes",
                       length, peer, capacity);
        return -1;
    }
    if (length > 0)
    {
        std::memcpy(dst, buffer, static_cast<std::size_t>(length));
    }
    return length;
}

int CBluetoothController::GetNextPacket(char* out, std::uint32_t peer, bool reliable)
{
    CNetLock lock(m_ReceiveMutex);
    auto& queues = reliable ? m_ReliableQueues : m_UnreliableQueues;
    const auto found = queues.find(peer);
    if (found == queues.end() || found->second.empty())
    {
        return 0;
    }
    const std::vector<char> packet = std::move(found->second.front());
    found->second.pop_front();
    std::memcpy(out, packet.data(), packet.size());
    return static_cast<int>(packet.size());
}

void CBluetoothController::AddPacketBuffer(std::uint32_t peer, const char* data, int length,
                                           bool reliable)
{
    if (length < 0 || length > RECEIVE_BUFFER_BYTES || (length > 0 && data == nullptr))
    {
        CNetLog::Error("peer session: a packet of %d bytes from peer %u was dropped", length, peer);
        return;
    }
    CNetLock lock(m_ReceiveMutex);
    Queue& reliableQueue = m_ReliableQueues[peer];
    Queue& unreliableQueue = m_UnreliableQueues[peer];
    Queue& queue = reliable ? reliableQueue : unreliableQueue;
    if (queue.size() >= (reliable ? MAX_RELIABLE_QUEUED : MAX_UNRELIABLE_QUEUED))
    {
        if (reliable)
        {
            CNetLog::Error("peer session: %zu reliable packets of peer %u unread; one dropped",
                           queue.size(), peer);
        }
        return;
    }
    queue.emplace_back(data, data + length);
}

// ---- Reports of the session ----

void CBluetoothController::OnPeerStateChanged(std::uint32_t peer, int sessionState)
{
    CPeerSession* session = Session();
    char record[PEER_RECORD_BYTES];
    switch (sessionState)
    {
        case CPeerSession::STATE_AVAILABLE:
            if (std::find(m_LocalPeerIds.begin(), m_LocalPeerIds.end(), peer) ==
                m_LocalPeerIds.end())
            {
                WritePeerRecord(GetDeviceNameByPeerId(peer), peer, record);
                CBluetoothSocketAbstract::s_eventQueue.AddEvent(BT_EVENT_PEER_AVAILABLE, record,
                                                                sizeof(record));
            }
            break;
        case CPeerSession::STATE_UNAVAILABLE:
            RaisePeerEvent(BT_EVENT_PEER_UNAVAILABLE, peer);
            break;
        case CPeerSession::STATE_CONNECTED:
            RaisePeerEvent(BT_EVENT_PEER_CONNECTED, peer);
            if (session != nullptr)
            {
                session->SetAvailable(false);
            }
            break;
        case CPeerSession::STATE_DISCONNECTED:
            WritePeerRecord(GetDeviceNameByPeerId(peer), peer, record);
            CBluetoothSocketAbstract::s_eventQueue.AddEvent(BT_EVENT_PEER_DISCONNECTED, record,
                                                            sizeof(record));
            if (session != nullptr)
            {
                session->SetAvailable(true);
            }
            break;
        default:
            break;
    }
}

void CBluetoothController::OnConnectionRequest(std::uint32_t peer, bool accepted)
{
    if (!accepted)
    {
        CNetLog::Error("peer session: the connection request of peer %u could not be accepted",
                       peer);
        RaisePeerEvent(BT_EVENT_CONNECT_FAILED, peer);
        return;
    }
    RaisePeerEvent(BT_EVENT_PEER_CONNECTED, peer);
}

void CBluetoothController::OnConnectionFailed(std::uint32_t peer)
{
    RaisePeerEvent(BT_EVENT_CONNECT_FAILED, peer);
    if (CPeerSession* session = Session())
    {
        session->DisconnectPeer(peer);
    }
}

void CBluetoothController::OnSessionFailed()
{
    if (CPeerSession* session = Session())
    {
        session->DisconnectFromAllPeers();
    }
}

void CBluetoothController::OnData(std::uint32_t peer, const char* data, int length)
{
    if (data == nullptr || length < 1)
    {
        return;
    }
    AddPacketBuffer(peer, data + 1, length - 1, data[0] != 0);
}
