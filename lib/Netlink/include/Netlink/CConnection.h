#pragma once

#include "Netlink/CDataStats.h"
#include "Netlink/CTransport.h"
#include "Netlink/allocHooks.h"

#include <cstdint>

struct tConnectionMsg;

/// The round-trip ping record, payload of frame type 0, followed by the seal of the pinging
/// side's connection (SealDataFrame), which the reply carries back.
struct tMsgPing
{
    static constexpr int WIRE_BYTES = 16;

    std::int32_t sequence = 0;
    std::int32_t memberId = 0;
    /// The sender's network time in milliseconds.
    std::uint32_t sendTime = 0;
    std::uint8_t request = 0;
};

/// The link to one remote room member: the three-message handshake, keep-alives and the
/// detection of a silent peer. Owned by the connection manager's slot table. The game thread
/// runs Connect and Update, the receiver thread the handshake answers and keep-alives, each
/// with CConnectionManager::m_connections_mutex held.
class CConnection : public CNetAllocated
{
public:
    static constexpr int CONNECTION_STATE_NONE = 0;
    static constexpr int CONNECTION_STATE_DISCONNECTED = 1;
    static constexpr int CONNECTION_STATE_CONNECTING = 2;
    static constexpr int CONNECTION_STATE_ACCEPTING = 3;
    static constexpr int CONNECTION_STATE_CONNECTED = 4;
    /// The member id of a connection that was never started.
    static constexpr int NO_MEMBER_ID = static_cast<int>(0xFF2245EFu);
    static constexpr int DROP_TIMEOUT_MS = 15000;
    /// An accepted request not finalised within this is dropped without a notice.
    static constexpr int HANDSHAKE_TIMEOUT_MS = 5000;
    static constexpr int STATS_KIND_COUNT = 9;
    static constexpr int STATS_ROUND_TRIP = 8;

    CConnection() = default;
    /// Disconnects first (sending the notice) when still open.
    virtual ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    /// Starts the handshake towards the member at id (requests go out from Update); the
    /// transport manager's result of opening the transports, -1 on failure.
    virtual int Connect(int memberId, CNetworkId& id);
    /// Accepts a request from the member at id, taking the dial's secret, and answers at once;
    /// the transport manager's result, -1 on failure.
    virtual int Accept(int memberId, CNetworkId& id, std::uint64_t initiatorKey,
                       std::uint64_t secret);
    /// Closes the connection and tells the peer; nothing when already closed. Returns 0.
    virtual int Disconnect();
    /// Handshake sends (an accepting side's responses at a doubling pace, ended with the drop of
    /// a handshake not finalised within HANDSHAKE_TIMEOUT_MS), completion, stall and drop
    /// detection; once a frame. Returns 0.
    virtual int Update();
    /// Sends one frame to the peer, a data frame sealed with the connection's secret after its
    /// payload (a control message carries it inside); 0 when closed, -1 when the sealed payload
    /// does not fit a frame, else the transport manager's result.
    virtual int Send(tPACKET_TYPE type, void* data, int length);
    /// Sends a control message of this connection (its secret written in) on the unreliable
    /// kind; the result of Send, -1 when it cannot be encoded.
    int SendControl(tConnectionMsg message);

    /// Sends a keep-alive, sealed with the connection's secret, when the peer or this side has
    /// been quiet for over a second.
    void SendKeepAlive(std::uint32_t nowMs);
    /// Notes that a frame of the peer arrived now.
    void SetLastRecvTime();
    /// A response came in over from: that transport is confirmed; a finalize answers it.
    void ProcessConnectResponse(CNetworkId& from);
    /// A finalize came in over from: that transport is confirmed.
    void ProcessConnectFinalize(CNetworkId& from);
    /// The handshake has confirmed every transport of the peer: the other side answered.
    [[nodiscard]] bool IsHandshakeConfirmed() const;
    /// The side dialled asks this dial to prove its address: the request goes again at once,
    /// carrying cookie, as do the requests after it.
    void AnswerChallenge(std::uint64_t cookie);
    /// Both devices dialled each other: true when this side's dial stands and the request of
    /// the peer (member peerId, initiator key peerKey) is to be ignored. The dial with the lower
    /// initiator key wins, then the one of the lower member id; the other side accepts it.
    [[nodiscard]] bool KeepsOwnDial(int localId, int peerId, std::uint64_t peerKey) const;
    /// A ping reply: stores its round trip unless it is stale (the routing of the reply showed
    /// the peer alive). lastSequence is the newest accepted sequence of every connection,
    /// advanced here.
    void ProcessPing(const tMsgPing& ping, std::int32_t& lastSequence);

    int m_state = CONNECTION_STATE_NONE;
    int m_memberId = NO_MEMBER_ID;
    CNetworkId m_networkId;
    std::uint32_t m_lastRecvTime = 0;
    std::uint32_t m_lastSendTime = 0;
    std::uint32_t m_lastKeepAliveTime = 0;
    std::uint32_t m_prevUpdateTime = 0;
    std::uint32_t m_stallTime = 0;
    int m_timeout = DROP_TIMEOUT_MS;
    std::uint8_t m_stalled = 0;
    CDataStats<int> m_stats[STATS_KIND_COUNT];
    /// The transports of the peer the handshake has confirmed.
    CNetworkId m_confirmedNetworkId;
    /// Key of the initiating device's listen network id; tells repeated requests apart.
    std::uint64_t m_initiatorKey = 0;
    /// This side sent the requests (Connect), not the peer.
    bool m_dialled = false;
    /// Known to the two ends only: drawn by the dialler, carried by its requests and by every
    /// control message of the connection since. An address can be forged, the secret cannot:
    /// a control message without it does not speak for the peer.
    std::uint64_t m_secret = 0;
    /// When this side accepted the request now being finalised.
    std::uint32_t m_handshakeStartTime = 0;
    /// The pause before the next response of an accepting side.
    std::int32_t m_responseIntervalMs = 0;
    /// The cookie of the last challenge this dial was sent; 0 when none.
    std::uint64_t m_challengeCookie = 0;

private:
    /// The accepting side's frame: paced responses, or the drop of a handshake that ran out of
    /// time (true: the connection is closed).
    bool UpdateAccepting(std::uint32_t nowMs);
    /// Sends a handshake message of kind (request, response, finalize) on every transport.
    void SendHandshake(std::uint8_t kind);
    void UpdateConnected(std::uint32_t nowMs);
};
