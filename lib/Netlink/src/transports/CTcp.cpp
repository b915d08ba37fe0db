// TCP is a byte stream: one read may end inside a frame and a send may take only part of one.
// Received bytes are kept until their frame is whole; a frame header that fails its checks means
// the stream cannot be cut any more, so the whole frames before it are delivered and the stream
// is ended: nothing after the break is ever taken. Sends that the socket
// takes in part leave the rest queued, and later frames wait behind it, so the peer always sees
// whole frames in order. A read of 0 bytes is the peer closing its side: the transport then
// ends and the transport manager deletes it.
#include "transports/CTcp.h"

#include "Netlink/CNetLog.h"

#include <cstring>
#include <memory>
#include <utility>

bool CTcp::s_initialized = false;

namespace
{

constexpr unsigned ACCEPTED_OPTIONS = 4;
constexpr unsigned STREAM_OPTIONS = 6;

}  // namespace

// ---- Creation ----

CTcp* CTcp::CreateByPort(std::uint16_t port, std::uint32_t flags)
{
    CTcp* transport = new CTcp(flags);
    if (transport != nullptr)
    {
        static_cast<void>(transport->OpenSocket(port, (flags & TRANSPORT_FLAG_LISTEN) != 0));
    }
    return transport;
}

int CTcp::InitializeTransport()
{
    CTransportManager* manager = GetTransportMgr();
    if (s_initialized || manager == nullptr)
    {
        return 0;
    }
    static_cast<void>(manager->AddTransport(
        CreateByPort(0, TRANSPORT_FLAG_LISTEN | TRANSPORT_FLAG_RECEIVE_ONLY)));
    s_initialized = true;
    return 0;
}

int CTcp::TerminateTransport()
{
    s_initialized = false;
    return 0;
}

int CTcp::OpenSocket(std::uint16_t port, bool listen)
{
    if (!m_socket.IsOpen())
    {
        const int result = m_socket.OpenTCP(port, STREAM_OPTIONS);
        if (result < 0)
        {
            return result;
        }
    }
    if (listen && m_socket.IsOpen())
    {
        m_socket.Listen();
    }
    return 0;
}

int CTcp::Connect(CNetworkId& id)
{
    if (!m_socket.IsOpen() || (id.m_transportMask & TransportMaskBit(TRANSPORT_TCP)) == 0)
    {
        return -1;
    }
    in_addr address{};
    address.s_addr = id.m_tcpAddress;
    return m_socket.Connect(address, id.m_tcpPort);
}

// ---- Sending ----

bool CTcp::FlushQueued()
{
    while (!m_queued.empty())
    {
        const int sent = m_socket.Send(m_queued.data(), static_cast<int>(m_queued.size()));
        if (sent < 0)
        {
            if (m_socket.WouldBlock())
            {
                return true;
            }
            CNetLog::Error("TCP transport: %zu queued bytes lost", m_queued.size());
            m_queued.clear();
            return false;
        }
        m_queued.erase(m_queued.begin(), m_queued.begin() + sent);
    }
    return true;
}

int CTcp::Send(CNetworkId& to, const void* data, int length)
{
    if (!m_socket.IsOpen() || !IsConnectedTo(to) || !m_socket.IsConnected() || length <= 0)
    {
        return -1;
    }
    CNetLock lock(m_sendMutex);
    if (!FlushQueued())
    {
        return -1;
    }
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    if (m_queued.empty())
    {
        sent = m_socket.Send(bytes, length);
        if (sent < 0 && !m_socket.WouldBlock())
        {
            return sent;
        }
        sent = sent < 0 ? 0 : sent;
    }
    if (sent < length)
    {
        // Only a frame not yet begun may be refused; the rest of a begun one must follow it.
        if (sent == 0 && m_queued.size() + static_cast<std::size_t>(length) > MAX_QUEUED_SEND_BYTES)
        {
            CNetLog::Error("TCP transport: send queue full, frame of %d bytes refused", length);
            return -1;
        }
        m_queued.insert(m_queued.end(), bytes + sent, bytes + length);
        // The receiver thread finishes the send once the socket takes more.
        if (CTransportManager* manager = GetTransportMgr())
        {
            manager->WakeReceiver();
        }
    }
    return length;
}

// ---- Receiving ----

tWaitFor CTcp::GetWaitFor()
{
    if (m_socket.HasEnded())
    {
        return {};
    }
    CNetLock lock(m_sendMutex);
    return {m_socket.GetDescriptor(), !m_queued.empty()};
}

int CTcp::Receive(const CReceiveBudget& budget)
{
    if (!m_socket.IsOpen() || m_socket.HasEnded())
    {
        return 0;
    }
    if (m_socket.IsListening())
    {
        return AcceptConnections();
    }
    {
        CNetLock lock(m_sendMutex);
        static_cast<void>(FlushQueued());
    }
    return ReceivePackets(budget);
}

int CTcp::AcceptConnections()
{
    if (!m_socket.IsOpen() || !m_socket.IsListening())
    {
        return 0;
    }
    in_addr address{};
    std::uint16_t port = 0;
    const int descriptor = m_socket.Accept(address, port);
    if (descriptor <= 0)
    {
        return 0;
    }
    // The library's allocator answers null when its heap is spent: the descriptor is closed.
    std::unique_ptr<CTcp> accepted(new CTcp(0));
    if (accepted == nullptr)
    {
        CSocket orphan;
        static_cast<void>(orphan.Assign(descriptor, 0));
        return 0;
    }
    static_cast<void>(accepted->m_socket.Assign(descriptor, ACCEPTED_OPTIONS));
    CTransportManager::AcceptCallback(TRANSPORT_TCP, std::move(accepted));
    return 0;
}

void CTcp::DeliverFrames()
{
    int whole = 0;
    for (;;)
    {
        const int length =
            CTransportManager::FrameLength(m_received + whole, m_receivedLength - whole);
        if (length < 0)
        {
            CNetLog::Error(
                "TCP transport: broken frame in the stream, %d bytes dropped and the "
                "stream closed",
                m_receivedLength - whole);
            m_socket.End();
            break;
        }
        if (length == 0 || length > m_receivedLength - whole)
        {
            break;
        }
        whole += length;
    }
    if (whole > 0)
    {
        CNetworkId from = GetPeerNetworkId();
        CTransportManager::ReceiverCallback(this, from, m_received, whole);
        std::memmove(m_received, m_received + whole,
                     static_cast<std::size_t>(m_receivedLength - whole));
        m_receivedLength -= whole;
    }
    if (m_socket.HasEnded())
    {
        m_receivedLength = 0;
    }
}

int CTcp::ReceivePackets(const CReceiveBudget& budget)
{
    for (int reads = 0; budget.MayRead(reads); ++reads)
    {
        const int room = CTransportManager::MAX_FRAME_BYTES;
        const int count = m_socket.Receive(m_received + m_receivedLength, room);
        if (m_socket.HasEnded())
        {
            // The transport manager deletes it on the game thread; until then it takes nothing.
            break;
        }
        if (count <= 0)
        {
            break;
        }
        m_receivedLength += count;
        DeliverFrames();
        if (m_socket.HasEnded())
        {
            break;
        }
    }
    return 0;
}

// ---- Addresses ----

CNetworkId CTcp::GetLocalNetworkId()
{
    return CNetworkId::Make(TRANSPORT_TCP, m_socket.GetLocalAddress(), m_socket.GetLocalPort());
}

CNetworkId CTcp::GetPeerNetworkId()
{
    return CNetworkId::Make(TRANSPORT_TCP, m_socket.GetPeerAddress(), m_socket.GetPeerPort());
}

bool CTcp::IsConnectedTo(CNetworkId& id)
{
    if (m_socket.HasEnded())
    {
        return false;
    }
    const CNetworkId peer = GetPeerNetworkId();
    return (peer.m_transportMask & id.m_transportMask) != 0 && peer.Matches(id);
}
