// The online lobby provider: its client objects, its life and its frame, and the lobby rooms.
// The lobby observer holds the lobby's view of the world; this file turns it into the matching
// base's rooms and events. Lobby requests are fire-and-forget: m_request remembers which one is
// pending until the observer's lobby state shows it completed.
#include "Netlink/CMatchingTavlink.h"

#include "CMatchingTavlinkObservers.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignInTavlink.h"

#include "Orbnet/CLobbyParameterAndQuery.h"
#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetLeaderboard.h"
#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMPLobby.h"
#include "Orbnet/OrbnetMessage.h"
#include "Orbnet/OrbnetSereverConfig.h"
#include "Orbnet/OrbnetUserFriend.h"

#include <cstdlib>
#include <cstring>

std::atomic<bool> CMatchingTavlink::s_IsGameStarting{false};
CMatchingTavlink::GameCenterInfo CMatchingTavlink::s_GameCenterInfo;
std::string CMatchingTavlink::m_GameVersion;
CEventQueue<_EVENTS_TAVLINK_INTERNAL, 100u> CMatchingTavlink::s_eventQueueTavlinkInternal;
OrbnetSettings CMatchingTavlink::s_orbnetSettings;
std::unique_ptr<OrbnetLogin> CMatchingTavlink::s_OrbnetLogin;
std::unique_ptr<CSignInTavlinkObserver> CMatchingTavlink::s_OrbnetLoginObserver;
std::unique_ptr<OrbnetMPLobby> CMatchingTavlink::s_OrbnetMPLobby;
std::unique_ptr<CMatchingTavlinkLobbyObserver> CMatchingTavlink::s_OrbnetMPLobbyObserver;

namespace
{
/// The lobby's create flag, the member status of a room's owner and the room-list page size.
constexpr std::uint8_t CREATE_VISIBLE = 1;
constexpr std::uint8_t STATUS_IN_ROOM = 3;
constexpr std::uint8_t ROOM_LIST_PAGE = 15;
/// The lobby's provider type of a join request.
constexpr std::uint8_t JOIN_PROVIDER = 3;
constexpr unsigned ALL_ATTRIBUTE_CATEGORIES = 15;
}  // namespace

CMatchingTavlink::MemberInfoNetStruct::MemberInfoNetStruct()
{
    DeclareMember(&name);
}

CMatchingTavlink::CMatchingTavlink(bool gameCenter)
    : m_friendObserver(std::make_unique<CMatchingTavlinkFriendObserver>()),
      m_messageObserver(std::make_unique<CMatchingTavlinkMessageObserver>()),
      m_gameCenter(gameCenter)
{
    // Which records a device writes is decided per packet (its own, or all on the server).
    for (MemberInfoNetStruct& info : m_memberInfo)
    {
        info.SetEnabled(true);
    }
    static_cast<void>(LoadTavlinkProfile());
}

CMatchingTavlink::~CMatchingTavlink()
{
    m_friends.reset();
    m_message.reset();
    m_leaderboard.reset();
    m_serverConfig.reset();
    ReleaseClients();
    s_IsGameStarting = false;
}

void CMatchingTavlink::ReleaseClients()
{
    s_OrbnetMPLobby.reset();
    s_OrbnetMPLobbyObserver.reset();
    s_OrbnetLogin.reset();
    s_OrbnetLoginObserver.reset();
}

CMatchingTavlink* CMatchingTavlink::GetIfTavlink()
{
    return dynamic_cast<CMatchingTavlink*>(GetIfExists());
}

bool CMatchingTavlink::IsSignedIn()
{
    return CSignIn::s_SignIn != nullptr && CSignIn::s_SignIn->m_signedIn;
}

std::string CMatchingTavlink::GetSignInUserName()
{
    const CSignIn* signIn = CSignIn::s_SignIn;
    return signIn != nullptr && signIn->m_credentials.m_userName != nullptr
               ? signIn->m_credentials.m_userName
               : std::string();
}

// ---- Client objects ----

CSignInTavlinkObserver* CMatchingTavlink::GetOrbnetLoginObserver()
{
    if (s_OrbnetLoginObserver == nullptr)
    {
        s_OrbnetLoginObserver = std::make_unique<CSignInTavlinkObserver>();
    }
    return s_OrbnetLoginObserver.get();
}

OrbnetLogin* CMatchingTavlink::GetOrbnetLogin()
{
    if (s_OrbnetLogin == nullptr)
    {
        s_OrbnetLogin = std::make_unique<OrbnetLogin>(s_orbnetSettings);
        s_OrbnetLogin->RegisterObserver(GetOrbnetLoginObserver());
    }
    return s_OrbnetLogin.get();
}

CMatchingTavlinkLobbyObserver* CMatchingTavlink::GetOrbnetMPLobbyObserver()
{
    if (s_OrbnetMPLobbyObserver == nullptr)
    {
        s_OrbnetMPLobbyObserver = std::make_unique<CMatchingTavlinkLobbyObserver>();
    }
    return s_OrbnetMPLobbyObserver.get();
}

OrbnetMPLobby* CMatchingTavlink::GetOrbnetMPLobby()
{
    if (s_OrbnetMPLobby == nullptr)
    {
        const std::string address = "socket://" + GetOrbnetLoginObserver()->m_lobbyAddress;
        s_OrbnetMPLobby = std::make_unique<OrbnetMPLobby>(GetOrbnetMPLobbyObserver(),
                                                          address.c_str(), s_orbnetSettings);
    }
    return s_OrbnetMPLobby.get();
}

int CMatchingTavlink::GetQGI() const
{
    return m_serverConfig != nullptr ? m_serverConfig->GetQGI() : 0;
}

bool CMatchingTavlink::FriendListArrived() const
{
    return m_friendObserver->m_loaded;
}

// ---- Lifecycle ----

int CMatchingTavlink::Initialize(int maxMembers)
{
    const bool already = m_initialized;
    static_cast<void>(CMatching::Initialize(maxMembers));
    if (already)
    {
        return 0;
    }
    m_serverConfig = std::make_unique<OrbnetSereverConfig>(m_GameVersion.c_str(), s_orbnetSettings);
    m_serverConfig->RegisterObserver(GetOrbnetLoginObserver());
    m_lobbyQuery = std::make_unique<CLobbyParameterAndQuery>(s_orbnetSettings);
    int result = 0;
    static_cast<void>(m_serverConfig->SendGetServerConfig(result));
    if (result == 1)
    {
        GetOrbnetLoginObserver()->m_configReceived = true;
        SetGCState(1);
    }
    else if (result == -1)
    {
        CNetLog::Error("online lobby: oconf.bar not found or without a game id");
    }
    // The broadcast frame types of the local provider carry nothing this provider reads, so
    // they stay unregistered and are dropped.
    CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_RELIABLE,
                                           &sPacketReceiverCallback);
    m_serverMemberId = GAME_SERVER_MEMBER_ID;
    return result;
}

int CMatchingTavlink::Terminate()
{
    if (IsInRoom())
    {
        static_cast<void>(LeaveRoom());
    }
    m_eventQueue.Clear();
    m_eventQueueInternal.Clear();
    s_eventQueueTavlinkInternal.Clear();
    if (IsSignedIn())
    {
        if (s_OrbnetMPLobby != nullptr)
        {
            s_OrbnetMPLobby->mpDisconnect();
        }
        GetOrbnetMPLobbyObserver()->Terminate();
    }
    GetOrbnetLoginObserver()->Terminate();
    CConnectionManager::UnregisterPacketType(PACKET_TYPE_MATCHING);
    static_cast<void>(CMatching::Terminate());
    m_initialized = false;
    m_gameCenter = false;
    s_IsGameStarting = false;
    return 0;
}

int CMatchingTavlink::Update()
{
    static_cast<void>(CMatching::Update());
    if (OrbnetSereverConfig::IsLoadConfig() && !m_componentsCreated)
    {
        m_message = std::make_unique<OrbnetMessage>(s_orbnetSettings);
        m_message->RegisterObserver(m_messageObserver.get());
        m_friends = std::make_unique<OrbnetUserFriend>(s_orbnetSettings);
        m_friends->RegisterObserver(m_friendObserver.get());
        m_leaderboard = std::make_unique<OrbnetLeaderboard>(s_orbnetSettings);
        m_leaderboard->RegisterObserver(m_messageObserver.get());
        m_componentsCreated = true;
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_INITIALIZED, nullptr, 0);
    }
    if (CSignIn* signIn = CSignIn::s_SignIn; signIn != nullptr && !m_initialized)
    {
        // The base runs the sign-in provider only once initialised; the chain runs before.
        signIn->Update();
    }
    UpdateComponents();
    if (!m_initialized)
    {
        return 0;
    }
    CConnectionManager* connections = GetConnectionMgr();
    if (connections != nullptr &&
        connections->m_events.ConsumeEvent(CConnectionManager::CONNECTION_EVENT_CONNECTED))
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_ENTERED, nullptr, 0);
        const int slot = GetMemberIndex(m_memberId);
        if (!m_gameCenter && slot >= 0)
        {
            if (!m_memberInfo[slot].name.SetValue(GetSignInUserName()))
            {
                CNetLog::Warning("online lobby: the user name is too long to replicate");
            }
        }
    }
    UpdateGameCenter();
    return UpdateRoom() | ProcessTavlinkEvents();
}

void CMatchingTavlink::UpdateComponents()
{
    if (!IsSignedIn())
    {
        if (m_serverConfig != nullptr)
        {
            m_serverConfig->Update();
        }
        return;
    }
    if (!m_gameCenter && m_componentsCreated)
    {
        const char* uid = GetOrbnetLogin()->GetUID();
        m_message->SetUID(uid);
        m_leaderboard->SetUID(uid);
        if (!m_friendsRequested)
        {
            m_friendsRequested = true;
            m_friends->SetUID(uid);
            static_cast<void>(m_friends->sendGetUserFriends(0, 0));
        }
    }
    if (m_componentsCreated)
    {
        m_message->Update();
        m_friends->Update();
        m_leaderboard->Update();
    }
    GetOrbnetMPLobby()->Update();
}

int CMatchingTavlink::UpdateRoom()
{
    if (!IsSignedIn())
    {
        return -1;
    }
    CMatchingTavlinkLobbyObserver* lobby = GetOrbnetMPLobbyObserver();
    if (lobby->m_roomId >= 0 &&
        s_eventQueueTavlinkInternal.ConsumeEvent(TAVLINK_INTERNAL_ROOM_CREATED))
    {
        m_roomId = lobby->m_roomId;
        GetOrbnetMPLobby()->mpSendSetPlayerStatus(STATUS_IN_ROOM);
        m_rooms[static_cast<std::uint64_t>(static_cast<std::int64_t>(m_roomId))] = m_roomAttributes;
    }
    switch (m_request)
    {
        case REQUEST_SEARCH:
            if (lobby->m_lobbyState == CMatchingTavlinkLobbyObserver::STATE_ROOM_LIST)
            {
                static_cast<void>(GetRoomList());
                m_request = REQUEST_NONE;
                m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_LIST_CHANGED, nullptr, 0);
            }
            return 0;
        case REQUEST_JOIN:
        case REQUEST_CREATE:
        {
            const int done = m_request == REQUEST_JOIN
                                 ? CMatchingTavlinkLobbyObserver::STATE_ROOM_JOINED
                                 : CMatchingTavlinkLobbyObserver::STATE_ROOM_CREATED;
            if (lobby->m_lobbyState == done)
            {
                m_request = REQUEST_NONE;
                m_eventQueue.AddEvent(MATCHING_EVENT_LOCAL_PLAYER_ADDED, nullptr, 0);
            }
            return 0;
        }
        case REQUEST_NONE:
            return 0;
        default:
            return -1;
    }
}

int CMatchingTavlink::ProcessTavlinkEvents()
{
    if (s_eventQueueTavlinkInternal.ConsumeEvent(TAVLINK_INTERNAL_JOIN_FAILED))
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_JOIN_FAILED, nullptr, 0);
    }
    if (s_eventQueueTavlinkInternal.ConsumeEvent(TAVLINK_INTERNAL_ROOM_FULL))
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_FULL, nullptr, 0);
    }
    return 0;
}

// ---- Game Center path ----

void CMatchingTavlink::UpdateGameCenter()
{
    if (!m_gameCenter)
    {
        return;
    }
    if (!s_GameCenterInfo.isHost && m_gcState == 4)
    {
        // The library's time is 32-bit and may be negative: only its 32-bit differences count.
        const std::int64_t now = GetOnline()->GetAbsoluteTime();
        if (static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(m_lastGcPollMs) >=
            static_cast<std::uint32_t>(GC_POLL_MS))
        {
            m_lastGcPollMs = now;
            GetOrbnetMPLobby()->mpSendGetLobbyForName(s_GameCenterInfo.hostUid.c_str());
        }
    }
    if (s_GameCenterInfo.isHost && m_gcState == 6 &&
        GetMemberCount() == s_GameCenterInfo.playerCount)
    {
        SetGCState(7);
    }
}

void CMatchingTavlink::SetGCState(int state)
{
    if (!m_gameCenter || state == m_gcState)
    {
        return;
    }
    m_gcState = state;
    switch (state)
    {
        case 1:
            if (CSignInTavlink* signIn = CSignInTavlink::GetIfTavlink())
            {
                signIn->m_internalEvents.AddEvent(SIGNIN_TAVLINK_LOGIN_SENT, nullptr, 0);
            }
            break;
        case 2:
            SetGCState(s_GameCenterInfo.isHost ? 3 : 4);
            break;
        case 3:
            CreateJoinRoom(true, m_gcRoomAttributes);
            break;
        case 7:
            if (!s_IsGameStarting)
            {
                s_eventQueueTavlinkInternal.AddEvent(TAVLINK_INTERNAL_GAME_LAUNCH, nullptr, 0);
                GetOrbnetMPLobby()->mpSendLaunchLobbyGame();
            }
            break;
        default:
            break;
    }
}

// ---- Rooms ----

void CMatchingTavlink::PackGameParameters(const CRoomAttributes& attributes,
                                          char (&blob)[GAME_PARAMETER_BYTES])
{
    std::memset(blob, 0, sizeof(blob));
    if (attributes.Serialize(blob, GAME_PARAMETER_BYTES, ALL_ATTRIBUTE_CATEGORIES) < 0)
    {
        CNetLog::Error("online lobby: the room attributes do not fit %d bytes",
                       GAME_PARAMETER_BYTES);
    }
    // The lobby stores the parameter as text; the blob goes as it stands.
    const std::string text(blob, GAME_PARAMETER_BYTES);
    m_lobbyQuery->SetParameterValue(0, text.c_str());
}

int CMatchingTavlink::CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes)
{
    if (!IsSignedIn())
    {
        return -1;
    }
    m_roomAttributes = attributes;
    char blob[GAME_PARAMETER_BYTES];
    PackGameParameters(attributes, blob);
    const bool closed = IsRoomClosed();
    const int paramLength = static_cast<int>(m_playerParam.size());
    if (!m_gameCenter)
    {
        const std::string userName = GetOrbnetLogin()->GetUserName();
        GetOrbnetMPLobby()->mpSendCreateLobby(
            userName.c_str(), visible ? CREATE_VISIBLE : 0, closed ? 1 : 0, m_maxMembers, blob,
            GAME_PARAMETER_BYTES, m_playerParam.c_str(), paramLength, m_lobbyQuery.get());
    }
    else
    {
        GetOrbnetMPLobby()->mpSendCreateLobbyWithGameCenter(
            s_GameCenterInfo.hostUid.c_str(), 0, closed ? 1 : 0, s_GameCenterInfo.playerCount, blob,
            GAME_PARAMETER_BYTES, m_playerParam.c_str(), paramLength, m_lobbyQuery.get(),
            s_GameCenterInfo.playerIds);
    }
    m_request = REQUEST_CREATE;
    return 0;
}

int CMatchingTavlink::JoinRoomInternal(std::uint64_t roomId)
{
    if (m_maxMembers < GetMemberCount())
    {
        return -1;
    }
    CNetLock lock(m_joinMutex);
    const auto lobbyId = static_cast<std::int32_t>(roomId);
    GetOrbnetMPLobby()->mpSendJoinLobby(lobbyId, JOIN_PROVIDER, m_playerParam.c_str(),
                                        static_cast<int>(m_playerParam.size()));
    m_request = REQUEST_JOIN;
    m_roomId = lobbyId;
    return 0;
}

int CMatchingTavlink::SearchRoomInternal(CRoomSearchFilter& filter, bool, unsigned char count)
{
    m_searchFilter = filter;
    const int userNumber = std::atoi(GetOrbnetLogin()->GetUserNumber().c_str());
    GetOrbnetMPLobby()->mpSendGetLobbyListWithGameParam(userNumber, 0, ROOM_LIST_PAGE, nullptr,
                                                        count);
    m_request = REQUEST_SEARCH;
    return 0;
}

void CMatchingTavlink::PingRooms()
{
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_PING_ROOMS, nullptr, 0);
}

int CMatchingTavlink::LeaveRoom()
{
    GetOrbnetMPLobby()->mpSendLeaveLobby();
    m_request = REQUEST_LEAVE;
    return 0;
}

int CMatchingTavlink::KickMember(int memberId)
{
    OrbnetMPLobby* lobby = GetOrbnetMPLobbyIfExists();
    if (lobby == nullptr || !lobby->mpIsMaster() || !lobby->mpIsInRoom())
    {
        return 1;
    }
    const tMemberInfo& member = GetMemberByMemberId(memberId);
    if (member.memberId == -1)
    {
        return 1;
    }
    lobby->mpSendKickOut(member.name.c_str());
    m_eventQueue.AddEvent(MATCHING_EVENT_MEMBER_KICKED, nullptr, 0);
    return 0;
}

std::vector<tRoomInfo> CMatchingTavlink::GetRoomList()
{
    m_rooms.clear();
    std::vector<tRoomInfo> rooms;
    for (const tHVRoomInfo& listed : GetOrbnetMPLobbyObserver()->m_roomList)
    {
        tRoomInfo room;
        room.roomId = static_cast<std::uint64_t>(static_cast<std::int64_t>(listed.id));
        room.name = listed.name;
        room.memberCount = listed.first;
        const auto size = static_cast<unsigned>(
            std::min<std::size_t>(listed.gameParams.size(), GAME_PARAMETER_BYTES));
        static_cast<void>(room.attributes.Unserialize(listed.gameParams.data(), size));
        m_rooms[room.roomId] = room.attributes;
        rooms.push_back(room);
    }
    return rooms;
}

CRoomAttributes& CMatchingTavlink::GetRoomAttributes()
{
    return m_rooms[static_cast<std::uint64_t>(static_cast<std::int64_t>(m_roomId))];
}

CRoomAttributes CMatchingTavlink::GetSearchRoomAttributes(std::uint64_t roomId)
{
    const auto found = m_rooms.find(roomId);
    return found != m_rooms.end() ? found->second : CRoomAttributes();
}

std::uint64_t CMatchingTavlink::GetRoomId()
{
    if (!IsSignedIn())
    {
        return static_cast<std::uint64_t>(-1);
    }
    return static_cast<std::uint64_t>(
        static_cast<std::int64_t>(GetOrbnetMPLobbyObserver()->m_roomId));
}

// ---- Lobby operations ----

bool CMatchingTavlink::IsHost()
{
    OrbnetMPLobby* lobby = GetOrbnetMPLobbyIfExists();
    return lobby != nullptr && lobby->mpIsMaster();
}

void CMatchingTavlink::StartGame()
{
    if (s_IsGameStarting)
    {
        return;
    }
    s_eventQueueTavlinkInternal.AddEvent(TAVLINK_INTERNAL_GAME_LAUNCH, nullptr, 0);
    GetOrbnetMPLobby()->mpSendLaunchLobbyGame();
}

void CMatchingTavlink::SendGameParameters()
{
    if (!IsHost())
    {
        return;
    }
    char blob[GAME_PARAMETER_BYTES];
    PackGameParameters(GetRoomAttributes(), blob);
    GetOrbnetMPLobby()->mpSendSetGameParameter(blob, GAME_PARAMETER_BYTES, m_lobbyQuery.get());
}

void CMatchingTavlink::SetPlayerParam(const std::string& text, bool send)
{
    if (text.size() > MAX_PLAYER_PARAM_BYTES)
    {
        return;
    }
    m_playerParam = text;
    if (send)
    {
        GetOrbnetMPLobby()->mpSendSetUserParameter(text.c_str(), static_cast<int>(text.size()));
        GetOrbnetMPLobbyObserver()->SetPlayerParam(text);
    }
}
