#pragma once

#include "Netlink/CMatching.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/CNetworkId.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHostNameCache;

/// One room of the local room list.
struct tMatchingPeer
{
    int serverMemberId = -1;
    /// The server's listening id, from its announcement.
    CNetworkId networkId;
    /// Absolute milliseconds of its last announcement.
    int lastSeen = 0;
    /// The server's host name (its address until the name is known); filled on the game
    /// thread, never by the receiver.
    std::string hostName;
    int memberCount = 0;
    /// From the search request to the room's first announcement, in milliseconds.
    int latency = 0;
    /// The attributes of its first announcement, and their announced bytes.
    CRoomAttributes attributes;
    std::vector<char> identity;
};

/// Rooms on the local network: a server answers broadcast searches on UDP port 6776 with an
/// announcement, a searcher lists the announced rooms and joins one by connecting to its
/// server, members connect to one another and a member takes over when the server is gone.
/// The discovery and change-server receivers run on the receiver thread; all else on the game
/// thread.
class CMatchingLocal : public CMatching
{
public:
    /// The discovery record that follows the announcement's first byte.
    static constexpr int ANNOUNCEMENT_RECORD_BYTES = 40;
    /// The attribute categories an announcement carries behind its record.
    static constexpr unsigned ANNOUNCED_CATEGORIES = CRoomAttributes::CATEGORY_INTS |
                                                     CRoomAttributes::CATEGORY_BIN_0 |
                                                     CRoomAttributes::CATEGORY_BIN_3_4;
    static constexpr std::uint8_t MESSAGE_ANNOUNCEMENT = 1;
    static constexpr std::uint8_t MESSAGE_SEARCH = 2;
    static constexpr std::uint8_t MESSAGE_CHANGE_SERVER = 4;
    /// u32 nonce, sent to the address a room was announced from: is this room yours?
    static constexpr std::uint8_t MESSAGE_CONFIRM = 5;
    /// u32 nonce of the request, sent back to the asker by the room's server.
    static constexpr std::uint8_t MESSAGE_CONFIRMED = 6;
    /// A listed room is dropped after this long without an announcement.
    static constexpr std::uint32_t ROOM_TIMEOUT_MS = 20000;
    /// A join whose connection to the server is not complete by then fails.
    static constexpr int JOIN_TIMEOUT_MS = 10000;
    /// Rooms listed at most from one sender address, and in all: forged announcements cost a
    /// searching device bounded memory and time.
    static constexpr std::size_t MAX_ROOMS_PER_HOST = 4;
    static constexpr std::size_t MAX_ROOMS = 64;
    /// Rooms asked to confirm and not yet answered, at most at once (an announcement beyond
    /// them asks nothing); one that does not answer within CONFIRM_TIMEOUT_MS is refused for
    /// ROOM_TIMEOUT_MS, as is one whose join failed, and at most MAX_REFUSED_ROOMS are
    /// remembered. A room is asked again at most every CONFIRM_RESEND_MS. The nonce of a
    /// request is a keyed hash of the room's address and the time in CONFIRM_EPOCH_MS steps,
    /// so an answer is checked without a record of the request and is taken up to
    /// CONFIRM_EPOCHS_TAKEN steps late.
    static constexpr std::size_t MAX_ASKED_ROOMS = 4096;
    static constexpr int CONFIRM_TIMEOUT_MS = 1000;
    static constexpr int CONFIRM_RESEND_MS = 250;
    static constexpr std::size_t MAX_REFUSED_ROOMS = 4096;
    static constexpr int CONFIRM_EPOCH_MS = 1000;
    static constexpr int CONFIRM_EPOCHS_TAKEN = 3;
    /// Confirmation requests a server answers at most in one frame.
    static constexpr std::size_t MAX_CONFIRMS_PER_FRAME = 32;
    /// The highest member id with a slot (16 ids per slot, 32 slots).
    static constexpr int MAX_MEMBER_ID = 16 * MAX_MEMBER_SLOTS;

    /// The replicated room state.
    struct RoomInfoNetStruct : NetStruct
    {
        RoomInfoNetStruct();
        NetStructBool closed;
        NetStructBool hidden;
        NetStructInt<32u> successorMemberId;
        NetStructInt<32u> memberIdCounter;
    };

    /// One entry of the member table: a member and where it listens.
    struct MemberInfoNetStruct : NetStruct
    {
        MemberInfoNetStruct();
        NetStructInt<32u> memberId;
        NetStructNetworkId networkId;
    };

    /// One rank of the succession list; -3 when empty.
    struct ServerBackupNetStruct : NetStruct
    {
        ServerBackupNetStruct();
        NetStructInt<32u> memberId;
    };

    CMatchingLocal();
    ~CMatchingLocal() override;

    // ---- Lifecycle ----

    int Initialize(int maxMembers) override;
    int Terminate() override;
    /// Once a frame: the base, take-over, succession, search, mesh and announcements; -1 when
    /// not initialised, else 0.
    int Update() override;
    /// Back to idle: no member id, no server, room closed and hidden, empty room list.
    void Reset();

    // ---- Rooms ----

    int SearchRoomInternal(CRoomSearchFilter& filter, bool flag, unsigned char count) override;
    int JoinRoomInternal(std::uint64_t roomId) override;
    int CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes) override;
    int LeaveRoom() override;
    int KickMember(int memberId) override;
    int OpenRoom(bool visible) override;
    int CloseRoom() override;
    int ShowRoom() override;
    int HideRoom() override;
    [[nodiscard]] bool IsRoomClosed() override;
    [[nodiscard]] bool IsRoomHidden() override;
    [[nodiscard]] std::vector<tRoomInfo> GetRoomList() override;
    [[nodiscard]] CRoomAttributes GetSearchRoomAttributes(std::uint64_t roomId) override;
    [[nodiscard]] CRoomAttributes& GetRoomAttributes() override { return m_roomAttributes; }
    void PingRooms() override;
    [[nodiscard]] std::vector<std::string> GetFriendsList(bool) override { return {}; }
    void SendInvitation(const char*, const char*, bool) override;
    void ReceiveInvitation() override;
    [[nodiscard]] std::uint64_t GetInvitationRoomId() override { return 0; }

    // ---- Members ----

    /// Connections + 1.
    [[nodiscard]] int GetMemberCount() const override;
    [[nodiscard]] int GetMemberId() override { return m_memberId; }
    void SetMemberId(int memberId) override { m_memberId = memberId; }
    [[nodiscard]] int GetServerMemberId() override { return m_serverMemberId; }
    /// The device's host name, or another member's up to its first '.'.
    [[nodiscard]] std::string GetMemberName(int memberId) override;
    [[nodiscard]] bool IsInRoom() override;
    [[nodiscard]] bool IsInRoom(int memberId) override;
    /// 1 << ((id - 1) / 16) for ids 1 to MAX_MEMBER_ID; 0 for any other id.
    [[nodiscard]] std::uint32_t GetMemberMask(int memberId) override;
    /// The next id of a free slot, the ids of members who left coming round again; -1 (logged
    /// at most once a REFUSAL_LOG_INTERVAL_MS with a count) when every slot is taken or, for a
    /// newcomer on the server, when the room holds m_maxMembers members.
    [[nodiscard]] int GenerateNewMemberId() override;
    static constexpr int REFUSAL_LOG_INTERVAL_MS = 1000;
    [[nodiscard]] bool IsRoomFull() override;
    [[nodiscard]] tTRANSPORT_TYPE GetTransportType(tPROTOCOL_TYPE protocol) override;

    // ---- Packet slot ----

    bool WritePacketData(int member, int packet, NetBitStream& stream) override;
    void ReadPacketData(int member, int packet, NetBitStream& stream) override;
    void ProcessAcknowledgedPacket(int member, int packet) override;
    void ProcessLostPacket(int member, int packet) override;

    // ---- Discovery and server change ----

    /// Broadcasts a search request; the transport's result.
    int SendClientRequest();
    /// The shortest time between two answers to searches, in milliseconds.
    static constexpr int SEARCH_ANSWER_INTERVAL_MS = 500;
    /// Broadcasts this room's announcement with the closed flag; the transport's result.
    int SendServerResponse(bool closed);
    /// Tells every connected member that this device is the server.
    void SendChangeServerMessage();
    /// Receiver of frame types 2 and 3. Receiver thread.
    void BroadcastPacketReceiverCallback(CNetworkId& from, char* data, int length);
    static void sBroadcastPacketReceiverCallback(CNetworkId& from, char* data, int length);
    /// Receiver of frame type 4: accepted only from the current server. Receiver thread.
    void PacketReceiverCallback(int memberId, char* data, int length);
    static void sPacketReceiverCallback(int memberId, char* data, int length);
    void ProcessServerMessage(CNetworkId& from, NetBitStream& stream);
    /// Lists a confirmed room (a listed one is refreshed), within the caps per sender host and
    /// in all, unless the filter refuses it or it copies a listed room's attributes.
    void AddServer(int serverMemberId, CNetworkId& id, int memberCount,
                   CRoomAttributes& attributes);
    void RemoveServer(CNetworkId& id);
    /// Puts the sender's address into an announced id: UDP part the sender's, TCP part the
    /// announced port on the sender's host, nothing else. False when the sender has no UDP part.
    [[nodiscard]] static bool TakeSenderAddress(CNetworkId& announced, const CNetworkId& sender);
    /// Drops rooms unheard of for more than ROOM_TIMEOUT_MS.
    void PurgeServers();

    // ---- Confirmation of announced rooms ----

    /// A room as its server describes it in an announcement or a confirmation.
    struct tAnnouncedRoom
    {
        /// The listening id, at the sender's address (TakeSenderAddress).
        CNetworkId id;
        int serverMemberId = -1;
        int memberCount = 0;
        bool closed = false;
        CRoomAttributes attributes;
    };
    /// Reads the record and attribute snapshot that follow a message's kind byte, as sent
    /// from from; false (logged) when malformed or without a sender address.
    [[nodiscard]] static bool ReadAnnouncedRoom(const CNetworkId& from, NetBitStream& stream,
                                                tAnnouncedRoom& room);
    /// Writes this server's record (closed flag closed) and announced attributes; false
    /// (logged) when the attributes do not fit.
    [[nodiscard]] bool WriteAnnouncedRoom(NetBitStream& stream, bool closed);
    /// An announcement is only word of a room: a room at its address, listed or not, is
    /// asked to confirm (at most every CONFIRM_RESEND_MS, never while refused), and only the
    /// answer lists it or changes it. Receiver thread.
    void HearRoom(const tAnnouncedRoom& heard);
    /// The server at from answered with nonce and its room, read from stream: when the nonce
    /// is this device's for that address, the room is listed, refreshed or removed, and the
    /// room being joined may be found full. Receiver thread.
    void ProcessConfirmed(const CNetworkId& from, std::uint32_t nonce, NetBitStream& stream);
    /// A searcher at from asks this server to confirm its room (kept for AnswerConfirms, at most
    /// MAX_CONFIRMS_PER_FRAME). Receiver thread.
    void ProcessConfirm(const CNetworkId& from, std::uint32_t nonce);
    /// The server answers the confirmation requests kept since the last frame with its room,
    /// while it is open and visible. Game thread.
    void AnswerConfirms();
    /// Refuses the rooms that did not answer in time, drops a listed room that was said closed
    /// and did not answer, and forgets old refusals. Game thread.
    void TickCandidates();
    /// A join not connected to the server after JOIN_TIMEOUT_MS is given up with JOIN_FAILED,
    /// one whose server confirmed more members than a room takes with ROOM_FULL;
    /// a failed room makes way (RefuseRoom). Game thread.
    void CheckJoinTimeout();
    /// The room at id makes way: unlisted and refused for ROOM_TIMEOUT_MS, whatever it answers
    /// meanwhile. Room-list lock held.
    void RefuseRoom(const CNetworkId& id);
    /// The nonce of a confirmation request to the room of key in the epoch of time now.
    [[nodiscard]] std::uint32_t ConfirmNonce(std::uint64_t key, std::uint32_t epoch) const;
    /// Sends a confirmation request with nonce to the UDP address of to.
    static void SendConfirmation(const CNetworkId& to, std::uint32_t nonce);

    /// A room asked to confirm and not yet answered.
    struct tAskedRoom
    {
        /// When it was first and last asked (absolute milliseconds).
        int firstAskedAt = 0;
        int lastAskedAt = 0;
        /// It was listed and said closed: unlisted unless it answers.
        bool closing = false;
    };
    /// A refused room: since when, and whether only a failed join refused it (no answer
    /// lifts that); otherwise an answer that comes late lifts it.
    struct tRefusal
    {
        int since = 0;
        bool joinFailed = false;
    };
    /// Asked and refused rooms by UDP address and port, under m_roomListLock; the refusals in
    /// the order given, the oldest first.
    std::map<std::uint64_t, tAskedRoom> m_askedRooms;
    std::map<std::uint64_t, tRefusal> m_refusedRooms;
    std::deque<std::pair<std::uint64_t, int>> m_refusalOrder;
    /// The key of the confirmation nonces, drawn once.
    std::uint64_t m_nonceKey[2] = {};
    /// The confirmation requests a server has yet to answer, under m_roomListLock.
    std::vector<std::pair<CNetworkId, std::uint32_t>> m_confirmsToAnswer;
    /// The address of the room being joined, under m_roomListLock.
    CNetworkId m_joinedRoomId;

    std::atomic<bool> m_searching{false};
    /// A search was heard and is not answered yet (set by the receiver thread).
    std::atomic<bool> m_searchHeard{false};
    /// When the last search was answered (the clock's low 32 bits); none before the first.
    std::optional<std::uint32_t> m_lastSearchAnswerMs;
    int m_roomKeyCounter = 1;
    std::atomic<int> m_memberId{-1};
    std::atomic<int> m_serverMemberId{-2};
    CNetMutex m_roomListLock;
    /// The room list, under m_roomListLock. A listed room's server, address and attributes
    /// never change, so a record may be read outside the lock through its shared pointer; only
    /// lastSeen and memberCount change, under the lock.
    std::map<std::uint64_t, std::shared_ptr<tMatchingPeer>> m_rooms;
    /// Absolute milliseconds of the last search request; 0 when none.
    std::atomic<int> m_lastRequestTime{0};
    /// A member that announced itself server while this device still reached the old one;
    /// adopted if the succession walk leads to it. -1 when none.
    std::atomic<int> m_pendingServerClaim{-1};
    /// Whether a join is under way, and the absolute milliseconds at which it started (a
    /// 32-bit time that turns negative for half of every 49.7 days, so no sentinel value).
    bool m_joining = false;
    int m_joinStartTime = 0;
    /// The server of the room being joined when it confirmed more members than this device
    /// takes (set by the receiver thread); -1 when none.
    std::atomic<int> m_overfullServer{-1};
    CRoomAttributes m_roomAttributes;
    CRoomSearchFilter m_searchFilter;
    RoomInfoNetStruct m_roomInfo;
    MemberInfoNetStruct m_members[MAX_MEMBER_SLOTS];
    NetStructArray<ServerBackupNetStruct, 32u> m_serverBackup;

protected:
    /// On the connection layer's connected event (consumed): a member fills its own entry and
    /// enters the room, a visible server announces it.
    void ProcessConnectedEvent();
    /// A member connects to the members of the table it has no connection to.
    void ConnectMesh();
    /// On a room-state change (consumed), a server announces the room unless it is hidden and
    /// open.
    void AnswerRoomStateChange();

private:
    /// This device's listening id over every transport.
    [[nodiscard]] static CNetworkId ListenId();
    [[nodiscard]] static int Now();
    void SearchTick();
    /// The server's answer to the searches heard since the last one: at most one broadcast per
    /// SEARCH_ANSWER_INTERVAL_MS, since one answers every searcher. Game thread.
    void AnswerSearches();
    /// Gives up the join under way, telling the game with the internal event.
    void GiveUpJoin(EVENTS_INTERNAL event);
    void TakeOverServer();
    void WalkSuccession();
    void RefreshSuccession();
    void SetRoomState(bool closed, bool hidden);
    /// Calls notify with the room state, each member-table entry and the succession list.
    template <typename Notify>
    void ForEachRoomStructure(const Notify& notify);

    /// Counts a newcomer refused an id, and logs the count at most once an interval.
    void RefuseNewcomer(const char* why);

    std::unique_ptr<CHostNameCache> m_hostNames;
    /// Newcomers refused since the last line about them, and when it was written.
    int m_refusedNewcomers = 0;
    std::optional<std::uint32_t> m_refusedNewcomersLoggedAt;
};
