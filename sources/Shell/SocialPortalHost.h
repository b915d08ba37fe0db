#pragma once

#include "platform/FrameClock.h"
#include "platform/WebView.h"

#include <functional>
#include <memory>
#include <string>

class PortalScreen;
class SocialNetworkClient;
class tavlinkViewController;

/// The game's social portal and the browser its pages run in (started at each opening and ended,
/// with every process it started, once the portal has closed). Main thread only.
class SocialPortalHost
{
public:
    /// portalHost: the service's web host, an http address on this machine ("": no portal);
    /// browser: the Chromium program; bundleFolder and saveFolder: where the portal's resources
    /// and its stored login are. The social network's key and secret are read from
    /// "social_network.cfg" and the address book from "address_book.txt" in saveFolder when
    /// present; mails go to the desktop's mail program when it is on the PATH. The avatar
    /// chooser lists picturesFolder ("": the environment's XDG_PICTURES_DIR, else none). The
    /// social-network views talk to the service at socialNetworkHost (an http address on this
    /// machine; "": none, and they say the network is unavailable).
    SocialPortalHost(std::string portalHost, std::string browser, const std::string& bundleFolder,
                     const std::string& saveFolder, const std::string& picturesFolder,
                     const std::string& socialNetworkHost);
    ~SocialPortalHost();
    SocialPortalHost(const SocialPortalHost&) = delete;
    SocialPortalHost& operator=(const SocialPortalHost&) = delete;

    /// Opens the portal in language with the push token (may be null), at its leaderboard view
    /// when leaderboard is set, otherwise at home, telling it every achievement unlocked so far;
    /// false (one log line saying why) when there is no portal host or no browser.
    [[nodiscard]] bool Open(int language, const char* deviceToken, bool leaderboard);
    /// There is a portal host, and it is on this machine.
    [[nodiscard]] bool HasHost() const;
    /// The portal or one of its views is open, or an alert of the portal waits for the player.
    [[nodiscard]] bool IsOpen() const;
    /// What starts a game with a player the portal invited (the game view's start from the
    /// portal); null: invitations start nothing.
    void SetInvitationStart(std::function<void(const std::string& user)> start);
    /// Back in the foreground: an open portal reloads its home page.
    void ReloadHomePage();
    /// One frame of the open portal: its pages' events and timers.
    void Step();
    /// The portal has closed: its pages go and its browser ends.
    void Release();
    /// A key of the player: Escape takes the topmost native view away (an alert, the sheet, a
    /// composer), else it is the portal's close button (the views' back button); false when
    /// the key is not the portal's own (it belongs to the screen's text fields).
    bool OnKey(unsigned keyCode);
    /// The portal as the player sees it: its chrome, pages and native views (drawn on the
    /// game's window each tick).
    [[nodiscard]] PortalScreen& Screen() { return *m_screen; }

private:
    /// Makes the browser at the first opening; false (logged) without a host or a browser.
    [[nodiscard]] bool HasBrowser();

    std::string m_portalHost;
    std::string m_browserProgram;
    platform::SteadyClock m_clock;
    std::unique_ptr<SocialNetworkClient> m_socialNetwork;
    std::unique_ptr<platform::WebViewFactory> m_browser;
    std::unique_ptr<tavlinkViewController> m_portal;
    std::unique_ptr<PortalScreen> m_screen;
    std::function<void(const std::string& user)> m_invitationStart;
};
