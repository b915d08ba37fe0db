#pragma once

#include "Game/Multiplayer/OnlineSingleton.h"

#include "Netlink/CMatching.h"

#include <cstdint>
#include <sys/time.h>
#include <vector>

class CMatchingTavlink;

/// The game side of a multiplayer session: the menus start it with a connection type (Init),
/// and Update, once a frame after the online facade's own update, turns the library's events
/// into state changes (processEvents), hands received game messages to their handlers
/// (processMessages) and runs the current state's callback. Its single instance is
/// OnlineSingleton<OnlineGameState>::m_instance. Main thread.
class OnlineGameState : public OnlineSingleton<OnlineGameState>
{
public:
    /// Connection types of m_connectionType.
    static constexpr std::int32_t CONNECTION_WIFI = 1;
    static constexpr std::int32_t CONNECTION_BLUETOOTH = 2;
    static constexpr std::int32_t CONNECTION_ONLINE_LOBBY = 3;
    static constexpr std::int32_t CONNECTION_GAME_CENTER = 4;

    /// The states.
    static constexpr int STATE_NONE = -1;
    static constexpr int STATE_IDLE = 100;
    static constexpr int STATE_CREATE_ROOM = 101;
    static constexpr int STATE_SEARCH_ROOM = 102;
    static constexpr int STATE_JOIN_ROOM = 103;
    static constexpr int STATE_SEARCH_INVITATION = 104;
    static constexpr int STATE_LOBBY = 200;
    static constexpr int STATE_ROOM_LIST = 201;
    static constexpr int STATE_IN_GAME = 300;

    /// Handler ids: the game messages' (0 to 12), a player joined (13) or left (14), the menus'
    /// back button (15).
    static constexpr int HANDLER_PLAYER_JOINED = 13;
    static constexpr int HANDLER_PLAYER_LEFT = 14;
    static constexpr int HANDLER_MENU_BACK = 15;

    /// The time-outs of the online lobby, in milliseconds.
    static constexpr int ROOM_CREATION_TIMEOUT_MS = 10000;
    static constexpr int START_GAME_TIMEOUT_MS = 15000;
    /// A sign-in that has had no answer this long is given up; longer than a web request may
    /// take, so that a request's own time-out is reported first.
    static constexpr int SIGN_IN_TIMEOUT_MS = 20000;

    /// A state's callback: the next state, or a negative value to stay.
    using StateCallback = int (*)(void*);
    /// A handler, always called with null.
    using Handler = int (*)(void*);

    struct StateEntry
    {
        bool disabled = false;
        int state = STATE_NONE;
        StateCallback callback = nullptr;
    };
    struct HandlerEntry
    {
        int id = -1;
        Handler handler = nullptr;
    };

    OnlineGameState() = default;
    virtual ~OnlineGameState();
    OnlineGameState(const OnlineGameState&) = delete;
    OnlineGameState& operator=(const OnlineGameState&) = delete;

    /// Rebuilds the state and handler tables, starts the matching provider of connectionType
    /// (1 local network, 2 peer session, 3 online lobby, 4 platform match) unless an online game
    /// is already active, and ends in the idle state.
    void Init(int connectionType);
    /// Once a frame: events and messages while an online game is active, then the callback of
    /// the current state and of every later-registered state it switches to.
    void Update();
    /// The library's events into state changes, menu calls and returns to the main menu.
    void processEvents();
    /// The received game messages to their handlers, at most one of each kind per frame.
    void processMessages();
    /// Runs every handler registered under id.
    void RunHandlers(int id);

    /// The matching provider reported that it is ready.
    [[nodiscard]] bool isCommLibInitialized() const { return m_inMatching; }
    /// Milliseconds from from to to, truncated toward zero, in 32-bit arithmetic.
    [[nodiscard]] static int timevaldiff(const timeval* from, const timeval* to);
    /// More than ROOM_CREATION_TIMEOUT_MS have passed since m_roomCreationTime.
    [[nodiscard]] bool TavlinkRoomCreationTimeOutExpired() const;
    /// More than START_GAME_TIMEOUT_MS have passed since m_startGameTime.
    [[nodiscard]] bool TavlinkStartGameTimeOutExpired() const;
    /// The menus asked for a sign-in to the online lobby: its answer is awaited from now on,
    /// until a verification message or SIGN_IN_TIMEOUT_MS.
    void SignInAsked();
    /// More than SIGN_IN_TIMEOUT_MS have passed since m_signInTime.
    [[nodiscard]] bool SignInTimeOutExpired() const;

    [[nodiscard]] const std::vector<StateEntry>& GetStates() const { return m_states; }
    [[nodiscard]] const std::vector<HandlerEntry>& GetHandlers() const { return m_handlers; }

    bool m_handlersEnabled = true;
    int m_currentState = STATE_NONE;
    bool m_inMatching = false;
    bool m_isRoomHost = false;
    bool m_loggedIn = false;
    bool m_serverConfigReady = false;
    bool m_gameStarted = false;
    /// The host of a launched lobby room has started its level on the game server.
    bool m_launchedLevelStarted = false;
    /// The launched room's host has asked the game server to make its player the host.
    bool m_hostClaimed = false;
    /// The room index to join in state 103, or the menu name the back native hands over.
    std::intptr_t m_param = 0;
    std::int32_t m_connectionType = 0;
    /// The menu name the back-button handler last took from m_param.
    std::intptr_t m_lastBackMenu = 0;
    timeval m_startGameTime = {};
    timeval m_roomCreationTime = {};
    bool m_startGameTimeoutArmed = false;
    bool m_roomCreationTimeoutArmed = false;
    /// When the menus last asked for a sign-in, and whether its answer is still awaited.
    timeval m_signInTime = {};
    bool m_signInTimeoutArmed = false;
    /// The matching's last room list (not kept for the peer session); m_param indexes it.
    std::vector<tRoomInfo> m_roomList;

    /// The wall clock, from the engine's real-time source.
    [[nodiscard]] static timeval Now();

private:
    void RegisterState(int state, StateCallback callback);
    void RegisterHandler(int id, Handler handler);
    /// Step 6 of Init: the provider of the connection type.
    void StartProvider(int connectionType);
    // processEvents by topic, in its order.
    /// The provider is ready: the online lobby signs a pending auto-start in.
    void processMatchingReady(CMatching& matching);
    /// A changed room list: the join menu's list, or the room an auto-start joins.
    void processRoomList(CMatching& matching);
    /// No room found and this device's player in a room; false when the frame's events end here.
    [[nodiscard]] bool processRoomEntry(CMatching& matching);
    /// Members joining and leaving, failed joins and a lost connection.
    void processMembers(CMatching& matching);
    /// Kicked out of the room: true when it was, and the frame's events end here.
    [[nodiscard]] bool processKick(CMatching& matching);
    /// The online lobby's share of processEvents: configuration, sign-in and lobby events.
    void processLobbyEvents(CMatchingTavlink& lobby);
    /// The host of a launched lobby room starts its level once every member is on the game
    /// server.
    void processLaunchedRoomStart(CMatchingTavlink& lobby);
    /// A change of the session's host, held back while a level loads.
    void processHostChange();
    /// This device became the lobby room's master (lobby null: not the online lobby).
    void processMastership(CMatchingTavlink* lobby);
    /// A lobby game or room, or a platform match, that did not come in time.
    void processTimeOuts();
    /// The player is looking at rooms (idle, searching or listing): a changed room list may
    /// refresh the join menu. A join in progress, a lobby or a game keeps its state.
    [[nodiscard]] bool Browsing() const
    {
        return m_currentState == STATE_IDLE || m_currentState == STATE_SEARCH_ROOM ||
               m_currentState == STATE_SEARCH_INVITATION || m_currentState == STATE_ROOM_LIST;
    }

    std::vector<HandlerEntry> m_handlers;
    std::vector<StateEntry> m_states;
};
