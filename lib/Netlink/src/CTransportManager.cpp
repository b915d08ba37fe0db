#include "Netlink/CTransportManager.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CNetworkEmulation.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportFactory.h"

#include "transports/CTransportManagerImpl.h"

CTransportManager* CTransportManager::s_transportManager = nullptr;

CTransportManager* GetTransportMgr()
{
    return CTransportManager::s_transportManager;
}

// ---- Lifecycle ----

int CTransportManager::Initialize()
{
    if (s_transportManager == nullptr)
    {
        s_transportManager = new CTransportManagerImpl();
        if (s_transportManager == nullptr)
        {
            CNetLog::Error("transport manager: no memory");
            return -1;
        }
    }
    CNetworkEmulation::Initialize();
    return s_transportManager->InitializeInternal();
}

void CTransportManager::Terminate()
{
    if (s_transportManager == nullptr)
    {
        return;
    }
    s_transportManager->TerminateInternal();
    delete s_transportManager;
    s_transportManager = nullptr;
    CNetworkEmulation::Terminate();
}

CTransportManager::~CTransportManager()
{
    CNetLock lock(m_mutex);
    for (int slot = 0; slot < MAX_TRANSPORTS; ++slot)
    {
        DeleteTransport(slot);
    }
}

int CTransportManager::InitializeInternal()
{
    CNetLock lock(m_mutex);
    // A second initialisation would orphan the table and start a second receiver thread.
    if (m_initialized || m_stopReceiver)
    {
        return m_initialized ? 0 : -1;
    }
    for (auto& transport : m_transports)
    {
        transport = nullptr;
    }
    m_lastUpdateTime = static_cast<std::uint64_t>(GetOnline()->GetAbsoluteTime());
    if (StartReceiverThread() < 0)
    {
        CNetLog::Error("transport manager: the receiver thread did not start");
        return -1;
    }
    m_initialized = true;
    return 0;
}

void CTransportManager::TerminateInternal()
{
    m_stopReceiver = true;
    m_initialized = false;
    if (StopReceiverThread() < 0)
    {
        CNetLog::Error("transport manager: the receiver thread could not be joined");
    }
    {
        CNetLock lock(m_mutex);
        for (int slot = 0; slot < MAX_TRANSPORTS; ++slot)
        {
            DeleteTransport(slot);
        }
    }
    CTransportFactory::TerminateTransport();
}

void CTransportManager::Update()
{
    m_lastUpdateTime = static_cast<std::uint64_t>(GetOnline()->GetAbsoluteTime());
    CloseDeadTransports();
}

// ---- Transport table ----

int CTransportManager::InitializeTransport(tTRANSPORT_TYPE type)
{
    return CTransportFactory::InitializeTransport(type);
}

int CTransportManager::AddTransport(CTransport* transport)
{
    if (transport == nullptr)
    {
        return -1;
    }
    CNetLock lock(m_mutex);
    for (int slot = 0; slot < MAX_TRANSPORTS; ++slot)
    {
        if (m_transports[slot] == nullptr)
        {
            m_transports[slot] = transport;
            WakeReceiver();
            return slot;
        }
    }
    CNetLog::Error("transport manager: all %d transport slots are taken; transport closed",
                   MAX_TRANSPORTS);
    delete transport;
    return -1;
}

void CTransportManager::AcceptCallback(tTRANSPORT_TYPE, std::unique_ptr<CTransport> transport)
{
    if (s_transportManager == nullptr)
    {
        return;
    }
    CNetLock lock(s_transportManager->m_mutex);
    const int slot = s_transportManager->AddTransport(transport.release());
    if (slot >= 0)
    {
        s_transportManager->m_acceptedAtMs[slot] = GetOnline()->GetAbsoluteTime();
        s_transportManager->m_unclaimed[slot] = true;
    }
}

void CTransportManager::DeleteTransport(int slot)
{
    m_unclaimed[slot] = false;
    CTransport* transport = m_transports[slot].exchange(nullptr);
    if (transport != nullptr)
    {
        if (CNetworkEmulation* emulation = CNetworkEmulation::Get())
        {
            emulation->Forget(transport);
        }
        delete transport;
        // The receiver thread may be waiting on its descriptor, which the system may now reuse.
        WakeReceiver();
    }
}

CTransport* CTransportManager::GetTransport(int slot) const
{
    return slot >= 0 && slot < MAX_TRANSPORTS ? m_transports[slot].load() : nullptr;
}

CTransport* CTransportManager::FindConnected(tTRANSPORT_TYPE kind, const CNetworkId& to) const
{
    for (const auto& slot : m_transports)
    {
        CTransport* transport = slot.load();
        CNetworkId id = to;
        if (transport != nullptr && transport->GetType() == kind && transport->IsConnectedTo(id))
        {
            return transport;
        }
    }
    return nullptr;
}

// ---- Peers ----

int CTransportManager::Connect(CNetworkId& id)
{
    if (!m_initialized)
    {
        return -1;
    }
    CNetworkId prepared = PrepareConnectionNetworkId(id);
    static_cast<void>(CTransportFactory::ConnectTransport(prepared));
    return 0;
}

CNetworkId CTransportManager::PrepareConnectionNetworkId(CNetworkId& id)
{
    CNetworkId prepared = id;
    for (const auto& slot : m_transports)
    {
        CTransport* transport = slot.load();
        if (transport != nullptr && transport->IsConnectedTo(id))
        {
            prepared.ClearPart(transport->GetType());
        }
    }
    return prepared;
}

int CTransportManager::Disconnect(CNetworkId& peer)
{
    // The id may belong to a transport deleted on the way.
    CNetworkId id = peer;
    CNetLock lock(m_mutex);
    for (int slot = 0; slot < MAX_TRANSPORTS; ++slot)
    {
        CTransport* transport = m_transports[slot];
        if (transport != nullptr && transport->CanDisconnectFrom(id))
        {
            DeleteTransport(slot);
        }
    }
    return 0;
}

// Anyone may open a connection to the listening socket; one that no handshake claims, or
// whose peer went away, would otherwise hold its slot for good.
void CTransportManager::CloseDeadTransports()
{
    CConnectionManager* connections = GetConnectionMgr();
    const std::int64_t now = GetOnline()->GetAbsoluteTime();
    CNetLock lock(m_mutex);
    for (int slot = 0; slot < MAX_TRANSPORTS; ++slot)
    {
        CTransport* transport = m_transports[slot];
        if (transport == nullptr)
        {
            continue;
        }
        if (transport->HasEnded())
        {
            DeleteTransport(slot);
            continue;
        }
        if (!m_unclaimed[slot])
        {
            continue;
        }
        if (connections != nullptr && connections->IsClaimed(transport->GetPeerNetworkId()))
        {
            m_unclaimed[slot] = false;
        }
        else if (now - m_acceptedAtMs[slot] > UNCLAIMED_TRANSPORT_MS)
        {
            CNetLog::Warning("transport manager: an accepted connection no member claimed closed");
            DeleteTransport(slot);
        }
    }
}

CNetworkId CTransportManager::GetListenNetworkId(tTRANSPORT_TYPE kind)
{
    CNetworkId result;
    for (const auto& slot : m_transports)
    {
        CTransport* transport = slot.load();
        if (transport == nullptr || (transport->m_flags & TRANSPORT_FLAG_LISTEN) == 0)
        {
            continue;
        }
        const tTRANSPORT_TYPE type = transport->GetType();
        if (kind == TRANSPORT_NONE || type == kind)
        {
            result.CopyPart(transport->GetLocalNetworkId(), type);
        }
    }
    return result;
}

void CTransportManager::EnableBroadcast(CNetworkId id)
{
    for (const auto& slot : m_transports)
    {
        CTransport* transport = slot.load();
        if (transport != nullptr && transport->GetLocalNetworkId().Matches(id))
        {
            transport->StartBroadcast();
            return;
        }
    }
}

// ---- Receiver thread ----

bool CTransportManager::ReceiverThreadExecute()
{
    if (!m_initialized || m_stopReceiver)
    {
        return false;
    }
    CNetLock lock(m_mutex);
    const CReceiveBudget budget;
    for (const auto& slot : m_transports)
    {
        if (m_stopReceiver)
        {
            break;
        }
        if (CTransport* transport = slot.load())
        {
            transport->Receive(budget);
        }
    }
    if (CNetworkEmulation* emulation = CNetworkEmulation::Get())
    {
        emulation->ReleaseDue(static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime()));
    }
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        connections->KeepAliveConnections();
    }
    return budget.IsSpent();
}
