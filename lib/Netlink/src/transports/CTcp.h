#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/CTransport.h"
#include "Netlink/CTransportManager.h"

#include "transports/CSocket.h"

#include <vector>

/// A TCP transport: the listening socket, or one connected socket per peer. The byte stream is
/// cut back into whole frames across reads, and a frame the socket takes only in part is
/// finished by later sends and receiver passes, so frames are never lost or split.
class CTcp : public CTransport
{
public:
    /// Bytes a connection may queue for sending before further frames are refused.
    static constexpr int MAX_QUEUED_SEND_BYTES = 256 * 1024;

    /// A transport whose socket is opened on port (0: the system chooses) and, with the listen
    /// flag, listens; returned even when opening failed. Null only when memory is exhausted.
    static CTcp* CreateByPort(std::uint16_t port, std::uint32_t flags);
    /// Adds the listening transport to the transport manager once.
    static int InitializeTransport();
    /// Lets the next InitializeTransport create it again.
    static int TerminateTransport();

    /// Opens the socket when it is not open yet and listens when asked; 0 or the open failure.
    int OpenSocket(std::uint16_t port, bool listen);
    /// 0 connected, 1 in progress, -1 when not open, the id has no TCP part or connect failed.
    [[nodiscard]] int Connect(CNetworkId& id) override;
    /// Sends or queues one whole frame; length when taken, -1 when not connected to the peer,
    /// the queue is full or the socket failed.
    [[nodiscard]] int Send(CNetworkId& to, const void* data, int length) override;
    /// Accepts one connection (listener) or reads what the budget allows; finishes queued sends.
    int Receive(const CReceiveBudget& budget) override;
    /// One accepted connection becomes a new transport handed to the transport manager.
    int AcceptConnections();
    /// Reads and routes every whole frame received.
    int ReceivePackets(const CReceiveBudget& budget);
    [[nodiscard]] CNetworkId GetLocalNetworkId() override;
    [[nodiscard]] CNetworkId GetPeerNetworkId() override;
    [[nodiscard]] tTRANSPORT_TYPE GetType() override { return TRANSPORT_TCP; }
    [[nodiscard]] bool IsConnected() override { return m_socket.IsConnected(); }
    [[nodiscard]] bool IsConnectedTo(CNetworkId& id) override;
    [[nodiscard]] bool CanDisconnectFrom(CNetworkId& id) override { return IsConnectedTo(id); }
    [[nodiscard]] bool HasEnded() override { return m_socket.HasEnded(); }
    /// The socket, writable too while sends are queued; none once the stream has ended.
    [[nodiscard]] tWaitFor GetWaitFor() override;

    static bool s_initialized;

private:
    explicit CTcp(std::uint32_t flags) : CTransport(flags) {}
    /// Sends what is queued; false when the socket failed. m_sendMutex held.
    bool FlushQueued();
    /// Hands the whole frames at the start of m_received on and keeps the rest.
    void DeliverFrames();

    CSocket m_socket;
    CNetMutex m_sendMutex;
    std::vector<char, CNetAllocator<char>> m_queued;
    /// Received bytes not yet routed: at most one partial frame, then one read.
    char m_received[2 * CTransportManager::MAX_FRAME_BYTES];
    int m_receivedLength = 0;
};
