#pragma once

#include "Netlink/CMatching.h"
#include "Netlink/CNetMutex.h"

#include "Orbnet/OrbnetProfileFile.h"
#include "Orbnet/OrbnetSettings.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLobbyParameterAndQuery;
class CMatchingTavlinkFriendObserver;
class CMatchingTavlinkLobbyObserver;
class CMatchingTavlinkMessageObserver;
class CSignInTavlinkObserver;
class OrbnetLeaderboard;
class OrbnetLogin;
class OrbnetMessage;
class OrbnetMPLobby;
class OrbnetSereverConfig;
class OrbnetUserFriend;
struct tMemberInfo;

/// Internal events of the online lobby provider; 4 is consumed by the provider, 9 and 10 are
/// turned into matching events, 11 to 13 are for the multiplayer state machine.
enum _EVENTS_TAVLINK_INTERNAL
{
    TAVLINK_INTERNAL_ROOM_CREATED = 4,
    TAVLINK_INTERNAL_JOIN_FAILED = 9,
    TAVLINK_INTERNAL_ROOM_FULL = 10,
    TAVLINK_INTERNAL_GAME_LAUNCH = 11,
    TAVLINK_INTERNAL_LOBBY_LOST = 12,
    TAVLINK_INTERNAL_BECAME_MASTER = 13,
};

/// One friend of the in-game list the menus keep.
struct HVFriendInfo
{
    std::string number;
    std::string name;
    bool online = false;
    /// An invitation has been sent to this friend.
    bool sent = false;
};

/// The online lobby provider: rooms are rooms of the socket lobby, their attributes its
/// game-parameter blob; once the lobby names a game server the devices play over a connection
/// to that server (member 1). Also carries the login profile and the friend list. Game thread.
class CMatchingTavlink : public CMatching
{
public:
    /// The game-parameter blob: the room attributes in their buffer form.
    static constexpr int GAME_PARAMETER_BYTES = 128;
    /// The longest player parameter, in bytes.
    static constexpr std::size_t MAX_PLAYER_PARAM_BYTES = 128;
    /// The game server's member id.
    static constexpr int GAME_SERVER_MEMBER_ID = 1;
    /// Pending lobby requests (m_request).
    static constexpr int REQUEST_NONE = 0;
    static constexpr int REQUEST_CREATE = 3;
    static constexpr int REQUEST_LEAVE = 5;
    static constexpr int REQUEST_SEARCH = 7;
    static constexpr int REQUEST_JOIN = 9;
    /// Kinds of the game server's per-connection messages (frame type 4).
    static constexpr std::uint8_t SERVER_MEMBER_JOIN_LIST = 3;
    static constexpr std::uint8_t SERVER_CHANGE = 4;
    static constexpr std::uint8_t SERVER_ROOM_STATE = 5;
    /// Bytes of one entry of a member join list and of a room-state block.
    static constexpr int MEMBER_JOIN_ENTRY_BYTES = 32;
    static constexpr int ROOM_STATE_BYTES = 12;
    /// The room-by-name poll of a Game Center guest, in milliseconds.
    static constexpr std::int64_t GC_POLL_MS = 1000;
    /// The fixed game invitation of SendHVFriendsGameInvite.
    static constexpr char INVITE_TITLE[] = "title";
    static constexpr char INVITE_TEXT[] = "Lets play Thornreach 2 !";
    /// The login profile's user name and password fields (15 characters and a zero).
    static constexpr std::size_t PROFILE_TEXT_BYTES = ORBNET_PROFILE_TEXT_BYTES;

    /// One member's replicated user name.
    struct MemberInfoNetStruct : NetStruct
    {
        MemberInfoNetStruct();
        NetStructString<16u> name;
    };

    /// What Game Center chose, filled before the Game Center path starts.
    struct GameCenterInfo
    {
        bool isHost = false;
        std::string userUid;
        std::string hostUid;
        int playerCount = 0;
        std::vector<std::string> playerIds;
    };

    /// gameCenter selects the Game Center path. Loads the profile.
    explicit CMatchingTavlink(bool gameCenter);
    ~CMatchingTavlink() override;

    /// Settings of the online client every provider and client object is made with; set before
    /// the first provider is made (an empty configuration host keeps the client offline).
    static void SetOrbnetSettings(const OrbnetSettings& settings) { s_orbnetSettings = settings; }
    [[nodiscard]] static const OrbnetSettings& GetOrbnetSettings() { return s_orbnetSettings; }

    // ---- Lifecycle ----

    /// Asks for the server configuration; its result (1 present, 0 asked, -1 no game id or
    /// version). 0 when already initialised.
    int Initialize(int maxMembers) override;
    int Terminate() override;
    /// Once a frame: sign-in, service components, lobby client, rooms; -1 when not signed in
    /// while a request is pending, else 0.
    int Update() override;

    // ---- Rooms ----

    int CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes) override;
    int JoinRoomInternal(std::uint64_t roomId) override;
    int SearchRoomInternal(CRoomSearchFilter& filter, bool flag, unsigned char count) override;
    void PingRooms() override;
    int LeaveRoom() override;
    /// 1 (nothing sent) unless master, in a room and the member is listed.
    int KickMember(int memberId) override;
    int OpenRoom(bool) override { return 0; }
    int CloseRoom() override { return 0; }
    int ShowRoom() override { return 0; }
    int HideRoom() override { return 0; }
    [[nodiscard]] bool IsRoomClosed() override { return false; }
    [[nodiscard]] bool IsRoomHidden() override { return m_roomHidden; }
    [[nodiscard]] std::vector<tRoomInfo> GetRoomList() override;
    [[nodiscard]] CRoomAttributes& GetRoomAttributes() override;
    [[nodiscard]] CRoomAttributes GetSearchRoomAttributes(std::uint64_t roomId) override;
    /// The lobby room id; -1 (all bits) when not signed in.
    [[nodiscard]] std::uint64_t GetRoomId() override;

    // ---- Members ----

    [[nodiscard]] int GetMemberCount() const override;
    [[nodiscard]] bool IsInRoom() override;
    [[nodiscard]] bool IsInRoom(int memberId) override;
    [[nodiscard]] int GetMemberId() override;
    void SetMemberId(int memberId) override { m_memberId = memberId; }
    [[nodiscard]] int GenerateNewMemberId() override { return -1; }
    [[nodiscard]] int GetServerMemberId() override;
    /// 1 << ((id - 1) >> 4); 0 for ids below 1 and beyond the 32 slots.
    [[nodiscard]] std::uint32_t GetMemberMask(int memberId) override;
    [[nodiscard]] std::string GetMemberName(int memberId) override;
    [[nodiscard]] tTRANSPORT_TYPE GetTransportType(tPROTOCOL_TYPE protocol) override;

    // ---- Packet slot ----

    bool WritePacketData(int member, int packet, NetBitStream& stream) override;
    void ReadPacketData(int member, int packet, NetBitStream& stream) override;
    void ProcessAcknowledgedPacket(int member, int packet) override;
    void ProcessLostPacket(int member, int packet) override;

    // ---- Friends and invitations ----

    /// Empty until a friend list arrived; else every friend in service order, without those in
    /// state 3 when onlineOnly.
    [[nodiscard]] std::vector<std::string> GetFriendsList(bool onlineOnly) override;
    /// A game invitation to every friend; raises MATCHING_INTERNAL_INVITATION_SENT. Nothing
    /// before the friend list arrived.
    void SendInvitation(const char* title, const char* text, bool flag) override;
    void ReceiveInvitation() override {}
    [[nodiscard]] std::uint64_t GetInvitationRoomId() override { return 0; }

    // ---- Lobby operations of the menus and the state machine ----

    /// This device owns the lobby room.
    [[nodiscard]] bool IsHost();
    /// Launches the lobby room's game once; internal event 11.
    void StartGame();
    /// Sends the room attributes as the game parameter; master only.
    void SendGameParameters();
    /// Stores (and with send, sends) the player parameter; over 128 bytes is ignored.
    void SetPlayerParam(const std::string& text, bool send);
    [[nodiscard]] const std::string& GetPlayerParam() const { return m_playerParam; }
    /// The listed lobby member with that id, or the shared invalid member (id -1).
    [[nodiscard]] tMemberInfo& GetMemberByMemberId(int memberId);
    [[nodiscard]] std::vector<int> GetTavlinkMemberIdList();
    /// The own position in the lobby member list; -1 when signed out, on the Game Center path
    /// or not listed.
    [[nodiscard]] int GetTavlinkMemberId();
    /// Writes the game's member ids into the lobby member list by user name.
    void SyncMemberId();
    void SetGCState(int state);
    /// The game server the lobby named for this room's game, as "a.b.c.d:port"; empty until
    /// the lobby names one. Main thread.
    [[nodiscard]] const std::string& GetGameServerAddress() const { return m_gameServerAddress; }
    void SetGameServerAddress(std::string address) { m_gameServerAddress = std::move(address); }
    [[nodiscard]] int GetGCState() const { return m_gcState; }
    [[nodiscard]] int GetRequest() const { return m_request; }
    [[nodiscard]] int GetQGI() const;
    /// The filter of the last search, which the lobby's room list is tested against.
    [[nodiscard]] const CRoomSearchFilter& GetSearchFilter() const { return m_searchFilter; }
    [[nodiscard]] bool IsGameCenter() const { return m_gameCenter; }
    /// The sign-in provider is signed in.
    [[nodiscard]] static bool IsSignedIn();
    /// The user name this device signed in with; empty when none.
    [[nodiscard]] static std::string GetSignInUserName();
    /// The provider made by CMatching::Get when it is this one; null otherwise.
    [[nodiscard]] static CMatchingTavlink* GetIfTavlink();

    // ---- Login profile ----
    // The provider keeps the user name and whether the password is kept, never the password:
    // that is read from the login file for the request that needs it and wiped after it.

    /// 15 characters at most; longer texts are ignored.
    void SetTavlinkUserName(const char* text);
    [[nodiscard]] const char* GetTavlinkUserName() const { return m_userName; }
    /// Writes the login file "profile.sav" (OrbnetWriteProfile): the user name, and password
    /// (null: none) only when m_savePassword; the password is not kept. 1, or 0 (logged) when
    /// it cannot be written.
    int SaveTavlinkProfile(const char* password);
    /// Reads "profile.sav" (OrbnetReadProfile) for the user name and m_savePassword; 1, or 0
    /// with both cleared (missing, readable by others or damaged; the refusal logged).
    int LoadTavlinkProfile();
    /// Reads "profile.sav" into login, the caller's record, which wipes itself; false with it
    /// cleared as for LoadTavlinkProfile.
    [[nodiscard]] bool ReadTavlinkLogin(OrbnetProfile& login) const;
    /// Starts the sign-in with the login file's user name and password when the file keeps the
    /// password; the sign-in holds the password until its chain ends. The sign-in's result; 0
    /// when the file keeps none or there is no sign-in provider.
    int SignInWithKeptLogin();

    // ---- Friends of the service and of the menus ----

    [[nodiscard]] int GetHVFriendsCount() const;
    [[nodiscard]] int GetHVFriendState(int index) const;
    /// Null for an index outside the list; owned by the friends component.
    [[nodiscard]] const char* GetHVFriendsName(int index) const;
    [[nodiscard]] const char* GetHVFriendsNumber(int index) const;
    void SendHVFriendInvite(const char* name);
    /// The fixed game invitation; marks the first in-game entry of that name as sent.
    void SendHVFriendsGameInvite(const char* name);
    void AddFriendInGameList(const HVFriendInfo& entry) { m_friendList.push_back(entry); }
    [[nodiscard]] std::vector<HVFriendInfo> GetHVFriendsList() const { return m_friendList; }
    [[nodiscard]] bool HVFriendsListLoaded() const { return m_friendListLoaded; }
    void HVFriendsListLoaded(bool loaded) { m_friendListLoaded = loaded; }
    /// -1 for no name, 0 for the own login name, 1 for an in-game friend, else 2.
    [[nodiscard]] int IsMyFriend(const char* name) const;

    // ---- Client objects, made on first use ----

    [[nodiscard]] static OrbnetLogin* GetOrbnetLogin();
    [[nodiscard]] static CSignInTavlinkObserver* GetOrbnetLoginObserver();
    /// Needs the lobby address the login observer received.
    [[nodiscard]] static OrbnetMPLobby* GetOrbnetMPLobby();
    [[nodiscard]] static CMatchingTavlinkLobbyObserver* GetOrbnetMPLobbyObserver();
    /// The lobby client when it has been made; never makes it.
    [[nodiscard]] static OrbnetMPLobby* GetOrbnetMPLobbyIfExists() { return s_OrbnetMPLobby.get(); }
    /// The friends component; null before Update made it.
    [[nodiscard]] OrbnetUserFriend* GetFriends() const { return m_friends.get(); }
    /// The friend observer has seen a friend list.
    [[nodiscard]] bool FriendListArrived() const;

    /// Frame-type 4 from a member; only the game server's are obeyed. Receiver thread.
    static void sPacketReceiverCallback(int memberId, char* data, int length);
    void PacketReceiverCallback(int memberId, const char* data, int length);

    /// The game-server connection has been started; read by the receiver thread too.
    static std::atomic<bool> s_IsGameStarting;
    static GameCenterInfo s_GameCenterInfo;
    static std::string m_GameVersion;
    static CEventQueue<_EVENTS_TAVLINK_INTERNAL, 100u> s_eventQueueTavlinkInternal;

    bool m_savePassword = false;
    CRoomAttributes m_gcRoomAttributes;

private:
    int UpdateRoom();
    int ProcessTavlinkEvents();
    void UpdateComponents();
    void UpdateGameCenter();
    /// The room attributes as the 128-byte blob, stored as game parameter 0.
    void PackGameParameters(const CRoomAttributes& attributes, char (&blob)[GAME_PARAMETER_BYTES]);
    static void ReleaseClients();

    std::atomic<int> m_memberId{-1};
    std::atomic<int> m_serverMemberId{GAME_SERVER_MEMBER_ID};
    CRoomAttributes m_roomAttributes;
    MemberInfoNetStruct m_memberInfo[MAX_MEMBER_SLOTS];
    std::unique_ptr<OrbnetUserFriend> m_friends;
    std::unique_ptr<CMatchingTavlinkFriendObserver> m_friendObserver;
    std::unique_ptr<OrbnetMessage> m_message;
    std::unique_ptr<CMatchingTavlinkMessageObserver> m_messageObserver;
    std::unique_ptr<OrbnetSereverConfig> m_serverConfig;
    std::unique_ptr<OrbnetLeaderboard> m_leaderboard;
    std::map<std::uint64_t, CRoomAttributes> m_rooms;
    CRoomSearchFilter m_searchFilter;
    CNetMutex m_joinMutex;
    bool m_gameCenter = false;
    bool m_friendsRequested = false;
    bool m_componentsCreated = false;
    std::string m_playerParam;
    std::string m_gameServerAddress;
    std::unique_ptr<CLobbyParameterAndQuery> m_lobbyQuery;
    int m_roomId = -1;
    int m_request = REQUEST_NONE;
    int m_gcState = 0;
    std::int64_t m_lastGcPollMs = 0;

    std::vector<HVFriendInfo> m_friendList;
    bool m_friendListLoaded = false;
    char m_userName[PROFILE_TEXT_BYTES] = {};

    static OrbnetSettings s_orbnetSettings;
    static std::unique_ptr<OrbnetLogin> s_OrbnetLogin;
    static std::unique_ptr<CSignInTavlinkObserver> s_OrbnetLoginObserver;
    static std::unique_ptr<OrbnetMPLobby> s_OrbnetMPLobby;
    static std::unique_ptr<CMatchingTavlinkLobbyObserver> s_OrbnetMPLobbyObserver;
};
