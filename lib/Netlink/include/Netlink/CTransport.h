#pragma once

#include "Netlink/CNetworkId.h"
#include "Netlink/CReceiveBudget.h"
#include "Netlink/allocHooks.h"

#include <cstdint>

/// Transport kinds; the mask bit of kind n is 1 << (n - 1).
enum tTRANSPORT_TYPE : std::uint32_t
{
    TRANSPORT_NONE = 0,
    TRANSPORT_UDP = 1,
    TRANSPORT_TCP = 2,
    TRANSPORT_BT_UNRELIABLE = 3,
    TRANSPORT_BT_RELIABLE = 4,
};

/// Frame types of the transport frame (bits 0 to 6 of its type byte).
enum tPACKET_TYPE : std::uint32_t
{
    PACKET_TYPE_PING = 0,
    PACKET_TYPE_TIME_SYNC = 1,
    PACKET_TYPE_MATCHING_BROADCAST = 2,
    PACKET_TYPE_MATCHING_BROADCAST_RELIABLE = 3,
    PACKET_TYPE_MATCHING = 4,
    PACKET_TYPE_CONNECTION = 5,
    PACKET_TYPE_PACKET = 6,
    /// Empty; answered by the transport manager with a pong.
    PACKET_TYPE_TRANSPORT_PING = 7,
    PACKET_TYPE_TRANSPORT_PONG = 8,
    PACKET_TYPE_LOBBY_BROADCAST = 9,
    PACKET_TYPE_COUNT = 10,
};

/// Creation flags of a transport.
enum : std::uint32_t
{
    /// The local address is part of the listen network id.
    TRANSPORT_FLAG_LISTEN = 1,
    /// The transport may send broadcasts.
    TRANSPORT_FLAG_BROADCAST = 2,
    /// UDP only: never chosen to send.
    TRANSPORT_FLAG_RECEIVE_ONLY = 4,
};

/// The mask bit of a transport kind in CNetworkId::m_transportMask; 0 for TRANSPORT_NONE.
constexpr std::uint32_t TransportMaskBit(tTRANSPORT_TYPE type)
{
    return type == TRANSPORT_NONE ? 0u : 1u << (type - 1);
}

/// What the receiver thread waits on for a transport between passes.
struct tWaitFor
{
    /// The descriptor whose readiness wakes the thread; -1 when the transport has none, and
    /// the thread then comes back to it after a short pause.
    int m_descriptor = -1;
    /// Wake also when the descriptor can take more bytes (sends are queued).
    bool m_writable = false;
};

/// An open endpoint of one kind, owned by the transport manager. Results: 0 or a positive count
/// on success, -1 on failure. Receive runs only on the receiver thread; the rest on either.
class CTransport : public CNetAllocated
{
public:
    explicit CTransport(std::uint32_t flags) : m_flags(flags) {}
    virtual ~CTransport() = default;
    CTransport(const CTransport&) = delete;
    CTransport& operator=(const CTransport&) = delete;

    /// Starts a connection to the peer: 0 done or nothing to do, 1 in progress, -1 failed.
    [[nodiscard]] virtual int Connect(CNetworkId&) { return 0; }
    /// Sends length bytes of one frame to the peer; the count sent or -1.
    [[nodiscard]] virtual int Send(CNetworkId& to, const void* data, int length) = 0;
    /// Reads what has already arrived, within the pass's budget and never waiting, and hands it
    /// to CTransportManager::ReceiverCallback.
    virtual int Receive(const CReceiveBudget& budget) = 0;
    virtual int Disconnect() { return 0; }
    /// This transport's own address.
    [[nodiscard]] virtual CNetworkId GetLocalNetworkId() = 0;
    /// The connected peer's address; the empty id when there is none.
    [[nodiscard]] virtual CNetworkId GetPeerNetworkId() = 0;
    [[nodiscard]] virtual tTRANSPORT_TYPE GetType() = 0;
    [[nodiscard]] virtual bool IsConnected() = 0;
    /// This transport is the one to use for sending to id.
    [[nodiscard]] virtual bool IsConnectedTo(CNetworkId& id) = 0;
    /// Deleting this transport is part of disconnecting from id.
    [[nodiscard]] virtual bool CanDisconnectFrom(CNetworkId& id) = 0;
    virtual void StartBroadcast() {}
    virtual void StopBroadcast() {}
    /// The peer closed the transport or it failed: nothing more can pass, and the transport
    /// manager deletes it. Any thread.
    [[nodiscard]] virtual bool HasEnded() { return false; }
    /// What the receiver thread waits on for this transport; no descriptor by default. The
    /// transport manager's lock held.
    [[nodiscard]] virtual tWaitFor GetWaitFor() { return {}; }

    /// Creation flags (TRANSPORT_FLAG_...); never change.
    const std::uint32_t m_flags;
};
