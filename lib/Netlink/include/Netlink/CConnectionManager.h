#pragma once

#include "Netlink/CEventQueue.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/CTransport.h"
#include "Netlink/allocHooks.h"

#include <cstdint>
#include <vector>

class CConnection;
struct tConnectionMsg;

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

/// One connection per remote room member, slot = the member's index, and the switchboard of
/// received frames: every frame goes to the receiver registered for its type. Receivers run on
/// the receiver thread with the transport manager's lock and m_connections_mutex held, in that
/// order. One instance, reached through GetConnectionMgr.
class CConnectionManager : public CNetAllocated
{
public:
    static constexpr int MAX_CONNECTIONS = 32;
    /// Accepted requests not yet finalised, in all and from one host: a request beyond either
    /// is refused until one finalises or runs out of time.
    static constexpr int MAX_PENDING_JOINS = 8;
    static constexpr int MAX_PENDING_JOINS_PER_HOST = 2;
    /// With the cap of joins under way reached, a request is answered with a challenge that
    /// costs this side nothing; a request carrying its cookie back (a cookie lasts one to two
    /// COOKIE_EPOCH_MS) proves it comes from its address and takes the place of a join whose
    /// response went unanswered for UNANSWERED_JOIN_MS, which a dialler on the same network
    /// answers in far less.
    static constexpr int UNANSWERED_JOIN_MS = 1000;
    static constexpr int COOKIE_EPOCH_MS = 1000;

    /// Events of the manager; each carries the member id (4 bytes).
    enum EVENTS
    {
        CONNECTION_EVENT_CONNECTED = 0x600001,
        CONNECTION_EVENT_DISCONNECTED = 0x600002,
        CONNECTION_EVENT_STALLED = 0x600003,
        CONNECTION_EVENT_MEMBER_KICKED = 0x600004,
    };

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

    // ---- Lifecycle ----

    /// Creates the instance when missing and starts it (transport manager, receiver thread,
    /// the matching provider's standing transports); -1 when the transport manager fails.
    [[nodiscard]] static int Initialize();
    /// Disconnects everything, stops the transports and deletes the instance; nothing when none.
    static void Terminate();
    /// The instance exists and is started.
    [[nodiscard]] static bool IsInitialized();

    virtual ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // ---- Frame routing ----

    /// Sets the type's protocol and member receiver; the address receiver stays. Returns 0.
    static int RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                  MemberCallback callback);
    /// Sets the type's protocol and address receiver; the member receiver stays. Returns 0.
    static int RegisterPacketType(tPACKET_TYPE type, tPROTOCOL_TYPE protocol,
                                  AddressCallback callback);
    /// Clears the type's entry; waits for a receiver of the type that is running.
    static void UnregisterPacketType(tPACKET_TYPE type);
    /// Routes one received frame's payload. A frame from a known peer's address that ends with
    /// the peer's connection secret refreshes the peer's receive time, whatever its type; it
    /// goes to the member receiver with the secret cut off (without it, it is dropped). Other
    /// frames go whole to the address receiver; unregistered types are dropped. Receiver thread.
    static void sReceiverCallback(tPACKET_TYPE type, CNetworkId& from, char* data, int length);
    /// Connection control frames (type 5) for the instance. Receiver thread.
    static void sPacketReceiverCallback(CNetworkId& from, char* data, int length);
    /// Round-trip pings (type 0) for the instance. Receiver thread.
    static void sPingReceiverCallback(CNetworkId& from, char* data, int length);
    /// Accepts a statistic and records nothing.
    static void ReportStatistic(tTRANSPORT_TYPE, CNetworkId&, tCONNECTION_STATISTIC, int) {}
    /// Accepts a statistic and records nothing.
    static void ReportStatistic(int, tCONNECTION_STATISTIC, int) {}

    // ---- Connections ----

    /// Starts a handshake with the member at id; -1 when the member has no slot.
    int Connect(int memberId, CNetworkId& id);
    /// Accepts the member's request, whose dial drew secret; -1 when the member has no slot.
    int Accept(int memberId, CNetworkId& id, std::uint64_t initiatorKey, std::uint64_t secret);
    /// Removes a member (the server tells every member, kicked or not); on a client, its own
    /// id closes every connection. Returns 0.
    int Disconnect(int memberId, bool kicked);
    /// Disconnects every connection. Returns 0.
    int DisconnectAll();
    /// The transport below reports the link to peer gone (a radio peer that left or vanished):
    /// the member connected over it is closed at once, as its closing notice would close it.
    /// 0; -1 when no open connection runs over peer.
    int DisconnectLink(const CNetworkId& peer);
    /// Updates every connection and deletes the closed ones; once a frame, game thread.
    virtual int Update();
    /// Sends keep-alives where due; every pass of the receiver thread.
    void KeepAliveConnections();

    // ---- Sending ----

    /// One frame to the member; 0 when it has no connection, else the connection's result.
    int SendTo(tPACKET_TYPE type, int memberId, void* data, int length);
    /// One frame to every connected member. Returns 0.
    int SendToAll(tPACKET_TYPE type, void* data, int length);
    /// A broadcast on the frame type's transport kind; the transport manager's result.
    int SendBroadcast(tPACKET_TYPE type, void* data, int length);
    /// The transport kind of a registered frame type; TRANSPORT_NONE when unregistered.
    [[nodiscard]] tTRANSPORT_TYPE GetPacketTransportType(tPACKET_TYPE type) const;

    // ---- Queries ----

    [[nodiscard]] bool IsConnected(int memberId);
    /// A copy of the member's network id; the empty id without a connection.
    [[nodiscard]] CNetworkId GetMemberNetworkId(int memberId);
    /// Used slots, or connected ones only.
    [[nodiscard]] int GetConnectionCount(bool connectedOnly);
    /// The members to send to: on the server, or with all, every used slot's member in slot
    /// order; on a client only the server.
    [[nodiscard]] std::vector<int> GetConnMemberIdList(bool all);
    /// The connection in a slot (0 to 31); null when free. Not owned; valid until the next
    /// Update on the game thread.
    [[nodiscard]] CConnection* GetConnection(int slot) const;

    // ---- Identity ----

    /// A handshake request from, of a dial that drew secret, may speak for the member: from is
    /// no transport of another member's connection, and the member's slot holds no open
    /// connection; or the connection this side accepted from the member, and the request
    /// carries its secret from the same device (a repeat, or a further transport of the same
    /// dial); or this side's own dial to the member, still unanswered, gives way to the
    /// member's crossing dial heard from the very address dialled, whose initiator key is the
    /// key of that address. A dial of this side that was answered is never taken over, and the
    /// local member id is never claimable. m_connections_mutex held or any thread.
    [[nodiscard]] bool MayClaimMember(int memberId, const CNetworkId& from, std::uint64_t key,
                                      std::uint64_t secret);
    /// An open connection sends over the transport whose peer is peer. Any thread.
    [[nodiscard]] bool IsClaimed(const CNetworkId& peer);

    /// Always null: this manager has no platform part.
    [[nodiscard]] virtual void* GetImpl() { return nullptr; }

    static CConnectionManager* s_connectionManager;
    /// Guards the routing, the connections' state and the deletion of connections; recursive.
    static CNetMutex m_connections_mutex;
    static tRecvCallback s_recvCBMap[PACKET_TYPE_COUNT];

    CEventQueue<EVENTS, 100u> m_events;
    CConnection* m_connections[MAX_CONNECTIONS] = {};
    tTRANSPORT_TYPE m_transportTypes[3] = {TRANSPORT_NONE, TRANSPORT_NONE, TRANSPORT_NONE};
    std::uint8_t m_initialized = 0;

private:
    CConnectionManager();
    [[nodiscard]] int InitializeInternal();
    void TerminateInternal();

    [[nodiscard]] static int SlotOf(int memberId);
    /// The first open connection (started, not closed) whose peer id matches from; null when
    /// none. Mutex held.
    [[nodiscard]] CConnection* FindByNetworkId(const CNetworkId& from) const;
    [[nodiscard]] CConnection* FindByMember(int memberId) const;
    /// Creates the slot's connection when missing; null when the member has no slot.
    [[nodiscard]] CConnection* ObtainConnection(int memberId);

    void PacketReceiverCallback(CNetworkId& from, char* data, int length);
    void PingReceiverCallback(CNetworkId& from, char* data, int length);
    /// The member whose open connection this side accepted from a dial that drew secret; -1
    /// when none. Mutex held.
    [[nodiscard]] int MemberOfSecret(std::uint64_t secret) const;
    void ProcessConnectRequest(CNetworkId& from, const tConnectionMsg& message);
    /// A request of memberId from would open one more join under way: false when the joins
    /// under way are at a cap (logged at most once a second with the count refused), unless,
    /// at the cap in all only, the request carries its challenge's cookie and a join left
    /// unanswered makes way; a request without it is challenged. Mutex held.
    [[nodiscard]] bool MayOpenJoin(int memberId, const CNetworkId& from,
                                   const tConnectionMsg& message);
    /// The cookie of a challenge to the dial of secret at from, in epoch.
    [[nodiscard]] std::uint64_t CookieOf(const CNetworkId& from, std::uint64_t secret,
                                         std::uint32_t epoch) const;
    /// Answers message, a request from from, with a challenge.
    void SendChallenge(CNetworkId& from, const tConnectionMsg& message) const;
    void ProcessConnectResponse(CNetworkId& from, const tConnectionMsg& message);
    void ProcessDisconnectMember(CNetworkId& from, const tConnectionMsg& message);
    void ProcessDisconnectPeer(CNetworkId& from, const tConnectionMsg& message);
    /// Closes the connection of memberId, which has gone: the server removes the member from
    /// the room; a client remembers a closed server connection. Mutex held.
    void CloseGoneMember(CConnection& connection, int memberId);
    /// A kick of this client from the server whose connection a closing notice closed before
    /// the kick came, carrying that connection's secret.
    [[nodiscard]] bool IsOvertakenKick(const CNetworkId& from, const tConnectionMsg& message) const;

    /// The newest accepted ping sequence, shared by every connection.
    std::int32_t m_lastPingSequence = 0;
    /// On a client, the server connection its closing notice closed last: the server tells a
    /// member it kicks before it closes the connection, and a kick overtaken by the notice is
    /// still believed from there. Forgotten at the next dial. Mutex held.
    CNetworkId m_closedServerNetworkId;
    int m_closedServerMemberId = -1;
    std::uint64_t m_closedServerSecret = 0;
    /// Requests refused at a cap of joins under way since the last line about them, and when
    /// that line was written (library clock, low 32 bits).
    int m_refusedJoins = 0;
    std::uint32_t m_refusedJoinsLogTime = 0;
    /// Requests for a member refused as from elsewhere, counted the same way.
    int m_refusedClaims = 0;
    std::uint32_t m_refusedClaimsLogTime = 0;
    /// The key of the challenges' cookies, drawn once.
    std::uint64_t m_cookieKey[2] = {};
    /// Counts one refusal in count: true (the count to write stays in count until the caller
    /// has written it and zeroed it) when no line about these was written for a second.
    [[nodiscard]] static bool RefusalLineDue(int& count, std::uint32_t& loggedAt);
};

/// The connection manager; null when none exists.
CConnectionManager* GetConnectionMgr();
