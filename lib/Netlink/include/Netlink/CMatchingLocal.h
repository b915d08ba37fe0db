#pragma once

#include "Netlink/CMatching.h"
#include "Netlink/CNetMutex.h"
#include "Netlink/CNetworkId.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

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
    /// The attributes of its first announcement.
    CRoomAttributes attributes;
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
    /// Rooms heard of and asked to confirm, at most at once (the one heard of first makes way
    /// for a new one); one that does not confirm within CONFIRM_TIMEOUT_MS (asked again every
    /// CONFIRM_RESEND_MS) is refused, as is one whose join failed, for ROOM_TIMEOUT_MS, and at
    /// most MAX_REFUSED_ROOMS are remembered.
    static constexpr std::size_t MAX_CANDIDATES = 64;
    static constexpr int CONFIRM_TIMEOUT_MS = 1000;
    static constexpr int CONFIRM_RESEND_MS = 250;
    static constexpr std::size_t MAX_REFUSED_ROOMS = 4096;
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
    /// The next id of a free slot; -1 (logged) when every slot is taken or, for a newcomer on
    /// the server, when the room holds m_maxMembers members.
    [[nodiscard]] int GenerateNewMemberId() override;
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
    void AddServer(int serverMemberId, CNetworkId& id, int memberCount,
                   CRoomAttributes& attributes);
    void RemoveServer(CNetworkId& id);
    /// Puts the sender's address into an announced id: UDP part the sender's, TCP part the
    /// announced port on the sender's host, nothing else. False when the sender has no UDP part.
    [[nodiscard]] static bool TakeSenderAddress(CNetworkId& announced, const CNetworkId& sender);
    /// Drops rooms unheard of for more than ROOM_TIMEOUT_MS.
    void PurgeServers();

    // ---- Confirmation of announced rooms ----

    /// A room heard in an announcement: a listed one is refreshed; any other becomes a
    /// candidate, asked to confirm at the address it was announced from. Receiver thread.
    void HearRoom(int serverMemberId, CNetworkId& id, int memberCount, CRoomAttributes& attributes);
    /// The server at from confirmed the candidate of nonce: it is listed. Receiver thread.
    void ProcessConfirmed(const CNetworkId& from, std::uint32_t nonce);
    /// A searcher at from asks this server to confirm its room (kept for AnswerConfirms, at most
    /// MAX_CONFIRMS_PER_FRAME). Receiver thread.
    void ProcessConfirm(const CNetworkId& from, std::uint32_t nonce);
    /// The server answers the confirmation requests kept since the last frame. Game thread.
    void AnswerConfirms();
    /// Asks the candidates again, refuses those that ran out of time and forgets old
    /// refusals. Game thread.
    void TickCandidates();
    /// A join not connected to the server after JOIN_TIMEOUT_MS is given up with JOIN_FAILED,
    /// one whose server was announced overfull with ROOM_FULL;
    /// a failed room makes way (RefuseRoom). Game thread.
    void CheckJoinTimeout();
    /// The room at id makes way: unlisted and refused for ROOM_TIMEOUT_MS. Room-list lock held.
    void RefuseRoom(const CNetworkId& id);
    /// Sends a confirmation message of kind with nonce to the UDP address of to.
    static void SendConfirmation(const CNetworkId& to, std::uint8_t kind, std::uint32_t nonce);

    /// A room heard of and not yet confirmed.
    struct tRoomCandidate
    {
        tMatchingPeer room;
        std::uint32_t nonce = 0;
        /// When it was first heard of and last asked (absolute milliseconds).
        int heardAt = 0;
        int askedAt = 0;
    };
    /// Candidates and refused rooms by UDP address and port (KeyOf), under m_roomListLock.
    std::map<std::uint64_t, tRoomCandidate> m_candidates;
    std::map<std::uint64_t, int> m_refusedRooms;
    /// The confirmation requests a server has yet to answer, under m_roomListLock.
    std::vector<std::pair<CNetworkId, std::uint32_t>> m_confirmsToAnswer;
    /// The address of the room being joined.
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
    /// The server of the last announcement that listed more members than this device takes
    /// (set by the receiver thread); -1 when none.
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

    std::unique_ptr<CHostNameCache> m_hostNames;
};
