// The once-a-frame pass over the networking library's event queues: each check polls one event
// and turns it into a state change, a menu call, a message or a return to the main menu. Events
// whose condition does not hold yet (a member leaving or a host change during a level load)
// are only peeked and stay queued for a later frame. Two checks end the pass early.
#include "Core/Application/Application.h"
#include "Core/InputManager/InputManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Online/COrbnetManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "Netlink/CSignInTavlink.h"
#include "Orbnet/OrbnetPort.h"
#include "ferrix/os/Printer.h"

#include <cstring>
#include <utility>

namespace
{

/// Return reasons for the main menu.
constexpr GoToMainMenuEvent REASON_KICKED_IN_LEVEL = 1;
constexpr GoToMainMenuEvent REASON_CONNECTION_LOST = 3;
constexpr GoToMainMenuEvent REASON_LOBBY_MESSAGE = 4;
constexpr GoToMainMenuEvent REASON_NO_ROOM = 6;
constexpr GoToMainMenuEvent REASON_DISCONNECTED = 8;
constexpr GoToMainMenuEvent REASON_SIGN_IN_TIMEOUT = 9;
constexpr GoToMainMenuEvent REASON_GAME_SERVER_UNREACHABLE = 10;

/// Texts of the verification menu (sheet 28).
constexpr std::int32_t TEXT_ROOM_FULL = 0x1C00D2;
constexpr std::int32_t TEXT_JOIN_FAILED = 0x1C00D4;
constexpr std::int32_t TEXT_NETWORK_ERROR = 0x1C00D9;
constexpr std::int32_t TEXT_LOGIN_REFUSED = 0x1C00DA;
constexpr std::int32_t TEXT_LOGIN_FAILED = 0x1C00DB;
/// An answer the lobby or the online service did not give in time.
constexpr std::int32_t TEXT_NO_ANSWER_IN_TIME = 0x1C00DC;
/// The online status line naming a player who left.
constexpr std::int32_t TEXT_PLAYER_LEFT = 0x1C0134;

/// Events polled although no provider raises them.
constexpr int UNRAISED_EVENTS[] = {0x400000, 0x400005, 0x40000b, 0x400015};

/// The room name of the auto-start friend is compared on at most this many characters.
constexpr std::size_t ROOM_NAME_CHARACTERS = 31;

void GoToMainMenu(GoToMainMenuEvent reason)
{
    App().GoToMainMenu(reason);
}

/// The level's loader has passed step 35 (the level exists and left its loading screen).
bool LevelPastLoading(const Level* level)
{
    return level != nullptr && level->m_loadStep > Level::LOAD_STEP_END_OF_LOADING_SCREEN - 1;
}

bool AutoStartPending()
{
    return App().m_autoStartHost || App().m_joinUserName[0] != '\0';
}

void ClearAutoStart()
{
    App().m_joinUserName[0] = '\0';
    App().m_autoStartHost = false;
}

void ClearRoomAttributes(CMatching& matching)
{
    matching.GetRoomAttributes().Clear();
}

/// The display name of a listed room as the friend list shows it.
std::string RoomDisplayName(const tRoomInfo& room, int connectionType)
{
    char name[32] = {};
    if (connectionType == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
        connectionType == OnlineGameState::CONNECTION_GAME_CENTER)
    {
        std::strncpy(name, room.name.c_str(), ROOM_NAME_CHARACTERS);
    }
    else
    {
        char bytes[MultiplayerCallback::HOST_NAME_BYTES] = {};
        const unsigned length = room.attributes.GetAttributeBin(
            MultiplayerCallback::ATTRIBUTE_HOST_NAME, bytes, sizeof(bytes));
        std::memcpy(name, bytes, length < ROOM_NAME_CHARACTERS ? length : ROOM_NAME_CHARACTERS);
    }
    const StringManager* strings = App().m_stringManager;
    return strings != nullptr ? strings->formatForMulti(name, false) : std::string(name);
}

/// Sends "CMsgIsHost" with the local player's network id to the server member.
void SendIsHost()
{
    CNetPlayerManager* players = CNetPlayerManager::IsInitialized() ? GetNetPlayerMgr() : nullptr;
    auto* message = static_cast<CMsgIsHost*>(CMessage::CreateMessage("CMsgIsHost", true));
    if (message == nullptr)
    {
        return;
    }
    message->m_playerId = players != nullptr ? players->GetLocalPlayer(0)->playerId.GetValue() : -1;
    CMessaging::Get()->SendMsg(message);
}

/// Gives this member's player of localIndex a network player record; an added one stays.
void AddLocalNetworkPlayer(int memberId, int localIndex)
{
    if (memberId < 0 || !CNetPlayerManager::IsInitialized())
    {
        return;
    }
    const int added = GetNetPlayerMgr()->AddPlayer(memberId, localIndex);
    if (added != 0 && added != CNetPlayerManager::ADD_PRESENT)
    {
        CNetLog::Warning("multiplayer: member %d's player %d was not added (%d)", memberId,
                         localIndex, added);
    }
}

/// The first player of this member, as the player manager has it once the device is in a
/// room, and one more for every further gamepad that is connected.
void AddLocalNetworkPlayers(int memberId)
{
    AddLocalNetworkPlayer(memberId, 0);
    InputManager* input = InputManager::GetInstance();
    for (int pad = 1; input != nullptr && pad < input->GetNumGamepads(); ++pad)
    {
        const Gamepad* gamepad = input->GetGamepad(pad);
        if (gamepad != nullptr && gamepad->m_connected)
        {
            AddLocalNetworkPlayer(memberId, pad);
        }
    }
}

/// Shows on the HUD's online status line that the player called name left.
void AnnounceDeparture(const std::string& name)
{
    StringManager* strings = App().m_stringManager;
    const char* format = strings != nullptr ? strings->getString(TEXT_PLAYER_LEFT) : nullptr;
    if (format == nullptr)
    {
        return;
    }
    std::string text;
    static_cast<void>(
        strings->parse(text, format, strings->formatForMulti(name.c_str(), false).c_str()));
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "Online status: %s", text.c_str());
    Singleton<MenuMessageManager<OnlineStatusMsg, 1>>::s_inst.EnqueueMessage(
        OnlineStatusMsg{std::move(text)}, 0, true);
}

/// Why the lobby's game did not start in time: the game server the lobby named was never
/// reached (logged with its address), else the connection was lost.
GoToMainMenuEvent StartGameFailure()
{
    const CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
    if (lobby == nullptr || lobby->GetGameServerAddress().empty() ||
        (CConnectionManager::IsInitialized() &&
         GetConnectionMgr()->IsConnected(CMatchingTavlink::GAME_SERVER_MEMBER_ID)))
    {
        return REASON_CONNECTION_LOST;
    }
    ferrix::os::Printer::logf(
        ferrix::ELL_ERROR, "online lobby: the game server %s named by the lobby cannot be reached",
        lobby->GetGameServerAddress().c_str());
    return REASON_GAME_SERVER_UNREACHABLE;
}

/// A return to the main menu ended the session and destroyed matching.
bool SessionEnded(const CMatching* matching)
{
    return !GetOnline()->m_isOnlineGame || CMatching::GetIfExists() != matching;
}

/// The id in the event's data, -1 when it carries none.
int EventId(CEventQueueBase& queue, int code)
{
    int id = -1;
    static_cast<void>(queue.GetEventData(code, &id, sizeof(id)));
    return id;
}

}  // namespace

void OnlineGameState::processEvents()
{
    CMatching* matching = CMatching::GetIfExists();
    if (matching == nullptr)
    {
        return;
    }
    processMatchingReady(*matching);
    processRoomList(*matching);
    if (SessionEnded(matching) || !processRoomEntry(*matching))
    {
        return;
    }
    processMembers(*matching);
    if (SessionEnded(matching) || processKick(*matching) || SessionEnded(matching))
    {
        return;
    }

    // The lobby's events only come from the lobby provider.
    auto* lobby = dynamic_cast<CMatchingTavlink*>(matching);
    if (m_connectionType == CONNECTION_ONLINE_LOBBY && lobby != nullptr)
    {
        processLobbyEvents(*lobby);
    }

    // 20. The session's host changed.
    processHostChange();
    processMastership(lobby);
    processTimeOuts();
}

void OnlineGameState::processMatchingReady(CMatching& matching)
{
    using MC = MultiplayerCallback;
    // 1. The matching provider is ready.
    if (!CMatching::m_eventQueue.ConsumeEvent(CMatching::MATCHING_EVENT_INITIALIZED))
    {
        return;
    }
    m_inMatching = true;
    auto* lobby = dynamic_cast<CMatchingTavlink*>(&matching);
    if (m_connectionType == CONNECTION_ONLINE_LOBBY && lobby != nullptr)
    {
        // An automatic start signs in with the kept login, read from its file for the sign-in;
        // without one the menus ask for it.
        if (!AutoStartPending() || !lobby->m_savePassword || lobby->SignInWithKeptLogin() <= 0)
        {
            MC::VerificationMessage(true, "success", 2, false);
        }
    }
}

void OnlineGameState::processRoomList(CMatching& matching)
{
    using MC = MultiplayerCallback;
    Application& application = App();
    // 2. A search found rooms, or the list changed.
    if (!CMatching::m_eventQueue.ConsumeEvent(CMatching::MATCHING_EVENT_ROOM_LIST_CHANGED))
    {
        return;
    }
    if (application.m_joinUserName[0] == '\0')
    {
        if (!m_isRoomHost && Browsing())
        {
            if (!MC::RoomGameRunning())
            {
                MC::CallMenus("menu_MultiplayerJoin", "StopRoomLobbyLoading");
            }
            m_currentState = STATE_ROOM_LIST;
        }
        return;
    }
    const std::vector<tRoomInfo> rooms = matching.GetRoomList();
    if (m_connectionType != CONNECTION_BLUETOOTH)
    {
        m_roomList = rooms;
    }
    bool found = false;
    for (std::size_t i = 0; i < rooms.size() && !found; ++i)
    {
        if (RoomDisplayName(rooms[i], m_connectionType) == application.m_joinUserName)
        {
            m_param = static_cast<std::intptr_t>(i);
            m_currentState = STATE_JOIN_ROOM;
            MC::CallMenus("menu_MultiplayerLobby", "PlayerIsClient");
            found = true;
        }
    }
    if (!found)
    {
        application.m_joinUserName[0] = '\0';
        GoToMainMenu(REASON_NO_ROOM);
    }
}

bool OnlineGameState::processRoomEntry(CMatching& matching)
{
    CEventQueueBase& events = CMatching::m_eventQueue;
    Application& application = App();
    using MC = MultiplayerCallback;
    // 3. A search interval passed without any room.
    if (events.ConsumeEvent(CMatching::MATCHING_EVENT_NO_ROOM_FOUND) && !m_isRoomHost && Browsing())
    {
        MC::CallMenus("menu_MultiplayerJoin", "StopRoomLobbyLoading");
        m_currentState = STATE_ROOM_LIST;
    }

    // 4, 10. Events without action here.
    for (const int code : UNRAISED_EVENTS)
    {
        if (events.ConsumeEvent(code) && code == 0x40000b)
        {
            ClearRoomAttributes(matching);
        }
    }

    // 5. This device's player is in the room.
    if (events.ConsumeEvent(CMatching::MATCHING_EVENT_LOCAL_PLAYER_ADDED))
    {
        // The room is there: its creation can no longer time out.
        m_roomCreationTimeoutArmed = false;
        if (AutoStartPending())
        {
            MC::VerificationMessage(true, "success", 1, true);
            auto* lobby = dynamic_cast<CMatchingTavlink*>(&matching);
            if (application.m_autoStartHost && application.m_joinUserName[0] != '\0' &&
                lobby != nullptr)
            {
                lobby->SendHVFriendsGameInvite(application.m_joinUserName);
            }
            ClearAutoStart();
            m_currentState = STATE_LOBBY;
            return false;
        }
        const bool lobbyStarting = m_connectionType == CONNECTION_ONLINE_LOBBY &&
                                   CMatchingTavlink::s_IsGameStarting.load();
        // Before its game server is reached a lobby room's member ids are places in the
        // lobby's list, which the game server then replaces: network players are made only on
        // that server's connection, where every member is known by the id the server gave it.
        if (m_connectionType != CONNECTION_ONLINE_LOBBY || lobbyStarting)
        {
            AddLocalNetworkPlayers(matching.GetMemberId());
        }
        if (m_connectionType == CONNECTION_GAME_CENTER || lobbyStarting)
        {
            auto* lobby = dynamic_cast<CMatchingTavlink*>(&matching);
            if (CMatchingTavlink::s_IsGameStarting.load() && lobby != nullptr && lobby->IsHost())
            {
                SendIsHost();
            }
            // A platform match's players are on its game server: the verification screen the
            // match opened leads on to the match's lobby, where its host starts the game.
            if (m_connectionType == CONNECTION_GAME_CENTER &&
                CMatchingTavlink::s_IsGameStarting.load())
            {
                MC::VerificationMessage(true, "success", 1, false);
            }
        }
        else
        {
            if (matching.IsInRoom())
            {
                if (MC::RoomGameRunning())
                {
                    application.m_verificationShown = false;
                }
                else
                {
                    MC::VerificationMessage(true, "success", 1, false);
                }
            }
            m_currentState = STATE_LOBBY;
        }
    }
    return true;
}

void OnlineGameState::processMembers(CMatching& matching)
{
    CEventQueueBase& events = CMatching::m_eventQueue;
    Application& application = App();
    using MC = MultiplayerCallback;
    // 6. This member left the room.
    if (events.ConsumeEvent(CMatching::MATCHING_EVENT_ROOM_LEFT))
    {
        ClearRoomAttributes(matching);
    }

    // 8. A member joined: the lobby lists it.
    if (events.ConsumeEvent(CMatching::MATCHING_EVENT_MEMBER_JOINED) &&
        application.GetCurrentLevel() == nullptr && !m_gameStarted)
    {
        MC::CallMenus("menu_MultiplayerLobby", "UpdateLobbyInfos");
    }

    // 9. A member left: handled once the level (if any) has passed its loading screen.
    if (events.HasEventOccured(CMatching::MATCHING_EVENT_MEMBER_LEFT, false) &&
        LevelPastLoading(application.GetCurrentLevel()))
    {
        const int member = EventId(events, CMatching::MATCHING_EVENT_MEMBER_LEFT);
        static_cast<void>(events.ConsumeEvent(CMatching::MATCHING_EVENT_MEMBER_LEFT));
        if (m_connectionType != CONNECTION_BLUETOOTH && !application.IsWifiEnabled())
        {
            GoToMainMenu(REASON_CONNECTION_LOST);
        }
        else if (member >= 0 && application.m_playerManager != nullptr)
        {
            for (const std::string& name : MC::RemovePlayerCharacters(member, -1))
            {
                AnnounceDeparture(name);
            }
        }
    }

    // 10. Consumed without action.
    for (const int code :
         {CMatching::MATCHING_EVENT_MEMBER_KICKED, CMatching::MATCHING_EVENT_SERVER_CHANGED,
          CMatching::MATCHING_EVENT_INVITATION_SENT, CMatching::MATCHING_EVENT_INVITATION_FAILED})
    {
        static_cast<void>(events.ConsumeEvent(code));
    }

    // 11, 12. Joining failed: the verification screen says why; from any other screen (the
    // room's lobby opens as the join is asked) the player is back on the main menu, told so.
    for (const auto& [code, text] :
         {std::pair{CMatching::MATCHING_EVENT_JOIN_FAILED, TEXT_JOIN_FAILED},
          std::pair{CMatching::MATCHING_EVENT_ROOM_FULL, TEXT_ROOM_FULL}})
    {
        if (!events.ConsumeEvent(code))
        {
            continue;
        }
        if (application.m_verificationShown)
        {
            MC::VerificationFailure(text);
        }
        else
        {
            GoToMainMenu(REASON_NO_ROOM);
            return;
        }
    }

    // 13. The facade lost its connection.
    if (GetOnline()->m_events.ConsumeEvent(COnline::ONLINE_EVENT_CONNECTION_ERROR))
    {
        GoToMainMenu(REASON_DISCONNECTED);
    }
}

bool OnlineGameState::processKick(CMatching& matching)
{
    using MC = MultiplayerCallback;
    // 14. Kicked out of the room.
    if (!CMatching::m_eventQueue.ConsumeEvent(CMatching::MATCHING_EVENT_KICKED))
    {
        return false;
    }
    ferrix::os::Printer::log("Online status: kicked out of the room", ferrix::ELL_INFORMATION);
    if (App().GetCurrentLevel() == nullptr)
    {
        MC::CallMenus("menu_MultiplayerLobby", "PlayerIsKicked");
        static_cast<void>(matching.LeaveRoom());
        m_currentState = STATE_SEARCH_ROOM;
    }
    else
    {
        GoToMainMenu(REASON_KICKED_IN_LEVEL);
    }
    if (CMatching* still = CMatching::GetIfExists())
    {
        ClearRoomAttributes(*still);
    }
    return true;
}

void OnlineGameState::processMastership(CMatchingTavlink* lobby)
{
    // 21. This device became the lobby room's master.
    if ((m_connectionType == CONNECTION_ONLINE_LOBBY ||
         m_connectionType == CONNECTION_GAME_CENTER) &&
        CMatchingTavlink::s_eventQueueTavlinkInternal.ConsumeEvent(
            TAVLINK_INTERNAL_BECAME_MASTER) &&
        lobby != nullptr && lobby->IsHost())
    {
        if (!m_gameStarted)
        {
            if (CNetPlayerManager::IsInitialized())
            {
                GetNetPlayerMgr()->m_events.AddEvent(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED,
                                                     nullptr, 0);
            }
        }
        else
        {
            SendIsHost();
        }
    }
}

void OnlineGameState::processTimeOuts()
{
    Application& application = App();
    using MC = MultiplayerCallback;
    // 22. The lobby's game did not start in time.
    const Level* level = application.GetCurrentLevel();
    if ((level == nullptr || level->m_loadStep < Level::LOAD_STEP_DONE) &&
        GetOnline()->m_isOnlineGame && m_gameStarted && m_startGameTimeoutArmed &&
        TavlinkStartGameTimeOutExpired())
    {
        GoToMainMenu(StartGameFailure());
        return;
    }

    // 23. The lobby did not create the room in time.
    if (m_roomCreationTimeoutArmed && m_connectionType == CONNECTION_ONLINE_LOBBY &&
        TavlinkRoomCreationTimeOutExpired())
    {
        m_roomCreationTimeoutArmed = false;
        MC::VerificationFailure(TEXT_NO_ANSWER_IN_TIME);
    }

    // 24. The platform's match did not start in time.
    const GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
    if (m_connectionType == CONNECTION_GAME_CENTER && application.m_verificationShown &&
        !gameCenter->m_gameStarted && gameCenter->GCStartGameTimeoutExpired())
    {
        GoToMainMenu(REASON_NO_ROOM);
    }
}

void OnlineGameState::processLobbyEvents(CMatchingTavlink& lobby)
{
    using MC = MultiplayerCallback;
    CSignIn* signIn = CSignIn::Get();

    // 15. The online services' configuration has arrived.
    const CSignInTavlinkObserver* observer = CMatchingTavlink::GetOrbnetLoginObserver();
    if (observer != nullptr && observer->m_configReceived)
    {
        m_serverConfigReady = true;
    }
    else
    {
        static_cast<void>(lobby.Update());
    }

    // 16. The first sign-in failure.
    if (signIn != nullptr)
    {
        CEventQueueBase& signInEvents = signIn->m_events;
        if (signInEvents.ConsumeEvent(SIGNIN_EVENT_LOGIN_FAILED))
        {
            MC::VerificationFailure(TEXT_LOGIN_FAILED);
        }
        else if (signInEvents.ConsumeEvent(SIGNIN_EVENT_LOGIN_REFUSED))
        {
            MC::VerificationFailure(TEXT_LOGIN_REFUSED);
        }
        else if (signInEvents.ConsumeEvent(SIGNIN_EVENT_NETWORK_ERROR))
        {
            MC::VerificationFailure(TEXT_NETWORK_ERROR);
        }
        else if (signInEvents.ConsumeEvent(SIGNIN_EVENT_TIMEOUT))
        {
            GoToMainMenu(REASON_SIGN_IN_TIMEOUT);
            return;
        }
        else if (signInEvents.ConsumeEvent(SIGNIN_EVENT_LOBBY_MESSAGE))
        {
            GoToMainMenu(REASON_LOBBY_MESSAGE);
            return;
        }

        // 17. Signed in.
        if (signInEvents.ConsumeEvent(SIGNIN_EVENT_SIGNED_IN))
        {
            MC::VerificationMessage(true, "Ok", 0, false);
            // A confirmed lobby login: the menus may read it, and the online services take it.
            m_loggedIn = true;
            std::string password = signIn->TakePassword();
            Singleton<COrbnetManager>::s_inst.Login(signIn->m_credentials.m_userName,
                                                    password.c_str());
            if (lobby.m_savePassword)
            {
                lobby.SetTavlinkUserName(signIn->m_credentials.m_userName);
                static_cast<void>(lobby.SaveTavlinkProfile(password.c_str()));
            }
            OB_API_WIPE(password);
            if (App().m_autoStartHost)
            {
                m_currentState = STATE_CREATE_ROOM;
                MC::CallMenus("menu_MultiplayerLobby", "PlayerBecameHost");
            }
            else if (App().m_joinUserName[0] != '\0')
            {
                m_currentState = STATE_SEARCH_INVITATION;
            }
        }
        else
        {
            static_cast<void>(lobby.Update());
        }
    }

    // The sign-in had no answer in time: it is given up, and the verification screen says so.
    if (m_signInTimeoutArmed && SignInTimeOutExpired())
    {
        if (signIn != nullptr)
        {
            signIn->CancelLogin();
        }
        MC::VerificationFailure(TEXT_NO_ANSWER_IN_TIME);
    }

    // 18. The lobby room's game is launching.
    if (CMatchingTavlink::s_eventQueueTavlinkInternal.ConsumeEvent(TAVLINK_INTERNAL_GAME_LAUNCH))
    {
        if (MenuManager* menus = MenuManager::GetInstance())
        {
            if (MenuBase* loading = menus->GetMenuByName("menu_Loading"))
            {
                menus->PushMenu(loading);
                loading->InvokeASCallback("onProgress");
            }
        }
        m_gameStarted = true;
        m_startGameTime = Now();
        m_startGameTimeoutArmed = true;
    }
    processLaunchedRoomStart(lobby);

    // 19. The lobby connection was lost.
    if (CMatchingTavlink::s_eventQueueTavlinkInternal.ConsumeEvent(TAVLINK_INTERNAL_LOBBY_LOST))
    {
        ClearAutoStart();
        GoToMainMenu(REASON_CONNECTION_LOST);
    }
}

void OnlineGameState::processLaunchedRoomStart(CMatchingTavlink& lobby)
{
    // The host's "Start" launched the room's game on the lobby; once every member of the room
    // plays on the game server the lobby named, the host starts its level there, as a platform
    // match's host does from its lobby, and the others follow its start message.
    if (!m_gameStarted || m_launchedLevelStarted || !CMatchingTavlink::s_IsGameStarting.load() ||
        !lobby.IsHost() || App().GetCurrentLevel() != nullptr ||
        !CNetPlayerManager::IsInitialized())
    {
        return;
    }
    const std::size_t members = CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_members.size();
    CNetPlayerManager* players = GetNetPlayerMgr();
    const CNetPlayerInfo* own = players->GetLocalPlayer(0);
    if (own == nullptr || own->playerId.GetValue() < 0 ||
        static_cast<std::size_t>(players->GetPlayerCount()) < members)
    {
        return;
    }
    // The game server makes the first player to arrive its host: the lobby's master claims
    // the room's game before starting its level, so that every member follows this device.
    if (players->GetHostPlayerId() != own->playerId.GetValue())
    {
        if (!m_hostClaimed)
        {
            m_hostClaimed = true;
            SendIsHost();
        }
        return;
    }
    m_launchedLevelStarted = true;
    if (!SaveSlots::StartGame(std::nullopt))
    {
        GoToMainMenu(REASON_CONNECTION_LOST);
    }
}

void OnlineGameState::processHostChange()
{
    using MC = MultiplayerCallback;
    if (!m_inMatching || !CNetPlayerManager::IsInitialized())
    {
        return;
    }
    CNetPlayerManager* players = GetNetPlayerMgr();
    CEventQueueBase& playerEvents = players->m_events;
    if (!playerEvents.HasEventOccured(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED, false))
    {
        return;
    }
    Application& application = App();
    const Level* level = application.GetCurrentLevel();
    PlayerManager* manager = application.m_playerManager;
    // While the room's game runs, a change during a level load waits until the loading screen
    // is over; a host lost before this device is ready to play ends the session.
    bool handle = true;
    if (MC::RoomGameRunning())
    {
        if (level != nullptr && manager != nullptr && manager->m_levelLoadPending &&
            !manager->GetLocalPlayer(0, false).m_readyToRoll.GetValue())
        {
            static_cast<void>(
                playerEvents.ConsumeEvent(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED));
            GoToMainMenu(REASON_CONNECTION_LOST);
            return;
        }
        handle = LevelPastLoading(level);
    }
    if (handle)
    {
        const int host = EventId(playerEvents, CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED);
        if (m_connectionType == CONNECTION_ONLINE_LOBBY && level == nullptr)
        {
            MC::CallMenus("menu_MultiplayerLobby", "PlayerBecameHost");
        }
        else if (host >= 0 && manager != nullptr)
        {
            manager->OnHostChangedNotification(host);
            if (Level* running = application.GetCurrentLevel())
            {
                running->PlaceFaeryAndFollowers(manager->GetHostingPlayer().m_character);
            }
        }
        static_cast<void>(playerEvents.ConsumeEvent(CNetPlayerManager::PLAYER_EVENT_HOST_CHANGED));
        if (m_connectionType == CONNECTION_BLUETOOTH)
        {
            // A peer session ends with its host: a game under way has lost its connection, a
            // lobby its room.
            GoToMainMenu(MC::RoomGameRunning() || level != nullptr ? REASON_CONNECTION_LOST
                                                                   : REASON_NO_ROOM);
            return;
        }
    }
    MenuManager* menus = MenuManager::GetInstance();
    if (m_connectionType == CONNECTION_WIFI && menus != nullptr && menus->GetRoot() != nullptr)
    {
        const bool hosting =
            players->GetHostPlayerId() == players->GetLocalPlayer(0)->playerId.GetValue();
        MC::CallMenus("menu_MultiplayerLobby", hosting ? "PlayerBecameHost" : "PlayerIsClient");
    }
}
