#pragma once

#include "Netlink/CEventQueue.h"

#include <string>

/// Events of peer-to-peer play; data as listed.
enum _BLUETOOTH_EVENTS
{
    /// A peer advertises (peer record).
    BT_EVENT_PEER_AVAILABLE = 0x1000001,
    /// A peer stopped advertising (u32 peer id).
    BT_EVENT_PEER_UNAVAILABLE = 0x1000002,
    /// A connection with the peer stands (u32 peer id).
    BT_EVENT_PEER_CONNECTED = 0x1000003,
    /// The peer is gone (peer record).
    BT_EVENT_PEER_DISCONNECTED = 0x1000004,
    /// A connection with the peer failed or was refused (u32 peer id).
    BT_EVENT_CONNECT_FAILED = 0x1000005,
    /// The controller gave up waiting for the peer (u32 peer id).
    BT_EVENT_CONNECT_TIMEOUT = 0x1000006,
};

/// A socket over the process's one peer-to-peer session, and what all of them share: the event
/// queue the game drains and the display name a new session advertises under. Peers are
/// session peer ids; 0xFFFFFFFF is every peer. Results: a count or 0 on success, -1 on failure.
class CBluetoothSocketAbstract
{
public:
    static inline CEventQueue<_BLUETOOTH_EVENTS, 100u> s_eventQueue;
    static inline std::string s_DisplayName = "Bluetooth Device";

    virtual int SetSocketOptions(unsigned) { return 0; }
    [[nodiscard]] virtual int GetSocketError() { return 0; }
    [[nodiscard]] virtual bool WouldBlock() { return false; }
    virtual ~CBluetoothSocketAbstract() = default;
    [[nodiscard]] virtual bool IsConnected() = 0;
    [[nodiscard]] virtual bool IsConnecting() { return false; }
    /// Opens the socket for the reliable / unreliable delivery class; the name and flags are
    /// kept for the record. 0.
    virtual int OpenReliable(const std::string& name, unsigned broadcast, bool listen) = 0;
    virtual int OpenUnreliable(const std::string& name, unsigned broadcast, bool listen) = 0;
    /// Ends the connection when one stands (the socket stays open); -1 when that failed.
    virtual int Close() = 0;
    virtual void Terminate() {}
    /// Starts connecting to the peer: 1 started, 0 refused.
    [[nodiscard]] virtual int Connect(unsigned peer) = 0;
    /// Sends to the connected peer / to peer; length on success, -1 on failure.
    [[nodiscard]] virtual int Send(const void* data, int length) = 0;
    [[nodiscard]] virtual int SendTo(unsigned peer, const void* data, int length) = 0;
    /// The next packet of the connected peer / of peer into buffer (length bytes): its length,
    /// 0 when none waits, -1 without a session or connected peer.
    [[nodiscard]] virtual int Receive(char* buffer, int length) = 0;
    [[nodiscard]] virtual int ReceiveFrom(unsigned peer, char* buffer, int length) = 0;
    [[nodiscard]] virtual unsigned GetLocalPeerId() = 0;
    [[nodiscard]] virtual unsigned GetRemotePeerId() = 0;
    [[nodiscard]] virtual std::string GetRemoteDeviceName() = 0;
    virtual int StartBroadcast() = 0;
    virtual int StopBroadcast() = 0;
    [[nodiscard]] virtual bool IsPeer() = 0;
    [[nodiscard]] virtual bool IsClient() = 0;
    [[nodiscard]] virtual bool IsServer() = 0;
    /// Gives up connection attempts that waited too long.
    virtual void UpdateConnecting() {}
};
