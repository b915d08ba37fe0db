#pragma once

#include "Netlink/CNetMutex.h"
#include "Netlink/CTransport.h"

/// Delivery classes of the frame types.
enum tPROTOCOL_TYPE : std::uint32_t
{
    PROTOCOL_UNRELIABLE = 0,
    PROTOCOL_RELIABLE = 1,
    PROTOCOL_BROADCAST = 2,
};

/// Statistics reported to the connection manager.
enum tCONNECTION_STATISTIC : std::uint32_t
{
    CONNECTION_STATISTIC_FRAME_RECEIVED = 0,
    CONNECTION_STATISTIC_FRAME_SENT = 1,
    CONNECTION_STATISTIC_PAYLOAD_RECEIVED = 2,
    CONNECTION_STATISTIC_PAYLOAD_SENT = 3,
    CONNECTION_STATISTIC_PACKET_LOSS = 4,
};

/// The switchboard of received frames: every frame goes to the receiver registered for its
/// type. Receivers run on the receiver thread with the transport manager's lock and
/// m_connections_mutex held.
class CConnectionManager
{
public:
    /// A receiver of frames from a known member.
    using MemberCallback = void (*)(int memberId, char* data, int length);
    /// A receiver of frames by sender address.
    using AddressCallback = void (*)(CNetworkId& from, char* data, int length);

    /// One entry of the frame-type registry; neither callback set means unregistered.
    struct tRecvCallback
    {
        tPROTOCOL_TYPE m_protocol;
        MemberCallback m_memberCallback;
        AddressCallback m_addressCallback;
    };

    /// Sets the type's protocol and member receiver; the address receiver stays. Returns 0.
    static int RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                  MemberCallback callback);
    /// Sets the type's protocol and address receiver; the member receiver stays. Returns 0.
    static int RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                  AddressCallback callback);
    /// Clears the type's entry.
    static void UnregisterPacketType(tPACKET_TYPE type);
    /// Routes one received frame's payload to the receiver of its type; unknown types are
    /// dropped. Receiver thread.
    static void sReceiverCallback(tPACKET_TYPE type, CNetworkId& from, char* data, int length);
    /// Accepts a statistic and records nothing.
    static void ReportStatistic(tTRANSPORT_TYPE, CNetworkId&, tCONNECTION_STATISTIC, int) {}
    /// Accepts a statistic and records nothing.
    static void ReportStatistic(int, tCONNECTION_STATISTIC, int) {}

    /// Guards the routing; recursive.
    static CNetMutex m_connections_mutex;
    static tRecvCallback s_recvCBMap[PACKET_TYPE_COUNT];
};
