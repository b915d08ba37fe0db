#pragma once

#include <cstdint>
#include <string>
#include <sys/time.h>
#include <vector>

/// The game's side of Game Center: the sign-in and screen-request flags the menus, the game
/// view and the delegate's glue share, the local player, and the players of the match being
/// made. Reached through GCSingleton<GameCenter>. Main thread only.
class GameCenter
{
public:
    /// One reported player of the match.
    struct MatchPlayer
    {
        std::string id;
        /// Who reported the status (the caller's function name).
        std::string note;
        bool connected;
    };
    /// A match that has not started this long after its start has timed out.
    static constexpr int START_GAME_TIMEOUT_MS = 30000;

    void EnableGCFeatures() { m_featuresEnabled = true; }
    void DisableGCFeatures() { m_featuresEnabled = false; }
    /// A service call failed; name is the caller's. Kept as the last error.
    void ProcessGCAPIError(const char* name, const char* description);
    /// The local player's friend count arrived.
    void GCFriends(std::int32_t count) { m_friendCount = count; }
    /// Stores the local player's alias.
    void SetGCPlayerAlias(const char* alias);
    /// Adds id to the players to join (once: a player listed twice would be waited for twice).
    void GCAddToJoinPlayerList(const char* id);
    /// Records id with connected and note; an entry of the same id is replaced in its place,
    /// else the entry goes to the end. Nothing for a null id.
    void SetPlayerIDStatus(const char* id, const char* note, bool connected);
    /// Back to the local player alone: the join list and the status list hold only its id.
    void ResetPlayerList();
    /// The match bucket, so that only players at the same point of the game meet: the quest
    /// progress of the played difficulty followed by the chosen difficulty, as one decimal
    /// number (progress 12 on difficulty 2 gives 122).
    [[nodiscard]] std::int32_t GetGCPlayerGroup();
    /// Every player is connected: unless m_gameStarted is set, the host is chosen (the smallest
    /// id in byte order), the menus show the verification screen and the multiplayer state
    /// machine starts with the platform's matches.
    void GCStartMultiplayerGame();
    /// Starts from an invitation: always, whatever m_gameStarted says.
    void GCStartMultiplayerGame(bool fromInvitation);
    /// More than START_GAME_TIMEOUT_MS have passed on the injected clock since the start.
    [[nodiscard]] bool GCStartGameTimeoutExpired() const;
    /// The local player's id, the match host's id, whether they are the same, the number of
    /// players of the match and their ids.
    [[nodiscard]] const std::string& GetUserUid() const { return m_localPlayerId; }
    [[nodiscard]] const std::string& GetHostUid() const { return m_hostPlayerId; }
    [[nodiscard]] bool IsHost() const { return m_localPlayerId == m_hostPlayerId; }
    /// Counts the join list, remembering the count.
    std::int32_t GetPlayerCount()
    {
        m_playerCount = static_cast<std::int32_t>(m_joinPlayers.size());
        return m_playerCount;
    }
    [[nodiscard]] const std::vector<std::string>& GetJoinPlayerList() const
    {
        return m_joinPlayers;
    }

    bool m_authenticationRunning = false;
    bool m_authenticated = false;
    bool m_featuresEnabled = false;
    bool m_inLevel = false;
    /// The multiplayer game was started (the game-start request); the loading screen's back
    /// button then returns to the main menu.
    bool m_multiplayerGame = false;
    /// While set a start without invitation does nothing; nothing in the game sets it.
    bool m_gameStarted = false;
    bool m_deviceLanguageSupported = false;
    /// The platform's game service can match this player with others.
    bool m_findsPlayers = false;
    bool m_showAchievements = false;
    bool m_showLeaderboards = false;
    bool m_showMatchmaking = false;
    bool m_acceptingInvite = false;
    bool m_viewRequest = false;
    bool m_startedFromInvite = false;
    bool m_matchmakerShown = false;
    std::string m_pushDeviceToken;
    std::string m_localPlayerId;
    /// The match host's player id; empty until the match names one.
    std::string m_hostPlayerId;
    std::int32_t m_signInAttempts = 0;

    std::string m_playerAlias;
    std::int32_t m_friendCount = 0;
    std::vector<std::string> m_joinPlayers;
    std::int32_t m_playerCount = 0;
    /// When the multiplayer game was started, on the injected clock.
    timeval m_startTime = {};
    std::vector<MatchPlayer> m_matchPlayers;
    /// The last failed call, "<caller>: <description>"; empty when none.
    std::string m_lastError;
    /// Multiplayer games started.
    std::int32_t m_gamesStarted = 0;
};
