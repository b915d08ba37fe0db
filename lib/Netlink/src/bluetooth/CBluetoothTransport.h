#pragma once

#include "Netlink/CTransport.h"

#include "bluetooth/CBluetoothSocket.h"

#include <string>

/// A transport over the process's peer-to-peer session: the unreliable kind (3) reads and
/// sends the unreliable delivery class and names its peer in m_btUnreliablePeer, the
/// reliable kind (4) the reliable class and m_btReliablePeer. All of them share the one
/// session, so deleting any of them ends it. Operations fail (-1 or false) once the transport
/// is disconnected.
class CBluetoothTransport : public CTransport
{
public:
    /// The name every transport's socket is opened with.
    static constexpr char SESSION_NAME[] = "Default Bluetooth Session";

    CBluetoothTransport(tTRANSPORT_TYPE type, std::uint32_t flags);
    ~CBluetoothTransport() override;

    /// 0 when already connected to id's peer or an attempt is under way; 1 when an attempt
    /// started, 0 when the session refused one; -1 when disconnected.
    [[nodiscard]] int Connect(CNetworkId& id) override;
    /// To id's peer (0xFFFFFFFF: every peer): length, or -1 without a connected peer.
    [[nodiscard]] int Send(CNetworkId& to, const void* data, int length) override;
    /// Hands every frame waiting from the connected peer to the transport manager; the last
    /// read's result (0 when the queue ran empty, -1 without a connected peer).
    int Receive(const CReceiveBudget& budget) override;
    int Disconnect() override;
    [[nodiscard]] CNetworkId GetLocalNetworkId() override;
    [[nodiscard]] CNetworkId GetPeerNetworkId() override;
    [[nodiscard]] tTRANSPORT_TYPE GetType() override { return m_type; }
    [[nodiscard]] bool IsConnected() override;
    /// True for the all-peers id of this kind whenever a peer is connected, else whether id
    /// matches the connected peer.
    [[nodiscard]] bool IsConnectedTo(CNetworkId& id) override;
    /// Never: the session outlives the peers it served.
    [[nodiscard]] bool CanDisconnectFrom(CNetworkId&) override { return false; }
    void StartBroadcast() override;
    void StopBroadcast() override;

protected:
    /// The peer field of this kind in id.
    [[nodiscard]] std::uint32_t PeerOf(const CNetworkId& id) const;
    [[nodiscard]] CNetworkId IdOf(std::uint32_t peer) const;

    const tTRANSPORT_TYPE m_type;
    CBluetoothSocket m_btSocket;
    bool m_active = false;
};

/// One kind of the peer-to-peer transports, with the standing transport the kind opens once.
template <tTRANSPORT_TYPE TYPE>
class CBluetoothTransportKind final : public CBluetoothTransport
{
public:
    explicit CBluetoothTransportKind(std::uint32_t flags) : CBluetoothTransport(TYPE, flags) {}

    /// A new active transport with an open socket; null (logged) when out of memory. Owned by
    /// the caller until handed to the transport manager.
    [[nodiscard]] static CBluetoothTransportKind* Create(std::uint32_t flags);
    /// Adds the kind's listening transport to the transport manager once. 0.
    static int InitializeTransport();
    /// Lets InitializeTransport add a transport again (the old one stays with the manager).
    static void TerminateTransport() { s_initialized = false; }

    static inline bool s_initialized = false;
};

using CBluetoothUnreliable = CBluetoothTransportKind<TRANSPORT_BT_UNRELIABLE>;
using CBluetoothReliable = CBluetoothTransportKind<TRANSPORT_BT_RELIABLE>;
