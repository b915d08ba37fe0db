#pragma once

#include "Tavlink.h"
#include "TavlinkHostWindow.h"

#include "Tavlink/tavlinkViewController.h"
#include "platform/FrameClock.h"
#include "platform/LocalGameKit.h"

#include <memory>
#include <string>

namespace platform
{
class GLView;
class WebViewFactory;
}  // namespace platform

/// Where the portal test host finds its pages and files.
struct TavlinkHostOptions
{
    /// The folder of "TAVLINK_RES" and "TROPHIES_RES".
    std::string bundleFolder;
    /// Where the social login, "trophy.sav" and "save.txt" are kept.
    std::string saveFolder;
    /// The social service's web host, an http address on this machine.
    std::string portalHost;
    /// The Chromium program ("" finds it on the path).
    std::string browser;
};

/// The portal test host put together: the window and its device, the headless browser the
/// pages run in, the portal with the desktop's Game Center, and the host's view. Main thread.
class TavlinkHostApp
{
public:
    /// view is not owned and must outlive the app.
    TavlinkHostApp(platform::GLView& view, TavlinkHostOptions options);
    ~TavlinkHostApp();
    TavlinkHostApp(const TavlinkHostApp&) = delete;
    TavlinkHostApp& operator=(const TavlinkHostApp&) = delete;

    /// Opens the device and the browser and builds the view; false (logged) when either fails.
    [[nodiscard]] bool Open();
    /// One frame: the window's events, the portal's work and timers, a drawn frame.
    void Frame();
    [[nodiscard]] bool IsQuitRequested() const { return m_window.IsQuitRequested(); }

    [[nodiscard]] tavlinkViewController& portal() { return *m_portal; }
    [[nodiscard]] Tavlink& host() { return *m_host; }

private:
    platform::GLView& m_view;
    TavlinkHostOptions m_options;
    platform::SteadyClock m_clock;
    platform::LocalGameKit m_gameKit;
    TavlinkHostWindow m_window;
    std::unique_ptr<platform::WebViewFactory> m_browser;
    std::unique_ptr<tavlinkViewController> m_portal;
    std::unique_ptr<Tavlink> m_host;
};
