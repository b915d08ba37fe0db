#pragma once

#include "Shell/LaunchNotification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform
{
class IGameKit;
class Reachability;
}  // namespace platform

class EAGLView;
class GameCenterGlue;
class TextField;

/// Where the delegate's network tests look.
struct NetworkSettings
{
    /// The online service's host and TCP port; an empty host is never reachable.
    std::string serviceHost;
    std::uint16_t servicePort = 0;
    /// Time limit of one connection attempt in milliseconds.
    int connectTimeoutMs = 2000;
    /// The Wi-Fi interface; empty takes the first wireless interface.
    std::string wifiInterface;
};

/// Turns the window system's life cycle into calls on the application: focus loss and gain
/// pause and resume it, a close or a termination signal quits it exactly once, low memory sets
/// the memory-warning flag. Answers the network questions. One per process; main thread only.
class CragfallAppDelegate
{
public:
    /// view is not owned and must outlive the delegate.
    CragfallAppDelegate(EAGLView& view, NetworkSettings network);
    ~CragfallAppDelegate();
    CragfallAppDelegate(const CragfallAppDelegate&) = delete;
    CragfallAppDelegate& operator=(const CragfallAppDelegate&) = delete;

    /// The delegate stored at launch, or null; not owned.
    static CragfallAppDelegate* GetInstance();

    /// Launch: reads the launch options (JSON text, may be empty), stores the instance and
    /// starts the view's frame clock. Returns true.
    bool didFinishLaunchingWithOptions(const std::string& launchOptionsJson);
    /// The view stops and the application pauses; a movie that has not started is dropped to be
    /// replayed, a started one pauses. Nothing when already inactive.
    void applicationWillResignActive();
    /// The application resumes and the view restarts; a paused movie resumes, a dropped one is
    /// played again. Nothing when already active.
    void applicationDidBecomeActive();
    void applicationDidReceiveMemoryWarning();
    /// Application::Quit, the first time only; afterwards IsTerminated is true.
    void applicationWillTerminate();
    [[nodiscard]] bool IsTerminated() const { return m_terminated; }
    [[nodiscard]] bool IsActive() const { return m_active; }

    /// Once, from the view's first tick: creates the service host's reachability and enables
    /// the Game Center features when the service can be used.
    void firstUpdateInit();

    /// The service host reachable through a non-cellular route; remembers the answer.
    bool DoWeHaveInternet();
    /// A Wi-Fi interface with an IPv4 address.
    bool testWifiConnection();
    /// Bluetooth play: false unless a stand-in says otherwise.
    bool testBluetoothConnection();
    /// Replaces the Bluetooth test; an empty function restores "unavailable".
    void SetBluetoothStandIn(std::function<bool()> standIn)
    {
        m_bluetoothStandIn = std::move(standIn);
    }

    /// The Game Center bridge over the delegate's game service; lives as long as the delegate.
    GameCenterGlue& GetGameCenter() { return *m_gameCenterGlue; }
    /// Replaces the game service (the in-process one by default); the bridge is rebuilt.
    void SetGameKit(std::unique_ptr<platform::IGameKit> gameKit);

    // ---- Text field ----

    /// The field's text changed: it is cut to the entry's character limit and copied into the
    /// text-entry buffer (99 bytes at most, cut on a character boundary). Nothing while Game
    /// Center signs in or a platform page is open.
    void keyPressed(TextField& field);
    /// Return in the field: the text is trimmed, the field closes and a Return key event
    /// (code 13) is raised on the application's event manager. Returns true.
    bool textFieldShouldReturn(TextField& field);

    /// The invitation read at launch or from the last notification; userName empty when none.
    const PushInvitation& GetInvitation() const { return m_invitation; }

    /// A full-screen platform page is open: the cross-promotion page, the social portal, the
    /// Game Center matchmaker. Only the matchmaker exists on the desktop.
    bool m_znp = false;
    bool m_tavlink = false;
    bool m_gamecenter = false;
    bool m_restartMovie = false;
    bool m_internetIsaccessible = false;
    bool m_bluetoothEnabled = false;

private:
    EAGLView& m_view;
    NetworkSettings m_network;
    std::unique_ptr<platform::Reachability> m_internetReachable;
    std::function<bool()> m_bluetoothStandIn;
    std::unique_ptr<platform::IGameKit> m_gameKit;
    std::unique_ptr<GameCenterGlue> m_gameCenterGlue;
    PushInvitation m_invitation;
    bool m_active = false;
    bool m_terminated = false;
};

/// The last internet answer of the delegate's service host test; false without a delegate.
bool doWeHaveInternetAccess();
/// The Wi-Fi test; false without a delegate.
bool isWifiEnabled();
/// The Bluetooth test; false without a delegate.
bool isBluetoothEnabled();

/// Set to 1 by GameEnd at process exit; nothing reads it.
extern int g_nAppExit;
/// The exit handler main registers.
void GameEnd();
