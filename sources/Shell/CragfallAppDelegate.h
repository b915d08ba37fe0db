#pragma once

#include "Shell/LaunchNotification.h"

#include "platform/Reachability.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class IGameKit;
}  // namespace platform

class AlertDialog;
class EAGLView;
class GameCenterGlue;
class LinkRequest;
class PromotionPageHost;
class SocialPortalHost;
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

/// An alert the delegate shows for a push notification; the player answers it with a button
/// index (0 the cancel button, 1 the other button).
struct PushAlert
{
    std::string title;
    std::string message;
    std::string cancelButton;
    /// Empty when the alert has only the cancel button.
    std::string otherButton;
    /// The alert was shown during the start-up movies and holds them until it is answered.
    bool holdsStartupMovies = false;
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
    /// replayed, a started one pauses (the movies are left alone while a push alert holds
    /// them). Nothing when already inactive.
    void applicationWillResignActive();
    /// The application resumes and the view restarts; a paused movie resumes, a dropped one is
    /// played again (not while a push alert holds the movies). Nothing when already active.
    void applicationDidBecomeActive();
    /// Back in the foreground (the window regained the focus): an open cross-promotion page
    /// reloads its redirect page and an open social portal its home page.
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    /// Application::Quit, the first time only; afterwards IsTerminated is true.
    void applicationWillTerminate();
    [[nodiscard]] bool IsTerminated() const { return m_terminated; }
    [[nodiscard]] bool IsActive() const { return m_active; }

    /// Once, from the view's first tick: creates the service host's reachability, registers
    /// for push notifications and enables the Game Center features when the service can be
    /// used.
    void firstUpdateInit();

    // ---- Push notifications ----
    //
    // This platform has no push service: registering reports the failure at once (logged), so
    // the device token stays unset unless the success callback is called directly. Payloads
    // are JSON text, read at launch from the launch options and while running through
    // didReceiveRemoteNotification. Nothing here opens an address.

    /// A push notification arrived while running (payload as JSON text, may be malformed).
    /// During the start-up movies it pauses them and the game until its alert is answered. The
    /// alert offers "Play" for a valid invitation and reports "ERROR!" for anything else.
    void didReceiveRemoteNotification(const std::string& payloadJson);
    /// The player answered the newest alert with buttonIndex; "Play" (1) starts the way into a
    /// game with the invitation's user name. The user name is forgotten either way. Nothing
    /// without an alert.
    void alertViewClickedButtonAtIndex(int buttonIndex);
    /// The alerts on screen, oldest first.
    [[nodiscard]] const std::vector<PushAlert>& GetAlerts() const { return m_alerts; }
    /// Once a frame, after it is drawn: shows the newest alert as a dialog over the game and
    /// gives the player's answer to alertViewClickedButtonAtIndex. While the game is paused
    /// (an alert during the start-up movies holds it) the dialog keeps its own frames.
    void PresentAlerts();
    /// Registration succeeded: the token (size bytes; null is taken as empty) becomes lowercase
    /// hexadecimal text in devTokenStr (63 bytes at most) and the Game Center push token.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::uint8_t* token,
                                                          std::size_t size);
    /// Registration failed: only logged.
    void didFailToRegisterForRemoteNotificationsWithError(const char* error);

    // ---- Orientation ----

    /// The device turned (EAGLView::GetDeviceOrientation): a landscape orientation is offered
    /// to the game unforced; an applied one turns the movie's subtitles and the status bar, and
    /// an open keyboard is re-opened. Nothing while a platform page is open.
    void didRotate();
    /// The status bar follows the game's orientation and so do a playing movie's subtitles.
    /// Nothing while a platform page is open.
    void didChangeStatusBarOrientation();

    // ---- Platform pages ----

    /// The pages the foreground reloads (not owned; null: none).
    void SetPlatformPages(PromotionPageHost* promotion, SocialPortalHost* portal)
    {
        m_promotionPage = promotion;
        m_socialPortal = portal;
    }
    /// The social-network link request (the view sends it when a menu asked for the link):
    /// the promotion service is asked for the game's page on a thread of its own; without a
    /// promotion host only a log line. The argument is not used.
    void buttonEventGet(int unused);
    /// Once a frame: a finished link request opens the address it returned with the desktop's
    /// opener, or shows the connection-failure alert in the saved language.
    void LinkStep();
    /// Opens the cross-promotion page in language (0-5) with the game's product code; the
    /// page is open (m_znp set) when it returns true. False when it cannot open (logged).
    bool startZNP(PromotionPageHost& page, int language);

    /// The service host reachable through a non-cellular route; remembers the answer.
    bool DoWeHaveInternet();
    /// Remembers what a reachability status of the service host says of internet access (only
    /// Wi-Fi counts; a status of no known value keeps the last answer) and returns the answer.
    bool NoteInternetStatus(platform::NetworkStatus status);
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
    /// Runs the game service's callbacks of what it heard since the last call; the run loop
    /// calls it once a frame.
    void RunGameKit();

    /// An accelerometer reading in units of gravity goes to the application's accelerometer;
    /// nothing before it exists.
    void accelerometerDidAccelerate(double xG, double yG, double zG);

    // ---- Text field ----

    /// The field's text changed: it is cut to the entry's character limit and copied into the
    /// text-entry buffer (99 bytes at most, cut on a character boundary). Nothing while Game
    /// Center signs in or a platform page is open.
    void keyPressed(TextField& field);
    /// Return in the field: the text is trimmed, the field closes and a Return key event
    /// (code 13) is raised on the application's event manager. Returns true.
    bool textFieldShouldReturn(TextField& field);
    /// Editing of the field has ended: the field gives up the keyboard.
    void textFieldDidEndEditing(TextField& field);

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
    void ResumeStartupMovie();
    void registerForRemoteNotificationTypes(std::uint32_t types);

    EAGLView& m_view;
    NetworkSettings m_network;
    PromotionPageHost* m_promotionPage = nullptr;
    std::unique_ptr<LinkRequest> m_linkRequest;
    SocialPortalHost* m_socialPortal = nullptr;
    std::unique_ptr<platform::Reachability> m_internetReachable;
    std::function<bool()> m_bluetoothStandIn;
    std::unique_ptr<platform::IGameKit> m_gameKit;
    std::unique_ptr<GameCenterGlue> m_gameCenterGlue;
    PushInvitation m_invitation;
    std::vector<PushAlert> m_alerts;
    /// The dialog of the newest alert, while one is shown.
    std::unique_ptr<AlertDialog> m_alertDialog;
    bool m_active = false;
    bool m_terminated = false;
};

/// The last internet answer of the delegate's service host test; false without a delegate.
bool doWeHaveInternetAccess();
/// The Wi-Fi test; false without a delegate.
bool isWifiEnabled();
/// The Bluetooth test; false without a delegate.
bool isBluetoothEnabled();

/// Push notification alerts on screen that hold the start-up movies.
extern std::int32_t g_pushNotificationCnt;
/// The user name of the last valid push notification: at most 31 bytes, terminated.
extern char userName[32];
/// The push device token as lowercase hexadecimal text, terminated; empty until registered.
extern char devTokenStr[128];

/// Set to 1 by GameEnd at process exit; nothing reads it.
extern int g_nAppExit;
/// The exit handler main registers.
void GameEnd();
