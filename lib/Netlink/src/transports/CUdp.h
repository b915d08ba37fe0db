#pragma once

#include "Netlink/CTransport.h"

#include "transports/CSocket.h"

/// A UDP transport: the receive-only broadcast socket on port 6776, or the ephemeral socket
/// that sends every datagram.
class CUdp : public CTransport
{
public:
    /// A transport on port (0: the system chooses); returned even when the socket did not open,
    /// and then fails every send and receive. Null only when memory is exhausted.
    static CUdp* CreateByPort(std::uint16_t port, std::uint32_t flags);
    /// Adds the broadcast receiver and the ephemeral socket to the transport manager once.
    static int InitializeTransport();
    /// Lets the next InitializeTransport create them again.
    static int TerminateTransport();

    [[nodiscard]] int Send(CNetworkId& to, const void* data, int length) override;
    /// The datagrams waiting in the socket, as many as the budget allows, into the transport
    /// manager's parser; the last read's count.
    int Receive(const CReceiveBudget& budget) override;
    [[nodiscard]] CNetworkId GetLocalNetworkId() override;
    [[nodiscard]] CNetworkId GetPeerNetworkId() override { return {}; }
    [[nodiscard]] tTRANSPORT_TYPE GetType() override { return TRANSPORT_UDP; }
    [[nodiscard]] bool IsConnected() override { return true; }
    /// True for any id unless the transport is receive-only.
    [[nodiscard]] bool IsConnectedTo(CNetworkId& id) override;
    [[nodiscard]] bool CanDisconnectFrom(CNetworkId&) override { return false; }
    [[nodiscard]] tWaitFor GetWaitFor() override { return {m_socket.GetDescriptor(), false}; }

    static bool s_initialized;

private:
    explicit CUdp(std::uint32_t flags) : CTransport(flags) {}

    CSocket m_socket;
};
