#pragma once

#include "platform/GameKit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class GameCenter;

/// An alert shown to the player.
struct GameCenterAlert
{
    std::string title;
    std::string message;
    std::string cancelButton;
};

/// The application delegate's bridge to the game service: checks that it can be used, signs
/// the local player in, accepts invitations, shows the achievement, leaderboard and matchmaker
/// screens, turns a found match into the start of a multiplayer game and reports scores and
/// achievements. Drives the GameCenter object (GCSingleton<GameCenter>). Main thread only.
class GameCenterGlue : public platform::IGameKitDelegate
{
public:
    /// The network answers the glue needs.
    struct Network
    {
        /// The online service can be reached (sign-in needs it).
        std::function<bool()> hasInternet;
        /// A Wi-Fi connection exists (the screens need it).
        std::function<bool()> hasWifi;
    };

    /// The leaderboard scores go to.
    static constexpr const char* LEADERBOARD_CATEGORY = "com.halvorin.thornreach2.Leaders";

    /// gameKit and gamecenter (the delegate's "matchmaker open" flag) are not owned and must
    /// outlive the glue.
    GameCenterGlue(platform::IGameKit& gameKit, bool& gamecenter, Network network);
    ~GameCenterGlue() override;
    GameCenterGlue(const GameCenterGlue&) = delete;
    GameCenterGlue& operator=(const GameCenterGlue&) = delete;

    /// The service exists and the system version is at least 4.1.
    [[nodiscard]] bool AppleGCAvailabilityCheck() const;
    /// Signs the local player in (at once not signed in without internet).
    void InitAppleGC();
    /// The sign-in changed elsewhere: not authenticated.
    void GCAuthenticationChanged();
    /// Without Wi-Fi these return to the main menu with reason 5 instead.
    void DisplayAchievementsList();
    void DisplayLeaderboards();
    void DisplayMatchMakingUI();
    /// The matchmaker for the accepted invitation.
    void DisplayMatchMakingUIWithPendingInvite();
    /// An alert titled "Error" with the description and the button "Dismiss".
    void showGCError(const platform::GameKitError& error);
    /// Reports score (features enabled and signed in only).
    void SubmitScore(std::int32_t score);
    /// Reports identifier as complete (features enabled and signed in only).
    void SubmitAchievement(const char* identifier);

    // ---- Service callbacks ----

    void achievementViewControllerDidFinish() override;
    void leaderboardViewControllerDidFinish() override;
    void matchmakerViewControllerDidFindMatch(platform::GameKitMatch& match) override;
    void matchmakerViewControllerWasCancelled() override;
    void matchmakerViewControllerDidFailWithError(const platform::GameKitError& error) override;
    void matchPlayerDidChangeState(platform::GameKitMatch& match, const std::string& playerId,
                                   int state) override;
    void matchDidFailWithError(const platform::GameKitError& error) override;
    void matchConnectionWithPlayerFailed(const std::string& playerId,
                                         const platform::GameKitError& error) override;
    void matchDidReceiveData(const std::vector<std::uint8_t>& data,
                             const std::string& playerId) override;

    // ---- Delegate state ----

    [[nodiscard]] bool hasPendingInvite() const { return pendingInvite.has_value(); }
    bool activityIndicatorSpinning = false;
    bool achievementsViewController = false;
    bool leaderViewController = false;
    bool matchmakerViewController = false;
    std::optional<platform::GameKitInvite> pendingInvite;
    /// A match still waiting for players; not owned.
    platform::GameKitMatch* dmatch = nullptr;
    /// The last alert shown, if any.
    std::optional<GameCenterAlert> lastAlert;

private:
    void OnInvitation(const platform::GameKitInvite* accepted);
    void StartGame(platform::GameKitMatch& match);
    void OpenMatchmaker(const platform::GameKitMatchRequest* request,
                        const platform::GameKitInvite* invite);

    platform::IGameKit& m_gameKit;
    bool& m_gamecenter;
    Network m_network;
};

/// Reports a score through the delegate's glue; called on the return to the main menu.
void SubmitGameCenterScore(std::int32_t score);
/// Reports an achievement as complete through the delegate's glue.
void SubmitGameCenterAchievement(const char* identifier);
