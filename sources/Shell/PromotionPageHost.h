#pragma once

#include "platform/FrameClock.h"
#include "platform/WebView.h"

#include <memory>
#include <string>

class ZnpCatalogueStore;
class sendInfoInterface;
class znphtmlViewController;

/// What the cross-promotion page and the install report are configured with.
struct PromotionConfig
{
    /// The promotion service ("http://127.0.0.1:PORT", loopback only); "": the page shows the
    /// bundle's catalogue without updating it, and no report or link request is made.
    std::string promotionHost;
    /// The Chromium program the page runs in.
    std::string browser = "chromium";
    /// The bundle and the save folder (the catalogue goes to its "html/").
    std::string bundleFolder;
    std::string saveFolder;
    /// The install report was enabled in the options or the configuration.
    bool installReport = false;
};

/// The game's cross-promotion page (a new controller for each opening, over a catalogue kept
/// for the run) and its install report. The browser is started at each opening and ended, with
/// every process it started, when the page is released. Main thread only.
class PromotionPageHost
{
public:
    /// The product code the catalogue and the report name this game by.
    static constexpr char PRODUCT_CODE[] = "TRU2";

    explicit PromotionPageHost(PromotionConfig config);
    ~PromotionPageHost();
    PromotionPageHost(const PromotionPageHost&) = delete;
    PromotionPageHost& operator=(const PromotionPageHost&) = delete;

    /// Opens the page in the cross-promotion language (0-5); false (one log line saying why)
    /// when there is no browser or the promotion host is not on this machine.
    [[nodiscard]] bool Open(int language);
    /// The page is open (it has not closed itself).
    [[nodiscard]] bool IsOpen() const;
    /// One frame of the open page.
    void Step();
    /// Forgets a closed page's controller and ends its browser.
    void Release();
    /// The page's web view on screen, or null.
    [[nodiscard]] platform::WebView* Page() const;
    /// The game came back to the foreground: the open page reloads its redirect page.
    void refreshWebView();
    /// The player is (shown) or is no longer entering text in the page: the page is told as
    /// the keyboard shows or hides, once for each change.
    void SetKeyboardShown(bool shown);
    /// The install report of this launch (nothing unless enabled with a promotion host).
    void SendInstallReport(int language, const char* gameVersion);
    /// The link request's address: the promotion service's "/redir/" page for the link in the
    /// portal language code with the game's version; "" without a promotion host.
    [[nodiscard]] std::string LinkAddress(const char* languageCode, const char* gameVersion) const;
    [[nodiscard]] const std::string& PromotionHost() const { return m_config.promotionHost; }

private:
    PromotionConfig m_config;
    platform::SteadyClock m_clock;
    std::unique_ptr<ZnpCatalogueStore> m_store;
    std::unique_ptr<sendInfoInterface> m_report;
    std::unique_ptr<platform::WebViewFactory> m_browser;
    std::unique_ptr<znphtmlViewController> m_page;
    bool m_keyboardShown = false;
};

/// The device values of the cross-promotion requests: the locale's country (from LC_ALL,
/// LC_MESSAGES or LANG; "" without one), the machine and the system release.
struct PromotionDevice
{
    std::string country;
    std::string device;
    std::string firmware;
};
[[nodiscard]] PromotionDevice ReadPromotionDevice();
