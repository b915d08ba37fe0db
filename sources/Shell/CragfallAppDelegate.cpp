#include "Shell/CragfallAppDelegate.h"

#include "Core/Application/Application.h"
#include "Shell/EAGLView.h"
#include "ferrix/os/Printer.h"
#include "platform/Reachability.h"

int g_nAppExit = 0;

namespace
{

/// The view's timer interval; the display link paces by refreshes instead.
constexpr double ANIMATION_INTERVAL_S = 1.0 / 120.0;

CragfallAppDelegate* s_appDelInstance = nullptr;

}  // namespace

void GameEnd()
{
    g_nAppExit = 1;
}

CragfallAppDelegate::CragfallAppDelegate(EAGLView& view, NetworkSettings network)
    : m_view(view), m_network(std::move(network))
{
}

CragfallAppDelegate::~CragfallAppDelegate()
{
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
    // No movie plays on the desktop and no intro timer waits, so only the flag is decided.
    m_restartMovie = false;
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
    Singleton<Application>::s_inst.Resume();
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
