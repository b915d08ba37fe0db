#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{

/// A failure reported by the game service: a code and a readable description.
struct GameKitError
{
    int code = 0;
    std::string description;
};

/// Completion of a request; error is null on success and lives only during the call.
using GameKitCompletion = std::function<void(const GameKitError* error)>;

/// The service's own screens.
enum class GameKitScreen
{
    Achievements,
    Leaderboards,
    Matchmaker
};

/// An invitation the player accepted.
struct GameKitInvite
{
    std::string inviterId;
};

/// What the matchmaker looks for.
struct GameKitMatchRequest
{
    int minPlayers = 2;
    int maxPlayers = 4;
    int playerGroup = 0;
};

/// Connection states of a match's player.
enum GameKitPlayerState
{
    GAMEKIT_PLAYER_UNKNOWN = 0,
    GAMEKIT_PLAYER_CONNECTED = 1,
    GAMEKIT_PLAYER_DISCONNECTED = 2
};

/// A match the matchmaker found: the players connected so far and how many are still expected.
struct GameKitMatch
{
    std::vector<std::string> playerIDs;
    int expectedPlayerCount = 0;
};

/// Receives the screens', the matchmaker's and a match's callbacks, on the main thread.
class IGameKitDelegate
{
public:
    virtual ~IGameKitDelegate() = default;

    virtual void achievementViewControllerDidFinish() = 0;
    virtual void leaderboardViewControllerDidFinish() = 0;
    /// match stays valid until the matchmaker or the match is closed.
    virtual void matchmakerViewControllerDidFindMatch(GameKitMatch& match) = 0;
    virtual void matchmakerViewControllerWasCancelled() = 0;
    virtual void matchmakerViewControllerDidFailWithError(const GameKitError& error) = 0;
    virtual void matchPlayerDidChangeState(GameKitMatch& match, const std::string& playerId,
                                           int state) = 0;
    virtual void matchDidFailWithError(const GameKitError& error) = 0;
    virtual void matchConnectionWithPlayerFailed(const std::string& playerId,
                                                 const GameKitError& error) = 0;
    virtual void matchDidReceiveData(const std::vector<std::uint8_t>& data,
                                     const std::string& playerId) = 0;
};

/// The game service the game signs in to: the local player's sign-in and friends, the
/// invitation handler, the achievement, leaderboard and matchmaker screens, and score and
/// achievement reports. Completions and callbacks run on the main thread. Not thread-safe.
class IGameKit
{
public:
    virtual ~IGameKit() = default;

    /// The service's local-player class exists on this system.
    [[nodiscard]] virtual bool hasLocalPlayerClass() const = 0;
    /// The matchmaker can find players beyond this process (a service is there to ask).
    [[nodiscard]] virtual bool findsPlayers() const = 0;
    /// Signs the local player in; completion runs once, now or later.
    virtual void authenticateLocalPlayer(GameKitCompletion completion) = 0;
    /// The signed-in player's id and alias; empty before a successful sign-in.
    [[nodiscard]] virtual std::string localPlayerId() const = 0;
    [[nodiscard]] virtual std::string localPlayerAlias() const = 0;
    /// Loads the local player's friends; completion gets their count or an error.
    virtual void loadFriends(std::function<void(int count, const GameKitError* error)> done) = 0;
    /// Called with an accepted invitation (or null) and the players to invite.
    virtual void setInviteHandler(
        std::function<void(const GameKitInvite* accepted,
                           const std::vector<std::string>& playersToInvite)>
            handler) = 0;
    /// Called whenever the local player's sign-in changes.
    virtual void setAuthenticationChangedObserver(std::function<void()> observer) = 0;

    /// Opens a screen over the game; delegate (not owned) gets its callbacks. request is for
    /// the matchmaker only; invite, when not null, opens the matchmaker for that invitation.
    virtual void presentScreen(GameKitScreen screen, IGameKitDelegate* delegate,
                               const GameKitMatchRequest* request, const GameKitInvite* invite) = 0;
    /// Removes a screen's view; nothing when it is not open.
    virtual void dismissScreen(GameKitScreen screen) = 0;
    /// Makes delegate (not owned, null for none) the receiver of match's callbacks.
    virtual void setMatchDelegate(GameKitMatch& match, IGameKitDelegate* delegate) = 0;

    /// Reports a score to the leaderboard category.
    virtual void reportScore(std::int64_t value, const std::string& category,
                             GameKitCompletion completion) = 0;
    /// Reports an achievement's progress in percent.
    virtual void reportAchievement(const std::string& identifier, double percentComplete,
                                   GameKitCompletion completion) = 0;

    /// Runs the callbacks of what the service heard from elsewhere since the last call; the
    /// game's frame calls it once. Nothing for a service that never hears from elsewhere.
    virtual void deliverPending() {}
};

}  // namespace platform
