#include "Shell/CragfallAppDelegate.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/Device/InterfaceOrientation.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/AccelerometerBase.h"
#include "Core/IO/TouchScreenBase.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/MediaPlayer/MovieSubtitles.h"
#include "Data/Text/StringManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/GameCenterGlue.h"
#include "Game/States/GSKeyboard.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"
#include "Shell/AlertDialog.h"
#include "Shell/EAGLView.h"
#include "Shell/LinkRequest.h"
#include "Shell/PromotionPageHost.h"
#include "Shell/SocialPortalHost.h"
#include "Shell/TextField.h"
#include "Utils/Utf8Text.h"

#include "Tavlink/ZnpFiles.h"
#include "ferrix/IDevice.h"
#include "ferrix/SEvent.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/os/Printer.h"
#include "platform/FrameClock.h"
#include "platform/LocalGameKit.h"
#include "platform/Reachability.h"

#include <algorithm>
#include <cstring>

int g_nAppExit = 0;
std::int32_t g_pushNotificationCnt = 0;
char userName[32] = {};
char devTokenStr[128] = {};

namespace
{

/// The view's timer interval; the display link paces by refreshes instead.
constexpr double ANIMATION_INTERVAL_S = 1.0 / 120.0;
/// The wait before a dropped start-up movie is played again.
constexpr std::uint64_t MOVIE_RESTART_WAIT_US = 500000;
/// Badge, sound and alert.
constexpr std::uint32_t REMOTE_NOTIFICATION_TYPES = 7;
/// Push registration needs this system version.
constexpr const char* PUSH_SYSTEM_VERSION = "3.0";
constexpr int ALERT_BUTTON_PLAY = 1;
/// The start mode of the "Play" button of a push notification.
constexpr int START_FROM_PUSH = 2;

void ForgetUserName()
{
    std::memset(userName, 0, sizeof(userName));
}

CragfallAppDelegate* s_appDelInstance = nullptr;

}  // namespace

void GameEnd()
{
    g_nAppExit = 1;
}

CragfallAppDelegate::CragfallAppDelegate(EAGLView& view, NetworkSettings network)
    : m_view(view), m_network(std::move(network))
{
    SetGameKit(std::make_unique<platform::LocalGameKit>());
}

CragfallAppDelegate::~CragfallAppDelegate()
{
    m_gameCenterGlue.reset();
    if (s_appDelInstance == this)
    {
        s_appDelInstance = nullptr;
    }
}

CragfallAppDelegate* CragfallAppDelegate::GetInstance()
{
    return s_appDelInstance;
}

bool CragfallAppDelegate::didFinishLaunchingWithOptions(const std::string& launchOptionsJson)
{
    m_znp = false;
    m_tavlink = false;
    m_restartMovie = false;
    if (!loadPushNotifyOptions(launchOptionsJson, true, m_invitation))
    {
        m_invitation = PushInvitation();
    }
    else
    {
        (void)Utf8CopyCut(userName, sizeof(userName), m_invitation.userName.c_str());
    }
    s_appDelInstance = this;
    m_view.SetDelegate(this);
    m_view.setAnimationInterval(ANIMATION_INTERVAL_S);
    m_view.startAnimation();
    m_active = true;
    return true;
}

void CragfallAppDelegate::applicationWillResignActive()
{
    if (!m_active || m_terminated)
    {
        return;
    }
    m_active = false;
    m_view.stopAnimation();
    if (g_pushNotificationCnt <= 0)
    {
        if (IsMoviePlaying())
        {
            m_restartMovie = MovieWillResignActive();
        }
        else if (m_view.HasPendingIntroTimer())
        {
            m_view.CancelIntroTimer();
            App().m_introMoviePending = true;
        }
        else
        {
            m_restartMovie = false;
        }
    }
    m_view.setAnimationInterval(0.0);
    App().Pause();
}

void CragfallAppDelegate::applicationDidBecomeActive()
{
    if (m_active || m_terminated)
    {
        return;
    }
    m_active = true;
    if (g_pushNotificationCnt <= 0)
    {
        ResumeStartupMovie();
    }
    App().Resume();
    m_view.setAnimationInterval(ANIMATION_INTERVAL_S);
    m_view.stopAnimation();
    m_view.startAnimation();
}

void CragfallAppDelegate::applicationWillEnterForeground()
{
    if (m_znp && m_promotionPage != nullptr)
    {
        m_promotionPage->refreshWebView();
    }
    if (m_tavlink && m_socialPortal != nullptr)
    {
        m_socialPortal->ReloadHomePage();
    }
}

void CragfallAppDelegate::buttonEventGet(int)
{
    std::int32_t language =
        StringManager::TranslateGameLanguageToTavlink(App().GetSettingsLanguage(0));
    language = language < 0 ? 0 : language;
    static constexpr const char* LINK_LANGUAGES[] = {"EN", "FR", "DE", "IT",
                                                     "SP", "JP", "KR", "CN"};
    char version[16] = {};
    App().GetVersionString(version, sizeof(version), false);
    const std::string address =
        m_promotionPage != nullptr
            ? m_promotionPage->LinkAddress(LINK_LANGUAGES[language < 8 ? language : 0], version)
            : "";
    if (address.empty())
    {
        ferrix::os::Printer::log("link request: no promotion service is configured",
                                 ferrix::ELL_WARNING);
        return;
    }
    if (m_linkRequest == nullptr)
    {
        m_linkRequest = std::make_unique<LinkRequest>();
    }
    if (m_linkRequest->Start(address))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "link request: %s", address.c_str());
    }
}

void CragfallAppDelegate::LinkStep()
{
    bool ok = false;
    std::string address;
    if (m_linkRequest == nullptr || !m_linkRequest->TakeResult(ok, address))
    {
        return;
    }
    if (ok && ZnpOpenOutside(address))
    {
        return;
    }
    std::int32_t language =
        StringManager::TranslateGameLanguageToTavlink(App().GetSettingsLanguage(LANGUAGE_ENGLISH));
    const LinkFailureAlert text = LinkFailureText(language < 0 ? 0 : language);
    ferrix::os::Printer::logf(ferrix::ELL_WARNING, "link request: connection failed: %s",
                              text.message);
    PushAlert alert;
    alert.message = text.message;
    alert.cancelButton = text.button;
    m_alerts.push_back(std::move(alert));
}

bool CragfallAppDelegate::startZNP(PromotionPageHost& page, int language)
{
    m_znp = page.Open(language);
    return m_znp;
}

void CragfallAppDelegate::ResumeStartupMovie()
{
    Application& application = App();
    if (IsMoviePlaying())
    {
        MovieDidBecomeActive();
        ClearSubtitles();
    }
    else if (m_restartMovie)
    {
        GetMovieClock().sleepUs(MOVIE_RESTART_WAIT_US);
        if (application.m_introMoviePending)
        {
            application.PlayHVLogo();
        }
        else
        {
            application.m_introMoviePending = true;
        }
    }
}

void CragfallAppDelegate::applicationDidReceiveMemoryWarning()
{
    App().m_memoryWarning = true;
}

void CragfallAppDelegate::applicationWillTerminate()
{
    if (m_terminated)
    {
        return;
    }
    m_terminated = true;
    m_view.stopAnimation();
    // The dialog takes touches through the application's event manager, which quitting ends.
    App().m_topLayer = nullptr;
    m_alertDialog.reset();
    App().Quit();
}

void CragfallAppDelegate::firstUpdateInit()
{
    m_internetReachable = platform::Reachability::reachabilityWithHostName(
        m_network.serviceHost, m_network.servicePort, m_network.connectTimeoutMs);
    if (Device::IsiOSVersionSupported(PUSH_SYSTEM_VERSION))
    {
        ferrix::os::Printer::log("++ Registering for remote notification", ferrix::ELL_INFORMATION);
        registerForRemoteNotificationTypes(REMOTE_NOTIFICATION_TYPES);
    }
    GameCenter& gameCenter = *GCSingleton<GameCenter>::GetInstance();
    if (m_gameCenterGlue->AppleGCAvailabilityCheck())
    {
        gameCenter.EnableGCFeatures();
    }
    else
    {
        gameCenter.DisableGCFeatures();
    }
}

// ---- Push notifications ----

void CragfallAppDelegate::registerForRemoteNotificationTypes(std::uint32_t types)
{
    (void)types;
    didFailToRegisterForRemoteNotificationsWithError(
        "no push notification service on this platform");
}

void CragfallAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    const std::uint8_t* token, std::size_t size)
{
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    const std::size_t count = token != nullptr ? std::min(size, (sizeof(devTokenStr) - 1) / 2) : 0;
    for (std::size_t index = 0; index < count; ++index)
    {
        devTokenStr[2 * index] = HEX_DIGITS[token[index] >> 4];
        devTokenStr[2 * index + 1] = HEX_DIGITS[token[index] & 0x0F];
    }
    devTokenStr[2 * count] = '\0';
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION,
                              "Remote notification Reg successful; data=%s ", devTokenStr);
    GCSingleton<GameCenter>::GetInstance()->m_pushDeviceToken = devTokenStr;
}

void CragfallAppDelegate::didFailToRegisterForRemoteNotificationsWithError(const char* error)
{
    // Expected on this platform, so not a warning.
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "Error in registration. Error: %s",
                              error != nullptr ? error : "unknown");
}

void CragfallAppDelegate::didReceiveRemoteNotification(const std::string& payloadJson)
{
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "Notification Received! Dict: %s",
                              payloadJson.c_str());
    PushAlert alert;
    if (!m_view.m_hasPlayIntroMovie)
    {
        applicationWillResignActive();
        ++g_pushNotificationCnt;
        alert.holdsStartupMovies = true;
    }
    PushInvitation invitation;
    if (loadPushNotifyOptions(payloadJson, false, invitation))
    {
        m_invitation = invitation;
        (void)Utf8CopyCut(userName, sizeof(userName), invitation.userName.c_str());
        alert.title = "Thornreach 2";
        alert.message = invitation.alertBody;
        alert.cancelButton = "Cancel";
        alert.otherButton = "Play";
    }
    else
    {
        alert.title = "ERROR!";
        alert.message = "Failed to read notification.";
        alert.cancelButton = "OK";
    }
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "alert \"%s\": %s", alert.title.c_str(),
                              alert.message.c_str());
    m_alerts.push_back(std::move(alert));
}

void CragfallAppDelegate::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (m_alerts.empty())
    {
        return;
    }
    const PushAlert alert = std::move(m_alerts.back());
    m_alerts.pop_back();
    // Only an alert that paused the start-up movies counts, so a count never outlives them.
    if (alert.holdsStartupMovies && --g_pushNotificationCnt <= 0)
    {
        g_pushNotificationCnt = 0;
        if (m_active)
        {
            // The window came back while the alerts were up: the game runs already.
            ResumeStartupMovie();
        }
        else
        {
            applicationDidBecomeActive();
        }
    }
    if (buttonIndex == ALERT_BUTTON_PLAY && !alert.otherButton.empty())
    {
        m_view.autoStartGame(START_FROM_PUSH, userName);
    }
    ForgetUserName();
}

void CragfallAppDelegate::PresentAlerts()
{
    Application& application = App();
    if (m_alertDialog != nullptr)
    {
        const int answer = m_alertDialog->takeAnswer();
        if (answer >= 0)
        {
            application.m_topLayer = nullptr;
            m_alertDialog.reset();
            alertViewClickedButtonAtIndex(answer);
        }
    }
    if (m_alertDialog == nullptr && !m_alerts.empty() && application.m_device != nullptr)
    {
        m_alertDialog = std::make_unique<AlertDialog>(m_alerts.back(),
                                                      *application.m_device->getGUIEnvironment(),
                                                      application.m_eventManager);
        application.m_topLayer = m_alertDialog->layer();
    }
    if (m_alertDialog != nullptr && application.m_paused)
    {
        // The paused game neither reads touches nor draws: the alert keeps its own frames.
        if (application.m_touchScreen != nullptr)
        {
            application.m_touchScreen->ProcessEvents();
        }
        application.DrawBlackFrame(true);
    }
}

// ---- Orientation ----

void CragfallAppDelegate::didRotate()
{
    if (m_tavlink || m_znp)
    {
        return;
    }
    const std::int32_t orientation = m_view.GetDeviceOrientation();
    if (orientation != ORIENTATION_LANDSCAPE_RIGHT && orientation != ORIENTATION_LANDSCAPE_LEFT)
    {
        return;
    }
    Application& application = App();
    if (application.SetOrientation(orientation, false))
    {
        if (IsMoviePlaying())
        {
            UpdateMovieSubtitlesOrientation(orientation);
        }
        // The status bar has turned: the system's notification of it.
        didChangeStatusBarOrientation();
    }
    if (application.m_keyboardRequested)
    {
        m_view.updateKeyboardOrientation();
    }
}

void CragfallAppDelegate::didChangeStatusBarOrientation()
{
    Application& application = App();
    if (application.IsInZNPOrGameCenter())
    {
        return;
    }
    application.m_statusBarOrientation =
        application.m_currentOrientation == ORIENTATION_LANDSCAPE_LEFT
            ? ORIENTATION_LANDSCAPE_LEFT
            : ORIENTATION_LANDSCAPE_RIGHT;
    if (IsMoviePlaying())
    {
        UpdateMovieSubtitlesOrientation(application.m_currentOrientation);
    }
}

void CragfallAppDelegate::SetGameKit(std::unique_ptr<platform::IGameKit> gameKit)
{
    m_gameCenterGlue.reset();
    m_gameKit = std::move(gameKit);
    GCSingleton<GameCenter>::GetInstance()->m_findsPlayers = m_gameKit->findsPlayers();
    GameCenterGlue::Network network;
    network.hasInternet = [this] { return DoWeHaveInternet(); };
    network.hasWifi = [this] { return testWifiConnection(); };
    m_gameCenterGlue = std::make_unique<GameCenterGlue>(*m_gameKit, m_gamecenter, network);
}

void CragfallAppDelegate::RunGameKit()
{
    m_gameKit->deliverPending();
}

void CragfallAppDelegate::keyPressed(TextField& field)
{
    if (GCSingleton<GameCenter>::GetInstance()->m_authenticationRunning || m_znp || m_tavlink)
    {
        return;
    }
    if (OnScreenKeyboard::s_outMaxLetterCount >= 0)
    {
        field.cutToCharacters(static_cast<std::size_t>(OnScreenKeyboard::s_outMaxLetterCount));
    }
    if (GSKeyboard::s_strBuffer != nullptr)
    {
        (void)Utf8CopyCut(GSKeyboard::s_strBuffer, GSKeyboard::BUFFER_SIZE, field.text().c_str());
    }
}

bool CragfallAppDelegate::textFieldShouldReturn(TextField& field)
{
    field.trimBlanks();
    field.resignFirstResponder();
    if (EventManager* events = App().m_eventManager)
    {
        events->Raise(EvKeyboard(0, ferrix::KEY_RETURN, false, false, false));
    }
    return true;
}

void CragfallAppDelegate::accelerometerDidAccelerate(double xG, double yG, double zG)
{
    if (AccelerometerBase* accelerometer = App().m_accelerometer)
    {
        accelerometer->moved(static_cast<float>(xG), static_cast<float>(yG),
                             static_cast<float>(zG));
    }
}

void CragfallAppDelegate::textFieldDidEndEditing(TextField& field)
{
    field.resignFirstResponder();
}

bool CragfallAppDelegate::DoWeHaveInternet()
{
    if (m_internetReachable == nullptr)
    {
        m_internetIsaccessible = false;
        return false;
    }
    return NoteInternetStatus(m_internetReachable->currentReachabilityStatus());
}

bool CragfallAppDelegate::NoteInternetStatus(platform::NetworkStatus status)
{
    switch (status)
    {
        case platform::REACHABLE_VIA_WIFI:
            ferrix::os::Printer::log("A gateway to the host server is working via WIFI.");
            m_internetIsaccessible = true;
            break;
        case platform::NOT_REACHABLE:
            ferrix::os::Printer::log("A gateway to the host server is down.");
            m_internetIsaccessible = false;
            break;
        case platform::REACHABLE_VIA_WWAN:
            // Cellular data never counts as internet for the game's online services.
            ferrix::os::Printer::log("A gateway to the host server is working via WWAN.");
            m_internetIsaccessible = false;
            break;
    }
    return m_internetIsaccessible;
}

bool CragfallAppDelegate::testWifiConnection()
{
    const auto wifi = platform::Reachability::reachabilityForLocalWiFi(m_network.wifiInterface);
    std::uint32_t flags = 0;
    constexpr std::uint32_t relevant = platform::REACHABILITY_REACHABLE |
                                       platform::REACHABILITY_DIRECT |
                                       platform::REACHABILITY_CELLULAR;
    constexpr std::uint32_t wanted =
        platform::REACHABILITY_REACHABLE | platform::REACHABILITY_DIRECT;
    if (!wifi->readFlags(flags) || (flags & relevant) != wanted)
    {
        return false;
    }
    std::string address;
    return platform::getWiFiIPAddress(m_network.wifiInterface, address);
}

bool CragfallAppDelegate::testBluetoothConnection()
{
    m_bluetoothEnabled = m_bluetoothStandIn ? m_bluetoothStandIn() : false;
    Singleton<Application>::s_inst.m_bluetoothSession = m_bluetoothEnabled;
    return m_bluetoothEnabled;
}

bool doWeHaveInternetAccess()
{
    CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance();
    return delegate != nullptr && delegate->DoWeHaveInternet();
}

bool isWifiEnabled()
{
    CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance();
    return delegate != nullptr && delegate->testWifiConnection();
}

bool isBluetoothEnabled()
{
    CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance();
    if (delegate == nullptr)
    {
        return false;
    }
    (void)delegate->testBluetoothConnection();
    return delegate->m_bluetoothEnabled;
}
