#include "Shell/CragfallAppDelegate.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/MediaPlayer/MovieSubtitles.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/GameCenterGlue.h"
#include "Game/States/GSKeyboard.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"
#include "Shell/EAGLView.h"
#include "Shell/TextField.h"
#include "Utils/Utf8Text.h"
#include "ferrix/os/Printer.h"
#include "platform/FrameClock.h"
#include "platform/LocalGameKit.h"
#include "platform/Reachability.h"

int g_nAppExit = 0;

namespace
{

/// The view's timer interval; the display link paces by refreshes instead.
constexpr double ANIMATION_INTERVAL_S = 1.0 / 120.0;
/// The wait before a dropped start-up movie is played again.
constexpr std::uint64_t MOVIE_RESTART_WAIT_US = 500000;
constexpr std::uint32_t KEY_RETURN = 13;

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
    if (IsMoviePlaying())
    {
        m_restartMovie = MovieWillResignActive();
    }
    else if (m_view.HasPendingIntroTimer())
    {
        m_view.CancelIntroTimer();
        Singleton<Application>::s_inst.m_introMoviePending = true;
    }
    else
    {
        m_restartMovie = false;
    }
    m_view.setAnimationInterval(0.0);
    Singleton<Application>::s_inst.Pause();
}

void CragfallAppDelegate::applicationDidBecomeActive()
{
    if (m_active || m_terminated)
    {
        return;
    }
    m_active = true;
    Application& application = Singleton<Application>::s_inst;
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
    application.Resume();
    m_view.setAnimationInterval(ANIMATION_INTERVAL_S);
    m_view.stopAnimation();
    m_view.startAnimation();
}

void CragfallAppDelegate::applicationDidReceiveMemoryWarning()
{
    Singleton<Application>::s_inst.m_memoryWarning = true;
}

void CragfallAppDelegate::applicationWillTerminate()
{
    if (m_terminated)
    {
        return;
    }
    m_terminated = true;
    m_view.stopAnimation();
    Singleton<Application>::s_inst.Quit();
}

void CragfallAppDelegate::firstUpdateInit()
{
    m_internetReachable = platform::Reachability::reachabilityWithHostName(
        m_network.serviceHost, m_network.servicePort, m_network.connectTimeoutMs);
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

void CragfallAppDelegate::SetGameKit(std::unique_ptr<platform::IGameKit> gameKit)
{
    m_gameCenterGlue.reset();
    m_gameKit = std::move(gameKit);
    GameCenterGlue::Network network;
    network.hasInternet = [this] { return DoWeHaveInternet(); };
    network.hasWifi = [this] { return testWifiConnection(); };
    m_gameCenterGlue = std::make_unique<GameCenterGlue>(*m_gameKit, m_gamecenter, network);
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
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        events->Raise(EvKeyboard(0, KEY_RETURN, false, false, false));
    }
    return true;
}

bool CragfallAppDelegate::DoWeHaveInternet()
{
    if (m_internetReachable == nullptr)
    {
        m_internetIsaccessible = false;
        return false;
    }
    switch (m_internetReachable->currentReachabilityStatus())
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
