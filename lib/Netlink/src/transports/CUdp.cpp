#include "transports/CUdp.h"

#include "Netlink/CTransportManager.h"

bool CUdp::s_initialized = false;

CUdp* CUdp::CreateByPort(std::uint16_t port, std::uint32_t flags)
{
    CUdp* transport = new CUdp(flags);
    if (transport == nullptr)
    {
        return nullptr;
    }
    const unsigned options = (flags & TRANSPORT_FLAG_BROADCAST) != 0
                                 ? CSocket::OPTION_REUSE_ADDRESS | CSocket::OPTION_BROADCAST
                                 : CSocket::OPTION_REUSE_ADDRESS;
    static_cast<void>(transport->m_socket.OpenUDP(port, options));
    return transport;
}

int CUdp::InitializeTransport()
{
    CTransportManager* manager = GetTransportMgr();
    if (s_initialized || manager == nullptr)
    {
        return 0;
    }
    static_cast<void>(manager->AddTransport(
        CreateByPort(CNetworkId::BROADCAST_PORT, TRANSPORT_FLAG_RECEIVE_ONLY)));
    static_cast<void>(
        manager->AddTransport(CreateByPort(0, TRANSPORT_FLAG_LISTEN | TRANSPORT_FLAG_BROADCAST)));
    s_initialized = true;
    return 0;
}

int CUdp::TerminateTransport()
{
    s_initialized = false;
    return 0;
}

int CUdp::Send(CNetworkId& to, const void* data, int length)
{
    if (!m_socket.IsOpen() || (to.m_transportMask & TransportMaskBit(TRANSPORT_UDP)) == 0)
    {
        return -1;
    }
    in_addr address{};
    address.s_addr = to.m_udpAddress;
    return m_socket.SendTo(address, to.m_udpPort, data, length);
}

int CUdp::Receive(const CReceiveBudget& budget)
{
    if (!m_socket.IsOpen())
    {
        return -1;
    }
    char buffer[CTransportManager::MAX_FRAME_BYTES];
    int count = 0;
    for (int reads = 0; budget.MayRead(reads); ++reads)
    {
        in_addr address{};
        std::uint16_t port = 0;
        count = m_socket.ReceiveFrom(address, port, buffer, sizeof(buffer));
        if (count <= 0)
        {
            break;
        }
        CNetworkId from = CNetworkId::Make(TRANSPORT_UDP, address.s_addr, port);
        CTransportManager::ReceiverCallback(this, from, buffer, count);
    }
    return count;
}

CNetworkId CUdp::GetLocalNetworkId()
{
    return CNetworkId::Make(TRANSPORT_UDP, m_socket.GetLocalAddress(), m_socket.GetLocalPort());
}

bool CUdp::IsConnectedTo(CNetworkId&)
{
    return (m_flags & TRANSPORT_FLAG_RECEIVE_ONLY) == 0;
}
