#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The game's side of Game Center: the sign-in and screen-request flags the menus, the game
/// view and the delegate's glue share, the local player, and the players of the match being
/// made. Reached through GCSingleton<GameCenter>. Main thread only.
class GameCenter
{
public:
    /// One player of the match.
    struct MatchPlayer
    {
        std::string id;
        std::string alias;
        bool connected;
    };

    void EnableGCFeatures() { m_featuresEnabled = true; }
    void DisableGCFeatures() { m_featuresEnabled = false; }
    /// A service call failed; name is the caller's. Kept as the last error.
    void ProcessGCAPIError(const char* name, const char* description);
    /// The local player's friend count arrived.
    void GCFriends(std::int32_t count) { m_friendCount = count; }
    /// Stores the local player's alias.
    void SetGCPlayerAlias(const char* alias);
    /// Adds id to the players to join (once).
    void GCAddToJoinPlayerList(const char* id);
    /// Records id with connected in the match's player list; the local player gets its alias.
    void SetPlayerIDStatus(const char* id, const char* caller, bool connected);
    /// The match bucket of the local player; 0 until the saved progress is read.
    [[nodiscard]] std::int32_t GetGCPlayerGroup() const { return 0; }
    /// Every player is connected: the multiplayer game starts.
    void GCStartMultiplayerGame();
    /// Back at the main menu: the join list and the player statuses hold only the local
    /// player again, connected unless a multiplayer game is under way.
    void ResetPlayerList();
    /// The local player's id, the match host's id, whether they are the same, the number of
    /// players of the match and their ids.
    [[nodiscard]] const std::string& GetUserUid() const { return m_localPlayerId; }
    [[nodiscard]] const std::string& GetHostUid() const { return m_hostPlayerId; }
    [[nodiscard]] bool IsHost() const
    {
        return !m_localPlayerId.empty() && m_localPlayerId == m_hostPlayerId;
    }
    [[nodiscard]] std::int32_t GetPlayerCount() const
    {
        return static_cast<std::int32_t>(m_joinPlayers.size());
    }
    [[nodiscard]] const std::vector<std::string>& GetJoinPlayerList() const
    {
        return m_joinPlayers;
    }

    bool m_authenticationRunning = false;
    bool m_authenticated = false;
    bool m_featuresEnabled = false;
    bool m_inLevel = false;
    bool m_multiplayerGame = false;
    bool m_deviceLanguageSupported = false;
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
    std::vector<MatchPlayer> m_matchPlayers;
    /// The last failed call, "<caller>: <description>"; empty when none.
    std::string m_lastError;
    /// Multiplayer games started.
    std::int32_t m_gamesStarted = 0;
};
