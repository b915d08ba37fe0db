#pragma once

#include <cstdint>

class CConnection;

// Who may send what: one table for every receive path of the library. What a frame says about
// its sender is the writer's word only; what this device knows is the connection the frame came
// over (its member, whether this side dialled it, whether it is connected) and whether the
// frame carries that connection's secret. Each receive path describes the frame it holds and
// asks here. A handshake request, which may open a connection, is the connection manager's own
// rule (CConnectionManager::MayClaimMember).

/// What a received frame asks this device to believe.
enum class tSent : std::uint8_t
{
    /// Answers this side's dial; may give this device its member id.
    HANDSHAKE_RESPONSE,
    /// Confirms a transport of a dial this side accepted.
    HANDSHAKE_FINALIZE,
    /// A member leaves the room or is kicked.
    MEMBER_REMOVAL,
    /// The sender closes its connection.
    CLOSING_NOTICE,
    /// A round trip of this side's ping.
    PING_REPLY,
    /// The sender names itself the room's server.
    SERVER_CLAIM,
    /// A packet of the packet manager.
    PACKET,
    /// A game message and the sender written in it.
    MESSAGE,
    /// The online game server's member list, server change or room state.
    ROOM_NOTICE,
    /// A data frame (time sync, matching, packet) routed to the member of the connection whose
    /// address it came from; the kinds above that such frames carry are judged after it.
    DATA_FRAME,
};

/// A received frame as its receive path knows it.
struct tReceived
{
    /// The open connection the frame came over; null when none.
    const CConnection* m_over = nullptr;
    /// The member the frame names as its sender (a message's writer, a packet header's sender).
    int m_named = -1;
    /// The secret the frame carries; 0 for kinds that carry none.
    std::uint64_t m_secret = 0;
};

/// The frame may be believed: its kind's row of the table holds for it. m_connections_mutex
/// held.
[[nodiscard]] bool MaySend(tSent what, const tReceived& frame);
/// The same for a frame routed by member: routedMember is the member whose connection it came
/// over; kinds that ask only for an open connection hold for it even once that connection has
/// closed (a packet's contents are read a frame after it came). Takes m_connections_mutex.
[[nodiscard]] bool MaySendAs(tSent what, int routedMember, int named);
