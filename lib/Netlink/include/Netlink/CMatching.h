#pragma once

#include "Netlink/CEventQueue.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CRoomAttributes.h"
#include "Netlink/CRoomSearchFilter.h"
#include "Netlink/NetStructArray.h"
#include "Netlink/allocHooks.h"

#include <cstdint>
#include <string>
#include <vector>

class NetBitStream;

/// One room of a room list.
struct tRoomInfo
{
    std::uint64_t roomId = 0;
    /// The server's host name.
    std::string name;
    int memberCount = 0;
    CRoomAttributes attributes;
    /// From the search request to the room's first answer, in milliseconds.
    int latency = 0;
};

/// The base of the matching providers, which put devices into a room of up to 32 member slots
/// with one server member: the provider singleton, the event queues the game polls, the
/// replicated member list in packet slot 0 and the room mask. The singleton installs itself as
/// the member directory of the lower layers while it exists. Game thread unless stated.
class CMatching : public CMemberDirectory, public CNetAllocated
{
public:
    /// The providers Get can create.
    enum MATCHING_PROVIDERS : int
    {
        MATCHING_PROVIDER_LOCAL = 1,
        MATCHING_PROVIDER_BLUETOOTH = 2,
        MATCHING_PROVIDER_TAVLINK = 3,
        MATCHING_PROVIDER_GAMECENTER = 4,
    };

    /// Events the game polls in m_eventQueue; member events carry the member id.
    enum EVENTS : int
    {
        MATCHING_EVENT_INITIALIZED = 0x400001,
        MATCHING_EVENT_TERMINATED = 0x400002,
        MATCHING_EVENT_ROOM_LIST_CHANGED = 0x400003,
        MATCHING_EVENT_NO_ROOM_FOUND = 0x400004,
        MATCHING_EVENT_LOCAL_PLAYER_ADDED = 0x400008,
        MATCHING_EVENT_ROOM_LEFT = 0x400009,
        MATCHING_EVENT_KICKED = 0x40000a,
        MATCHING_EVENT_MEMBER_JOINED = 0x40000c,
        MATCHING_EVENT_MEMBER_LEFT = 0x40000d,
        MATCHING_EVENT_MEMBER_KICKED = 0x40000e,
        MATCHING_EVENT_ROOM_ATTRIBUTES_CHANGED = 0x40000f,
        MATCHING_EVENT_JOIN_FAILED = 0x400010,
        MATCHING_EVENT_ROOM_FULL = 0x400011,
        MATCHING_EVENT_SERVER_CHANGED = 0x400012,
        MATCHING_EVENT_INVITATION_SENT = 0x400013,
        MATCHING_EVENT_INVITATION_FAILED = 0x400014,
    };

    /// Events providers raise (any thread) and ProcessEvents turns into game events.
    enum EVENTS_INTERNAL : int
    {
        MATCHING_INTERNAL_INITIALIZED = 0x800001,
        MATCHING_INTERNAL_ROOM_ENTERED = 0x800003,
        MATCHING_INTERNAL_ROOM_LEFT = 0x800004,
        MATCHING_INTERNAL_MEMBER_ADDED = 0x800006,
        MATCHING_INTERNAL_MEMBER_REMOVED = 0x800007,
        MATCHING_INTERNAL_ROOM_STATE_CHANGED = 0x80000a,
        MATCHING_INTERNAL_SERVER_CHANGED = 0x80000b,
        MATCHING_INTERNAL_JOIN_FAILED = 0x80000c,
        MATCHING_INTERNAL_ROOM_FULL = 0x80000d,
        MATCHING_INTERNAL_ROOM_LIST_CHANGED = 0x80000e,
        MATCHING_INTERNAL_NO_ROOM_FOUND = 0x80000f,
        MATCHING_INTERNAL_PING_ROOMS = 0x800010,
        MATCHING_INTERNAL_INVITATION_SENT = 0x800014,
        MATCHING_INTERNAL_INVITATION_SEND_FAILED = 0x800015,
        MATCHING_INTERNAL_INVITATION_RECEIVE_FAILED = 0x800017,
    };

    /// Integer attribute 0 of every room this game creates; searches only find such rooms.
    static constexpr int GAME_MAGIC = static_cast<int>(0xB000BEE5u);
    static constexpr int MAX_MEMBER_SLOTS = 32;
    /// The bytes a member attribute holds.
    static constexpr std::uint32_t MEMBER_ATTRIBUTE_BYTES = 64;

    /// One entry of the replicated member list; the entry of a member is its slot.
    struct MemberInfoNetStruct : NetStruct
    {
        MemberInfoNetStruct();
        /// Frees the entry: no member, team 0, no attribute.
        void Reset();

        NetStructInt<32u> memberId{-1};
        NetStructUInt<8u> teamId;
        NetStructByteArray<MEMBER_ATTRIBUTE_BYTES> attribute;
        /// The memberId seen by the previous member-list upkeep; not replicated.
        int lastMemberId = -1;
    };

    ~CMatching() override;
    CMatching(const CMatching&) = delete;
    CMatching& operator=(const CMatching&) = delete;

    // ---- Singleton ----

    /// Chooses the provider the next Get creates.
    static void SetMatchingProvider(MATCHING_PROVIDERS provider) { s_matchingProvider = provider; }
    /// The provider, created first when none exists; null (logged) when the chosen provider
    /// does not exist. Owned by the singleton.
    static CMatching* Get();
    /// The provider when one exists, else null; never creates one.
    [[nodiscard]] static CMatching* GetIfExists() { return s_Matching; }
    /// Terminates and deletes the provider and the sign-in provider; nothing when none.
    static void Destroy();

    // ---- Provider operations ----

    /// Prepares (see below) and starts; 0, or -1 when the provider is not initialised.
    virtual int JoinRoomInternal(std::uint64_t roomId) = 0;
    virtual int CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes) = 0;
    virtual int SearchRoomInternal(CRoomSearchFilter& filter, bool flag, unsigned char count) = 0;
    /// The matching packet slot: room attributes and member list for the member.
    virtual bool WritePacketData(int member, int packet, NetBitStream& stream);
    virtual void ReadPacketData(int member, int packet, NetBitStream& stream);
    virtual void ProcessAcknowledgedPacket(int member, int packet);
    virtual void ProcessLostPacket(int member, int packet);
    /// Keeps the member list in step with the connections and raises member events.
    virtual void UpdateMemberIdList();

    /// Starts the provider; 0. Already initialised: raises MATCHING_EVENT_INITIALIZED only.
    virtual int Initialize(int maxMembers);
    /// Leaves the room and stops every layer the provider started; 0.
    virtual int Terminate();
    /// Once a frame: events, then the layers below; 0.
    virtual int Update();

    virtual void PingRooms() = 0;
    virtual int LeaveRoom() = 0;
    virtual int KickMember(int memberId) = 0;
    virtual int OpenRoom(bool visible) = 0;
    virtual int CloseRoom() = 0;
    virtual int ShowRoom() = 0;
    virtual int HideRoom() = 0;
    [[nodiscard]] virtual bool IsRoomClosed() = 0;
    [[nodiscard]] virtual bool IsRoomHidden() = 0;
    [[nodiscard]] virtual int GetMemberCount() const = 0;
    virtual void SetTeamId(int memberId, unsigned char team);
    [[nodiscard]] virtual unsigned char GetTeamId(int memberId);
    /// Copies size bytes (at most 64; more is refused and logged) as the member's attribute.
    virtual void SetRoomMemberAttibute(int memberId, const void* data, int size);
    /// The ids of the member list's used entries in slot order.
    [[nodiscard]] virtual std::vector<int> GetMemberIdList();
    [[nodiscard]] virtual std::vector<std::string> GetFriendsList(bool) = 0;
    [[nodiscard]] virtual std::vector<tRoomInfo> GetRoomList() = 0;
    virtual void SendInvitation(const char*, const char*, bool) = 0;
    virtual void ReceiveInvitation() = 0;
    [[nodiscard]] virtual int ReceiveGameBootInvitation() { return 0; }
    [[nodiscard]] virtual std::uint64_t GetInvitationRoomId() = 0;
    /// The attributes of the current room; owned by the provider.
    [[nodiscard]] virtual CRoomAttributes& GetRoomAttributes() = 0;
    /// A copy of a listed room's attributes; an empty set when it is not listed.
    [[nodiscard]] virtual CRoomAttributes GetSearchRoomAttributes(std::uint64_t roomId) = 0;
    [[nodiscard]] virtual std::uint64_t GetRoomId() { return 0; }
    [[nodiscard]] virtual int LimitRoomSlots(unsigned int) { return 0; }

    // ---- Member directory ----

    [[nodiscard]] bool IsServer() override;
    [[nodiscard]] int GetMemberIndex(int memberId) override;
    /// Recomputed only after an Update since the last call.
    [[nodiscard]] std::uint32_t GetRoomMask() override;

    /// Every bit of the room mask is set in mask.
    [[nodiscard]] bool TestRoomMask(std::uint32_t mask);

    // ---- Room operations with their common preparation ----

    /// Adds "attribute 0 is this game's" to the filter and searches.
    void SearchRoom(CRoomSearchFilter filter, bool flag, unsigned char count);
    void JoinRoom(std::uint64_t roomId);
    /// Marks the attributes as this game's and creates the room as its server.
    void CreateJoinRoom(bool visible, CRoomAttributes attributes);

    static bool sWritePacketData(int member, int packet, NetBitStream& stream);
    static void sReadPacketData(int member, int packet, NetBitStream& stream);
    static void sProcessAcknowledgedPacket(int member, int packet);
    static void sProcessLostPacket(int member, int packet);

    /// Events the game polls; lifetime 100 frames.
    static CEventQueue<EVENTS, 100u> m_eventQueue;
    /// Events providers raise for ProcessEvents; lifetime 100 frames.
    static CEventQueue<EVENTS_INTERNAL, 100u> m_eventQueueInternal;

    int m_maxMembers = 0;
    bool m_initialized = false;
    bool m_roomHidden = false;
    bool m_roomMaskDirty = true;
    NetStructArray<MemberInfoNetStruct, 32u> m_memberList;

protected:
    /// Installs the provider as the member directory.
    CMatching();
    /// Turns internal events into game events and drives the layers' own queues.
    void ProcessEvents();
    /// Frees every member-list entry and sets its replication.
    void ResetMemberList(bool replicate);

private:
    void ProcessMemberEvents();

    static inline MATCHING_PROVIDERS s_matchingProvider = MATCHING_PROVIDER_LOCAL;
    static inline CMatching* s_Matching = nullptr;
    std::uint32_t m_maskCache = 0;
};
