#pragma once

#include "platform/FrameClock.h"
#include "platform/WebView.h"

#include <memory>
#include <string>

class tavlinkViewController;

/// The game's social portal and the browser its pages run in (started at the first opening and
/// kept for the run). Main thread only.
class SocialPortalHost
{
public:
    /// portalHost: the service's web host, an http address on this machine ("": no portal);
    /// browser: the Chromium program; bundleFolder and saveFolder: where the portal's resources
    /// and its stored login are.
    SocialPortalHost(std::string portalHost, std::string browser, const std::string& bundleFolder,
                     const std::string& saveFolder);
    ~SocialPortalHost();
    SocialPortalHost(const SocialPortalHost&) = delete;
    SocialPortalHost& operator=(const SocialPortalHost&) = delete;

    /// Opens the portal in language with the push token (may be null); false (one log line
    /// saying why) when there is no portal host or no browser.
    [[nodiscard]] bool Open(int language, const char* deviceToken);
    /// The portal or one of its views is open.
    [[nodiscard]] bool IsOpen() const;
    /// One frame of the open portal: its pages' events and timers.
    void Step();
    /// A key of the player: Escape is the portal's close button (the views' back button).
    void OnKey(unsigned keyCode);

private:
    /// Makes the browser at the first opening; false (logged) without a host or a browser.
    [[nodiscard]] bool HasBrowser();

    std::string m_portalHost;
    std::string m_browserProgram;
    platform::SteadyClock m_clock;
    std::unique_ptr<platform::WebViewFactory> m_browser;
    std::unique_ptr<tavlinkViewController> m_portal;
};
