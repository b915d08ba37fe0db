#include "Game/Multiplayer/GameCenterGlue.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Shell/CragfallAppDelegate.h"

#include "ferrix/os/Printer.h"

#include <cstdio>

namespace
{

constexpr GoToMainMenuEvent MENU_REASON_ORDINARY = 0;
constexpr GoToMainMenuEvent MENU_REASON_NO_WIFI = 5;
constexpr GoToMainMenuEvent MENU_REASON_INVITATION = 7;
constexpr int MIN_MATCH_PLAYERS = 2;
constexpr int MAX_MATCH_PLAYERS = 4;
constexpr double ACHIEVEMENT_COMPLETE_PERCENT = 100.0;

GameCenter& GC()
{
    return *GCSingleton<GameCenter>::GetInstance();
}

}  // namespace

GameCenterGlue::GameCenterGlue(platform::IGameKit& gameKit, bool& gamecenter, Network network)
    : m_gameKit(gameKit), m_gamecenter(gamecenter), m_network(std::move(network))
{
}

GameCenterGlue::~GameCenterGlue()
{
    m_gameKit.setInviteHandler(nullptr);
    m_gameKit.setAuthenticationChangedObserver(nullptr);
}

bool GameCenterGlue::AppleGCAvailabilityCheck() const
{
    return m_gameKit.hasLocalPlayerClass() && Device::IsiOSVersionSupported("4.1");
}

// ---- Sign-in ----

void GameCenterGlue::InitAppleGC()
{
    GameCenter& gameCenter = GC();
    gameCenter.m_authenticationRunning = true;
    if (!m_network.hasInternet || !m_network.hasInternet())
    {
        gameCenter.m_authenticated = false;
        gameCenter.m_authenticationRunning = false;
        gameCenter.m_viewRequest = false;
        return;
    }
    activityIndicatorSpinning = true;
    m_gameKit.authenticateLocalPlayer(
        [this](const platform::GameKitError* error)
        {
            GameCenter& center = GC();
            activityIndicatorSpinning = false;
            ++center.m_signInAttempts;
            center.m_viewRequest = false;
            if (error != nullptr)
            {
                ferrix::os::Printer::logf(ferrix::ELL_WARNING, "GameCenter: +[%d]+", error->code);
                center.ProcessGCAPIError("authenticateWithCompletionHandler",
                                         error->description.c_str());
                center.m_authenticated = false;
                center.m_authenticationRunning = false;
                return;
            }
            center.m_authenticated = true;
            const std::string playerId = m_gameKit.localPlayerId();
            const std::string alias = m_gameKit.localPlayerAlias();
            center.m_localPlayerId = playerId;
            center.SetGCPlayerAlias(alias.c_str());
            center.GCAddToJoinPlayerList(playerId.c_str());
            ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "GameCenter: --> My user id: %s",
                                      playerId.c_str());
            center.SetPlayerIDStatus(playerId.c_str(), "InitAppleGC", true);
            m_gameKit.setInviteHandler(
                [this](const platform::GameKitInvite* accepted, const std::vector<std::string>&)
                { OnInvitation(accepted); });
            m_gameKit.setAuthenticationChangedObserver([this] { GCAuthenticationChanged(); });
            m_gameKit.loadFriends(
                [](int count, const platform::GameKitError* friendsError)
                {
                    if (friendsError != nullptr)
                    {
                        GC().ProcessGCAPIError("+ Fetch friends list +",
                                               friendsError->description.c_str());
                        return;
                    }
                    GC().GCFriends(count);
                });
            center.EnableGCFeatures();
            center.m_authenticationRunning = false;
        });
}

void GameCenterGlue::GCAuthenticationChanged()
{
    GC().m_authenticated = false;
}

void GameCenterGlue::OnInvitation(const platform::GameKitInvite* accepted)
{
    if (accepted == nullptr)
    {
        return;
    }
    GameCenter& gameCenter = GC();
    gameCenter.m_acceptingInvite = true;
    gameCenter.m_startedFromInvite = true;
    pendingInvite = *accepted;
    if (gameCenter.m_matchmakerShown)
    {
        m_gameKit.dismissScreen(platform::GameKitScreen::Matchmaker);
    }
    Singleton<Application>::s_inst.GoToMainMenu(MENU_REASON_INVITATION);
}

// ---- Screens ----

void GameCenterGlue::DisplayAchievementsList()
{
    if (!m_network.hasWifi || !m_network.hasWifi())
    {
        Singleton<Application>::s_inst.GoToMainMenu(MENU_REASON_NO_WIFI);
        return;
    }
    achievementsViewController = true;
    m_gameKit.presentScreen(platform::GameKitScreen::Achievements, this, nullptr, nullptr);
}

void GameCenterGlue::DisplayLeaderboards()
{
    if (!m_network.hasWifi || !m_network.hasWifi())
    {
        Singleton<Application>::s_inst.GoToMainMenu(MENU_REASON_NO_WIFI);
        return;
    }
    leaderViewController = true;
    m_gameKit.presentScreen(platform::GameKitScreen::Leaderboards, this, nullptr, nullptr);
}

void GameCenterGlue::achievementViewControllerDidFinish()
{
    m_gameKit.dismissScreen(platform::GameKitScreen::Achievements);
    achievementsViewController = false;
}

void GameCenterGlue::leaderboardViewControllerDidFinish()
{
    m_gameKit.dismissScreen(platform::GameKitScreen::Leaderboards);
    leaderViewController = false;
}

void GameCenterGlue::showGCError(const platform::GameKitError& error)
{
    lastAlert = GameCenterAlert{"Error", error.description, "Dismiss"};
    ferrix::os::Printer::log("GameCenter: Error", error.description.c_str(), ferrix::ELL_WARNING);
}

// ---- Matchmaker ----

void GameCenterGlue::OpenMatchmaker(const platform::GameKitMatchRequest* request,
                                    const platform::GameKitInvite* invite)
{
    matchmakerViewController = true;
    m_gameKit.presentScreen(platform::GameKitScreen::Matchmaker, this, request, invite);
}

void GameCenterGlue::DisplayMatchMakingUI()
{
    m_gamecenter = true;
    GameCenter& gameCenter = GC();
    platform::GameKitMatchRequest request;
    request.playerGroup = gameCenter.GetGCPlayerGroup();
    gameCenter.m_matchmakerShown = true;
    request.minPlayers = MIN_MATCH_PLAYERS;
    request.maxPlayers = MAX_MATCH_PLAYERS;
    OpenMatchmaker(&request, nullptr);
}

void GameCenterGlue::DisplayMatchMakingUIWithPendingInvite()
{
    GC().m_matchmakerShown = true;
    OpenMatchmaker(nullptr, pendingInvite ? &*pendingInvite : nullptr);
}

void GameCenterGlue::matchmakerViewControllerDidFindMatch(platform::GameKitMatch& match)
{
    m_gamecenter = false;
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION,
                              "GameCenter: matchmakerViewController:didFindMatch: +++ Expecting "
                              "%d players ...",
                              match.expectedPlayerCount);
    if (match.expectedPlayerCount > 0)
    {
        dmatch = &match;
        m_gameKit.setMatchDelegate(match, this);
        return;
    }
    StartGame(match);
}

void GameCenterGlue::matchPlayerDidChangeState(platform::GameKitMatch& match,
                                               const std::string& /*playerId*/, int state)
{
    if (state == platform::GAMEKIT_PLAYER_CONNECTED && match.expectedPlayerCount == 0)
    {
        StartGame(match);
    }
}

void GameCenterGlue::StartGame(platform::GameKitMatch& match)
{
    GameCenter& gameCenter = GC();
    for (const std::string& playerId : match.playerIDs)
    {
        gameCenter.GCAddToJoinPlayerList(playerId.c_str());
        gameCenter.SetPlayerIDStatus(playerId.c_str(), "StartGame", true);
    }
    ferrix::os::Printer::log("GameCenter: StartGame +++ Everybody is connected. Start game ...");
    m_gameKit.dismissScreen(platform::GameKitScreen::Matchmaker);
    matchmakerViewController = false;
    gameCenter.m_matchmakerShown = false;
    pendingInvite.reset();
    gameCenter.m_acceptingInvite = false;
    dmatch = nullptr;
    gameCenter.GCStartMultiplayerGame();
}

void GameCenterGlue::matchmakerViewControllerWasCancelled()
{
    m_gamecenter = false;
    m_gameKit.dismissScreen(platform::GameKitScreen::Matchmaker);
    matchmakerViewController = false;
    GameCenter& gameCenter = GC();
    gameCenter.m_matchmakerShown = false;
    if (pendingInvite)
    {
        gameCenter.m_acceptingInvite = false;
        gameCenter.m_startedFromInvite = false;
        pendingInvite.reset();
        Singleton<Application>::s_inst.GoToMainMenu(MENU_REASON_ORDINARY);
    }
}

void GameCenterGlue::matchmakerViewControllerDidFailWithError(const platform::GameKitError& error)
{
    m_gamecenter = false;
    showGCError(error);
}

void GameCenterGlue::matchDidFailWithError(const platform::GameKitError& error)
{
    showGCError(error);
}

void GameCenterGlue::matchConnectionWithPlayerFailed(const std::string& /*playerId*/,
                                                     const platform::GameKitError& error)
{
    showGCError(error);
}

void GameCenterGlue::matchDidReceiveData(const std::vector<std::uint8_t>& /*data*/,
                                         const std::string& /*playerId*/)
{
}

// ---- Reports ----

void GameCenterGlue::SubmitScore(std::int32_t score)
{
    const GameCenter& gameCenter = GC();
    if (!gameCenter.m_featuresEnabled || !gameCenter.m_authenticated)
    {
        return;
    }
    m_gameKit.reportScore(static_cast<std::int64_t>(score), LEADERBOARD_CATEGORY,
                          [](const platform::GameKitError* error)
                          {
                              if (error != nullptr)
                              {
                                  GC().ProcessGCAPIError("SubmitGameCenterScore",
                                                         error->description.c_str());
                              }
                          });
}

void GameCenterGlue::SubmitAchievement(const char* identifier)
{
    const GameCenter& gameCenter = GC();
    if (identifier == nullptr || !gameCenter.m_featuresEnabled || !gameCenter.m_authenticated)
    {
        return;
    }
    m_gameKit.reportAchievement(identifier, ACHIEVEMENT_COMPLETE_PERCENT,
                                [](const platform::GameKitError* error)
                                {
                                    if (error != nullptr)
                                    {
                                        GC().ProcessGCAPIError("SubmitGameCenterAchievement",
                                                               error->description.c_str());
                                    }
                                });
}

void SubmitGameCenterScore(std::int32_t score)
{
    if (CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance())
    {
        delegate->GetGameCenter().SubmitScore(score);
    }
}

void SubmitGameCenterAchievement(const char* identifier)
{
    if (CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance())
    {
        delegate->GetGameCenter().SubmitAchievement(identifier);
    }
}
