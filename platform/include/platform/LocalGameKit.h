#pragma once

#include "platform/GameKit.h"

#include <memory>
#include <optional>

namespace platform
{

/// The desktop's game service, inside the process: one local player who signs in at once (or
/// when the driver says, with deferred sign-in), screens that stay open until closed, a
/// matchmaker whose matches the driver makes and connects, and reports that are recorded.
/// Nothing leaves the process. The driver operations stand for what the player or the
/// remote players would do. Main thread only.
class LocalGameKit : public IGameKit
{
public:
    /// A recorded score report.
    struct Score
    {
        std::int64_t value;
        std::string category;
    };
    /// A recorded achievement report.
    struct Achievement
    {
        std::string identifier;
        double percentComplete;
    };

    LocalGameKit();
    ~LocalGameKit() override;

    // ---- IGameKit ----

    [[nodiscard]] bool hasLocalPlayerClass() const override { return m_available; }
    /// Only this process's players: its matchmaker never finds anyone.
    [[nodiscard]] bool findsPlayers() const override { return false; }
    void authenticateLocalPlayer(GameKitCompletion completion) override;
    [[nodiscard]] std::string localPlayerId() const override;
    [[nodiscard]] std::string localPlayerAlias() const override;
    void loadFriends(std::function<void(int count, const GameKitError* error)> done) override;
    void setInviteHandler(std::function<void(const GameKitInvite* accepted,
                                             const std::vector<std::string>& playersToInvite)>
                              handler) override;
    void setAuthenticationChangedObserver(std::function<void()> observer) override;
    void presentScreen(GameKitScreen screen, IGameKitDelegate* delegate,
                       const GameKitMatchRequest* request, const GameKitInvite* invite) override;
    void dismissScreen(GameKitScreen screen) override;
    void setMatchDelegate(GameKitMatch& match, IGameKitDelegate* delegate) override;
    void reportScore(std::int64_t value, const std::string& category,
                     GameKitCompletion completion) override;
    void reportAchievement(const std::string& identifier, double percentComplete,
                           GameKitCompletion completion) override;

    // ---- Set-up ----

    /// Whether the service exists at all (true by default).
    void setAvailable(bool available) { m_available = available; }
    /// The local player who signs in.
    void setLocalPlayer(std::string id, std::string alias);
    void setFriendCount(int count) { m_friendCount = count; }
    /// With deferred, sign-in completes only at finishAuthentication.
    void setDeferredAuthentication(bool deferred) { m_deferred = deferred; }
    /// The next sign-ins fail with error (none: they succeed).
    void setAuthenticationError(std::optional<GameKitError> error);
    /// The next reports fail with error (none: they succeed and are recorded).
    void setReportError(std::optional<GameKitError> error);

    // ---- Driver ----

    /// Completes a deferred sign-in; false when none is waiting.
    bool finishAuthentication();
    /// The player signs out elsewhere: the sign-in-changed observer runs.
    void signOut();
    /// The player accepts an invitation from inviterId (null: the handler gets no invitation).
    void acceptInvite(const char* inviterId);
    /// The player closes an open screen: its delegate is told (achievements, leaderboards) or
    /// the matchmaker is cancelled. False when the screen is not open.
    bool closeScreen(GameKitScreen screen);
    /// The matchmaker finds a match with players connected and expected more to come. False
    /// when the matchmaker is not open.
    bool findMatch(std::vector<std::string> players, int expected);
    /// The matchmaker fails. False when it is not open.
    bool failMatchmaker(const GameKitError& error);
    /// A further player of the found match connects. False without a match.
    bool connectPlayer(const std::string& playerId);
    /// A player of the found match leaves it. False without a match or such a player.
    bool disconnectPlayer(const std::string& playerId);
    /// The match fails. False without a match.
    bool failMatch(const GameKitError& error);

    // ---- Inspection ----

    [[nodiscard]] bool isSignedIn() const { return m_signedIn; }
    [[nodiscard]] bool isAuthenticationWaiting() const { return bool(m_pendingAuthentication); }
    [[nodiscard]] bool isScreenOpen(GameKitScreen screen) const;
    /// The request and invitation the matchmaker was last opened with.
    [[nodiscard]] const std::optional<GameKitMatchRequest>& lastMatchRequest() const
    {
        return m_lastRequest;
    }
    [[nodiscard]] const std::optional<GameKitInvite>& lastInvite() const { return m_lastInvite; }
    [[nodiscard]] const std::vector<Score>& scores() const { return m_scores; }
    [[nodiscard]] const std::vector<Achievement>& achievements() const { return m_achievements; }
    [[nodiscard]] bool hasInviteHandler() const { return bool(m_inviteHandler); }
    /// The match found last; null before one.
    [[nodiscard]] const GameKitMatch* match() const { return m_match.get(); }

private:
    void complete(const GameKitCompletion& completion, const std::optional<GameKitError>& error);

    bool m_available = true;
    bool m_deferred = false;
    bool m_signedIn = false;
    std::string m_playerId = "G:1000001";
    std::string m_playerAlias = "Player";
    int m_friendCount = 0;
    std::optional<GameKitError> m_authenticationError;
    std::optional<GameKitError> m_reportError;
    GameKitCompletion m_pendingAuthentication;
    std::function<void(const GameKitInvite*, const std::vector<std::string>&)> m_inviteHandler;
    std::function<void()> m_authenticationChanged;
    IGameKitDelegate* m_screenDelegates[3] = {};
    bool m_screenOpen[3] = {};
    std::optional<GameKitMatchRequest> m_lastRequest;
    std::optional<GameKitInvite> m_lastInvite;
    std::unique_ptr<GameKitMatch> m_match;
    IGameKitDelegate* m_matchDelegate = nullptr;
    std::vector<Score> m_scores;
    std::vector<Achievement> m_achievements;
};

}  // namespace platform
