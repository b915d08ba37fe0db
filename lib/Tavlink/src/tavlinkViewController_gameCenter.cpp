// Game Center and the trophies: the player's sign-in, Game Center's own screens over the views,
// score and achievement reports, the trophy record and banner, and the registration of the
// signed-in player with the social service. The registration's key prefix is read from the
// social library's configuration and never logged; its request runs on a worker thread and its
// reply comes back through the main-thread queue.
#include "tavlinkViewController_page.h"

#include "Orbnet/OrbnetKeyValueFile.h"
#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/GameCenterRegistration.h"
#include "Tavlink/OrbnetSereverConfig.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/tavlinkViewController.h"
#include "platform/GameKit.h"

#include <charconv>
#include <cstdio>
#include <iterator>

namespace
{

constexpr char CONFIG_FILE[] = "oconf.bar";
constexpr char KEY_PREFIX_NAME[] = "GameCenterKey";
constexpr std::size_t KEY_PREFIX_CHARS = 8;
constexpr std::size_t MAX_CONFIG_LINE_BYTES = 1024;
constexpr int LOWEST_VERSION[] = {4, 1};

/// Whether the dotted version (leading digits of each part) is 4.1 or later.
bool IsVersionUsable(const std::string& version)
{
    const char* at = version.data();
    const char* const end = version.data() + version.size();
    for (std::size_t i = 0; i < std::size(LOWEST_VERSION); ++i)
    {
        int part = 0;
        const auto [next, error] = std::from_chars(at, end, part);
        if (error != std::errc())
        {
            // A missing part counts as 0: "4" is below "4.1".
            return i > 0 && LOWEST_VERSION[i] == 0;
        }
        if (part != LOWEST_VERSION[i])
        {
            return part > LOWEST_VERSION[i];
        }
        at = next < end && *next == '.' ? next + 1 : end;
    }
    return true;
}

void LogOutcome(const char* what, const platform::GameKitError* error)
{
    if (error != nullptr)
    {
        std::fprintf(stderr, "social portal: %s: error %s\n", what, error->description.c_str());
    }
}

}  // namespace

// ---- Game Center ----

bool tavlinkViewController::isGameCenterAvailableFunc() const
{
    return m_setup.gameKit != nullptr && m_setup.gameKit->hasLocalPlayerClass() &&
           IsVersionUsable(m_setup.firmware);
}

void tavlinkViewController::loginGameCenter()
{
    if (!isGameCenterAvailableFunc())
    {
        return;
    }
    m_isGameCenterAvailable = false;
    m_setup.gameKit->authenticateLocalPlayer([](const platform::GameKitError* error)
                                             { LogOutcome("Game Center sign-in", error); });
}

bool tavlinkViewController::notifyTrophyGameCenter(const char* identifier)
{
    const std::string name = identifier != nullptr ? identifier : "";
    if (m_isGameCenterAvailable || m_setup.gameKit == nullptr)
    {
        (void)EnsureState().NotifyTrophyGameCenterWithoutReconnect(name.c_str());
        return true;
    }
    m_setup.gameKit->authenticateLocalPlayer(
        [this, name](const platform::GameKitError* error)
        {
            LogOutcome("Game Center sign-in", error);
            if (error == nullptr)
            {
                (void)EnsureState().NotifyTrophyGameCenterWithoutReconnect(name.c_str());
            }
        });
    return true;
}

bool tavlinkViewController::sendScoreToGameCenter(std::int64_t score, const std::string& category)
{
    if (m_setup.gameKit != nullptr)
    {
        m_setup.gameKit->reportScore(score, category,
                                     [](const platform::GameKitError* error)
                                     {
                                         LogOutcome("Game Center score", error);
                                         if (error == nullptr)
                                         {
                                             std::fprintf(stderr, "social portal: score sent\n");
                                         }
                                     });
    }
    return true;
}

void tavlinkViewController::openGC()
{
    OpenGameCenterScreen(false);
}

void tavlinkViewController::openGCAchivements()
{
    OpenGameCenterScreen(true);
}

void tavlinkViewController::OpenGameCenterScreen(bool achievements)
{
    m_isInGC = true;
    platform::IGameKit* gameKit = m_setup.gameKit;
    if (gameKit == nullptr)
    {
        return;
    }
    if (m_gameCenterScreens == nullptr)
    {
        m_gameCenterScreens = std::make_unique<GameCenterScreens>(*this);
    }
    const platform::GameKitScreen screen = achievements ? platform::GameKitScreen::Achievements
                                                        : platform::GameKitScreen::Leaderboards;
    if (!gameKit->localPlayerId().empty())
    {
        gameKit->presentScreen(screen, m_gameCenterScreens.get(), nullptr, nullptr);
        return;
    }
    gameKit->authenticateLocalPlayer(
        [this, gameKit, screen, achievements](const platform::GameKitError* error)
        {
            LogOutcome("Game Center sign-in", error);
            if (error != nullptr)
            {
                return;
            }
            if (achievements)
            {
                processLogin(m_deviceToken.c_str());
            }
            gameKit->presentScreen(screen, m_gameCenterScreens.get(), nullptr, nullptr);
        });
}

void tavlinkViewController::leaderboardViewControllerDidFinish()
{
    if (m_setup.gameKit != nullptr)
    {
        m_setup.gameKit->dismissScreen(platform::GameKitScreen::Leaderboards);
    }
}

void tavlinkViewController::achievementViewControllerDidFinish()
{
    if (m_setup.gameKit != nullptr)
    {
        m_setup.gameKit->dismissScreen(platform::GameKitScreen::Achievements);
    }
}

// ---- Registration with the social service ----

void tavlinkViewController::processLogin(const char* deviceToken)
{
    m_isGameCenterAvailable = true;
    GameCenterRegistrationValues values;
    const tavlink::OrbnetSereverConfig config(tavlink::ClientSettings(m_setup.client));
    values.gameId = config.GetQGI();
    (void)ReadKeyValueFile(TavlinkGetConfigFilePath(CONFIG_FILE), MAX_CONFIG_LINE_BYTES,
                           [&values](const std::string& key, const std::string& value)
                           {
                               if (key == KEY_PREFIX_NAME)
                               {
                                   values.keyPrefix = value;
                               }
                           });
    if (m_setup.gameKit != nullptr)
    {
        values.alias = m_setup.gameKit->localPlayerAlias();
        values.playerId = m_setup.gameKit->localPlayerId();
    }
    if (values.playerId.empty() || values.keyPrefix.size() != KEY_PREFIX_CHARS)
    {
        std::fprintf(stderr, "social portal: no Game Center registration: %s\n",
                     values.playerId.empty() ? "no signed-in player"
                                             : "no request key in the configuration");
        return;
    }
    values.udid = m_setup.udid;
    values.country = m_setup.country;
    values.deviceToken = deviceToken != nullptr ? deviceToken : "";
    const std::string address = GameCenterRegistrationAddress(values);
    std::fprintf(stderr, "social portal: address=%s\n", OrbnetMaskSecrets(address).c_str());
    if (m_registration == nullptr)
    {
        m_registration = std::make_unique<GameCenterRegistration>(
            tavlink::ClientSettings(m_setup.client), m_mainThread);
    }
    (void)m_registration->Start(m_setup.webHost, address,
                                [this](const std::string& reply) { OnRegistrationReply(reply); });
}

bool tavlinkViewController::IsRegistering() const
{
    return m_registration != nullptr && m_registration->IsRunning();
}

void tavlinkViewController::OnRegistrationReply(const std::string& reply)
{
    std::string user;
    std::string password;
    if (!ReadGameCenterLogin(reply, user, password))
    {
        // The reply may hold a password: only its size is logged.
        std::fprintf(stderr, "social portal: registration reply of %zu bytes not taken\n",
                     reply.size());
        return;
    }
    std::fprintf(stderr, "social portal: Game Center player registered as %s\n", user.c_str());
    if (!SaveUserInfo(true, user.c_str(), password.c_str()))
    {
        std::fprintf(stderr, "social portal: the registered login could not be stored\n");
    }
}

// ---- Trophies ----

bool tavlinkViewController::NotifyTrophy(int index)
{
    return EnsureState().NotifyTrophy(index);
}

void tavlinkViewController::initShowUnlockMessageWithView(PopupHostView* view)
{
    m_popup.initShowUnlockMessageWithView(view);
}

void tavlinkViewController::showMessageTrophyUnlocked(int trophy, int language)
{
    setGameLanguage(language);
    addMessage(trophy);
}
