#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Timer.h"

#include <cstdio>

namespace
{

/// The matching's member slots for the local network, the online lobby and platform matches,
/// and for a peer session.
constexpr int ROOM_MEMBERS = 4;
constexpr int PEER_SESSION_MEMBERS = 2;
/// Bytes of the version text the online lobby compares.
constexpr int VERSION_TEXT_BYTES = 6;

/// The local player's save slot, 0 (stored back) when it has none.
std::int32_t LocalSaveSlot()
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    PlayerInfo* local = players != nullptr ? &players->GetLocalPlayer(0, true) : nullptr;
    if (local == nullptr)
    {
        return 0;
    }
    if (local->m_saveSlot < 0)
    {
        local->m_saveSlot = 0;
    }
    return local->m_saveSlot;
}

void SetGameVersion()
{
    char version[VERSION_TEXT_BYTES] = {};
    Singleton<Application>::s_inst.GetVersionString(version, VERSION_TEXT_BYTES, false);
    CMatchingTavlink::m_GameVersion = version;
}

/// A new provider of type, which the caller then starts.
CMatching* SelectProvider(CMatching::MATCHING_PROVIDERS type)
{
    CMatching::Destroy();
    CMatching::SetMatchingProvider(type);
    return CMatching::Get();
}

}  // namespace

// ---- Tables ----

OnlineGameState::~OnlineGameState()
{
    m_roomList.clear();
    m_handlers.clear();
    m_handlersEnabled = false;
    m_states.clear();
}

void OnlineGameState::RegisterState(int state, StateCallback callback)
{
    m_states.push_back({false, state, callback});
}

void OnlineGameState::RegisterHandler(int id, Handler handler)
{
    if (!m_handlersEnabled)
    {
        return;
    }
    for (HandlerEntry& entry : m_handlers)
    {
        if (entry.id == id)
        {
            entry.handler = handler;
            return;
        }
    }
    m_handlers.push_back({id, handler});
}

void OnlineGameState::RunHandlers(int id)
{
    for (const HandlerEntry& entry : m_handlers)
    {
        if (entry.id == id && entry.handler != nullptr)
        {
            static_cast<void>(entry.handler(nullptr));
        }
    }
}

// ---- Init ----

void OnlineGameState::Init(int connectionType)
{
    m_currentState = STATE_NONE;
    m_states.clear();
    m_signInTimeoutArmed = false;

    using MC = MultiplayerCallback;
    RegisterState(STATE_IDLE, &MC::idleState);
    RegisterState(STATE_IN_GAME, &MC::ingameState);
    RegisterState(STATE_CREATE_ROOM, &MC::createRoom);
    RegisterState(STATE_SEARCH_ROOM, &MC::searchRoom);
    RegisterState(STATE_SEARCH_INVITATION, &MC::searchRoomPushNotif);
    RegisterState(STATE_JOIN_ROOM, &MC::joinRoom);
    RegisterState(STATE_LOBBY, &MC::lobbyUpdate);
    RegisterState(STATE_ROOM_LIST, &MC::roomLobbyUpdate);

    RegisterHandler(0, &MC::HandleStartGameMessage);
    RegisterHandler(6, &MC::HandleMenuReadyMessage);
    RegisterHandler(7, &MC::HandleScriptCmd);
    RegisterHandler(8, &MC::HandleInitialMessage);
    RegisterHandler(9, &MC::HandleQuestsSyncMessage);
    RegisterHandler(2, &MC::HandleAttackMessage);
    RegisterHandler(3, &MC::HandleRaisedEventMessage);
    RegisterHandler(4, &MC::HandleLootMessage);
    RegisterHandler(5, &MC::HandleSpawnObjectMessage);
    RegisterHandler(10, &MC::HandleIsHostMessage);
    RegisterHandler(11, &MC::HandleGlobalDeathMessage);
    RegisterHandler(12, &MC::HandleAskResendAttributesMessage);
    RegisterHandler(HANDLER_PLAYER_JOINED, &MC::HandlePlayerJoined);
    RegisterHandler(HANDLER_PLAYER_LEFT, &MC::HandlePlayerLeft);
    RegisterHandler(HANDLER_MENU_BACK, &MC::HandleMenuBackButton);

    static_cast<void>(COnlineImpl::Initialize());
    if (!GetOnline()->m_isOnlineGame)
    {
        StartProvider(connectionType);
    }
    m_currentState = STATE_IDLE;
}

void OnlineGameState::StartProvider(int connectionType)
{
    COnline* online = GetOnline();
    switch (connectionType)
    {
        case CONNECTION_WIFI:
        {
            CMatching* matching = SelectProvider(CMatching::MATCHING_PROVIDER_LOCAL);
            m_connectionType = CONNECTION_WIFI;
            if (!online->IsSignedIn())
            {
                online->SignIn();
            }
            if (matching != nullptr)
            {
                static_cast<void>(matching->Terminate());
                static_cast<void>(matching->Initialize(ROOM_MEMBERS));
            }
            break;
        }
        case CONNECTION_BLUETOOTH:
        {
            CMatching* matching = SelectProvider(CMatching::MATCHING_PROVIDER_BLUETOOTH);
            m_connectionType = CONNECTION_BLUETOOTH;
            if (matching != nullptr)
            {
                static_cast<void>(matching->Terminate());
                static_cast<void>(matching->Initialize(PEER_SESSION_MEMBERS));
            }
            break;
        }
        case CONNECTION_ONLINE_LOBBY:
        {
            m_loggedIn = false;
            m_serverConfigReady = false;
            auto* lobby = static_cast<CMatchingTavlink*>(
                SelectProvider(CMatching::MATCHING_PROVIDER_TAVLINK));
            m_connectionType = CONNECTION_ONLINE_LOBBY;
            if (lobby != nullptr)
            {
                static_cast<void>(lobby->Terminate());
            }
            SetGameVersion();
            const PlayerSavegame save(static_cast<std::uint32_t>(LocalSaveSlot()),
                                      PlayerSavegame::LOAD_HEADER, false);
            char param[32];
            std::snprintf(param, sizeof(param), "%d %d", static_cast<int>(save.m_playerClass),
                          static_cast<int>(save.m_playerLevel));
            if (lobby != nullptr)
            {
                lobby->SetPlayerParam(param, false);
                static_cast<void>(lobby->Initialize(ROOM_MEMBERS));
            }
            m_gameStarted = false;
            m_launchedLevelStarted = false;
            m_hostClaimed = false;
            break;
        }
        case CONNECTION_GAME_CENTER:
        {
            CMatching* matching = SelectProvider(CMatching::MATCHING_PROVIDER_GAMECENTER);
            m_connectionType = CONNECTION_GAME_CENTER;
            SetGameVersion();
            GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
            CMatchingTavlink::GameCenterInfo& info = CMatchingTavlink::s_GameCenterInfo;
            info.userUid = gameCenter->GetUserUid();
            info.hostUid = gameCenter->GetHostUid();
            info.isHost = gameCenter->IsHost();
            info.playerCount = gameCenter->GetPlayerCount();
            info.playerIds = gameCenter->GetJoinPlayerList();
            // The platform's host creates its room from these once the lobby is reached; the
            // provider's current room attributes are cleared when it starts.
            auto* lobby = dynamic_cast<CMatchingTavlink*>(matching);
            if (info.isHost && lobby != nullptr)
            {
                lobby->m_gcRoomAttributes =
                    MultiplayerCallback::BuildRoomAttributes(LocalSaveSlot(), false);
                m_isRoomHost = true;
            }
            if (matching != nullptr)
            {
                static_cast<void>(matching->Initialize(ROOM_MEMBERS));
            }
            break;
        }
        default:
            return;
    }
    online->SetIsOnlineGame(true);
    m_inMatching = false;
}

// ---- Per frame ----

void OnlineGameState::Update()
{
    if (GetOnline()->m_isOnlineGame)
    {
        processEvents();
    }
    if (GetOnline()->m_isOnlineGame)
    {
        processMessages();
    }
    if (m_states.empty() || m_currentState == STATE_NONE)
    {
        return;
    }
    // A callback that switches to a state registered later runs that state's callback in the
    // same frame; an earlier one waits for the next frame.
    for (std::size_t i = 0; i < m_states.size(); ++i)
    {
        const StateEntry entry = m_states[i];
        if (entry.disabled || entry.state != m_currentState || entry.callback == nullptr)
        {
            continue;
        }
        const int next = entry.callback(nullptr);
        if (next >= 0)
        {
            m_currentState = next;
        }
    }
}

// ---- Time-outs ----

int OnlineGameState::timevaldiff(const timeval* from, const timeval* to)
{
    const auto seconds = static_cast<std::int32_t>(to->tv_sec - from->tv_sec);
    const auto micros = static_cast<std::int32_t>(to->tv_usec - from->tv_usec);
    return seconds * 1000 + micros / 1000;
}

timeval OnlineGameState::Now()
{
    // The wall clock of the stamps comes from the engine's real-time source, which tests
    // replace; only differences of stamps are ever used.
    const std::uint64_t micros = ferrix::os::Timer::getMicroSeconds();
    timeval now = {};
    now.tv_sec = static_cast<time_t>(micros / 1000000u);
    now.tv_usec = static_cast<suseconds_t>(micros % 1000000u);
    return now;
}

bool OnlineGameState::TavlinkRoomCreationTimeOutExpired() const
{
    const timeval now = Now();
    return timevaldiff(&m_roomCreationTime, &now) > ROOM_CREATION_TIMEOUT_MS;
}

bool OnlineGameState::TavlinkStartGameTimeOutExpired() const
{
    const timeval now = Now();
    return timevaldiff(&m_startGameTime, &now) > START_GAME_TIMEOUT_MS;
}

void OnlineGameState::SignInAsked()
{
    m_signInTime = Now();
    m_signInTimeoutArmed = true;
}

bool OnlineGameState::SignInTimeOutExpired() const
{
    const timeval now = Now();
    return timevaldiff(&m_signInTime, &now) > SIGN_IN_TIMEOUT_MS;
}
