#include "bluetooth/CBluetoothTransport.h"

#include "Netlink/CNetLog.h"
#include "Netlink/CTransportManager.h"

CBluetoothTransport::CBluetoothTransport(tTRANSPORT_TYPE type, std::uint32_t flags)
    : CTransport(flags), m_type(type)
{
    const unsigned broadcast = flags & TRANSPORT_FLAG_BROADCAST;
    const bool listen = (flags & TRANSPORT_FLAG_LISTEN) != 0;
    static_cast<void>(type == TRANSPORT_BT_RELIABLE
                          ? m_btSocket.OpenReliable(SESSION_NAME, broadcast, listen)
                          : m_btSocket.OpenUnreliable(SESSION_NAME, broadcast, listen));
    m_active = true;
}

CBluetoothTransport::~CBluetoothTransport()
{
    static_cast<void>(m_btSocket.Close());
    CBluetoothSocket::RestartBluetooth();
}

std::uint32_t CBluetoothTransport::PeerOf(const CNetworkId& id) const
{
    return m_type == TRANSPORT_BT_RELIABLE ? id.m_btReliablePeer : id.m_btUnreliablePeer;
}

CNetworkId CBluetoothTransport::IdOf(std::uint32_t peer) const
{
    return CNetworkId::Make(m_type, peer, 0);
}

int CBluetoothTransport::Connect(CNetworkId& id)
{
    if (!m_active)
    {
        return -1;
    }
    if (IsConnectedTo(id) || m_btSocket.IsConnecting())
    {
        return 0;
    }
    return m_btSocket.Connect(PeerOf(id));
}

int CBluetoothTransport::Send(CNetworkId& to, const void* data, int length)
{
    if (!m_active || !m_btSocket.IsConnected())
    {
        return -1;
    }
    return m_btSocket.SendTo(PeerOf(to), data, length);
}

int CBluetoothTransport::Receive(const CReceiveBudget& budget)
{
    if (!m_active)
    {
        return -1;
    }
    if (m_btSocket.IsConnecting())
    {
        m_btSocket.UpdateConnecting();
    }
    if (!m_btSocket.IsConnected())
    {
        return -1;
    }
    const unsigned peer = m_btSocket.GetRemotePeerId();
    CNetworkId from = IdOf(peer);
    char buffer[CTransportManager::MAX_FRAME_BYTES];
    int length = 0;
    for (int reads = 0; budget.MayRead(reads); ++reads)
    {
        length = m_btSocket.ReceiveFrom(peer, buffer, sizeof(buffer));
        if (length <= 0)
        {
            break;
        }
        CTransportManager::ReceiverCallback(this, from, buffer, length);
    }
    return length;
}

int CBluetoothTransport::Disconnect()
{
    if (!m_active)
    {
        return -1;
    }
    m_active = false;
    return m_btSocket.Close();
}

CNetworkId CBluetoothTransport::GetLocalNetworkId()
{
    return IdOf(m_btSocket.GetLocalPeerId());
}

CNetworkId CBluetoothTransport::GetPeerNetworkId()
{
    return IdOf(m_btSocket.GetRemotePeerId());
}

bool CBluetoothTransport::IsConnected()
{
    return m_active && m_btSocket.IsConnected();
}

bool CBluetoothTransport::IsConnectedTo(CNetworkId& id)
{
    if (!IsConnected())
    {
        return false;
    }
    const bool kindBit = (id.m_transportMask & TransportMaskBit(m_type)) != 0;
    // The reliable kind takes the all-peers id whatever its mask says.
    if (PeerOf(id) == CBluetoothSocket::ALL_PEERS && (kindBit || m_type == TRANSPORT_BT_RELIABLE))
    {
        return true;
    }
    return id.Matches(GetPeerNetworkId());
}

void CBluetoothTransport::StartBroadcast()
{
    static_cast<void>(m_btSocket.StartBroadcast());
}

void CBluetoothTransport::StopBroadcast()
{
    static_cast<void>(m_btSocket.StopBroadcast());
}

// ---- Kinds ----

template <tTRANSPORT_TYPE TYPE>
CBluetoothTransportKind<TYPE>* CBluetoothTransportKind<TYPE>::Create(std::uint32_t flags)
{
    auto* transport = new CBluetoothTransportKind(flags);
    if (transport == nullptr)
    {
        CNetLog::Error("Bluetooth transport of kind %u: no memory", static_cast<unsigned>(TYPE));
    }
    return transport;
}

template <tTRANSPORT_TYPE TYPE>
int CBluetoothTransportKind<TYPE>::InitializeTransport()
{
    if (s_initialized)
    {
        return 0;
    }
    CTransportManager* manager = GetTransportMgr();
    // AddTransport deletes a transport it cannot take, and refuses null.
    if (manager == nullptr || manager->AddTransport(Create(TRANSPORT_FLAG_LISTEN)) < 0)
    {
        CNetLog::Error("Bluetooth transport of kind %u: the listening transport was not added",
                       static_cast<unsigned>(TYPE));
        return 0;
    }
    s_initialized = true;
    return 0;
}

template class CBluetoothTransportKind<TRANSPORT_BT_UNRELIABLE>;
template class CBluetoothTransportKind<TRANSPORT_BT_RELIABLE>;
