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

/// What the peer-to-peer sockets share: the event queue the game drains and the display name a
/// new session advertises under.
class CBluetoothSocketAbstract
{
public:
    static inline CEventQueue<_BLUETOOTH_EVENTS, 100u> s_eventQueue;
    static inline std::string s_DisplayName = "Bluetooth Device";
};
