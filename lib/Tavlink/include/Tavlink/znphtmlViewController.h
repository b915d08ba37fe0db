#pragma once

#include "Tavlink/ZnpCatalogueStore.h"
#include "platform/FrameClock.h"
#include "platform/WebView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// What the cross-promotion page needs from its host.
struct ZnpPageSetup
{
    /// Makes the page's web views (not owned); null: the page closes at once.
    platform::WebViewFactory* webViews = nullptr;
    /// The frame loop's clock for the page's timers (not owned).
    platform::IMonotonicClock* clock = nullptr;
    /// The catalogue (not owned, kept for the run).
    ZnpCatalogueStore* store = nullptr;
    /// Opens an address outside the game (the system's browser or store); called for store
    /// links only.
    std::function<void(const std::string&)> openOutside;
};

/// The cross-promotion page: the catalogue's local pages in a web view over the game. It is
/// started with startZnpHtmlWithLanguage, shows its pages once the first-run copy has finished,
/// lets store links leave the game and the maker's quit link close it, and warns when a hidden
/// connectivity test fails while a navigation waits. One per opening; Update runs its timers and
/// page events once a frame. Main thread only.
class znphtmlViewController : private platform::WebViewDelegate
{
public:
    static constexpr int PAGE_WIDTH = 320;
    static constexpr int PAGE_HEIGHT = 480;
    /// The origin the catalogue's pages are served under.
    static constexpr char LOCAL_ORIGIN[] = "http://znp.localhost/";
    static constexpr std::uint64_t POLL_US = 200'000;
    static constexpr std::uint64_t BAD_NETWORK_US = 13'000'000;
    static constexpr std::uint64_t VIDEO_LOCK_US = 10'000'000;
    static constexpr std::uint64_t VIDEO_BUTTON_US = 1'500'000;

    /// The views are loaded (loadView): the page is not yet built.
    explicit znphtmlViewController(ZnpPageSetup setup);
    ~znphtmlViewController();
    znphtmlViewController(const znphtmlViewController&) = delete;
    znphtmlViewController& operator=(const znphtmlViewController&) = delete;

    /// Opens the page in language (0-5) for the game of gameCode.
    void startZnpHtmlWithLanguage(int language, const std::string& gameCode);
    /// Reloads the redirect page (the game came back to the foreground); only while active.
    void refreshWebView();
    /// Runs the due timers and the pages' events. Once a frame.
    void Update();
    /// The page has closed itself (the host's signal to give the screen back).
    [[nodiscard]] bool IsClosed() const { return m_closed; }

    /// The platform keyboard came up or went.
    void keyboardWillShow() { m_keyboardIsShown = true; }
    void keyboardWillHide() { m_keyboardIsShown = false; }

    // ---- What the page shows ----

    /// The visible web view, or null before the page is built and after it quit.
    [[nodiscard]] platform::WebView* webView() const { return m_webView.get(); }
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] bool activitySpinning() const { return m_activitySpinning; }
    /// The design-swap overlay and its text.
    [[nodiscard]] bool overlayShown() const { return m_overlayShown; }
    [[nodiscard]] const char* overlayText() const;
    /// The alert on screen ("" none) and its button's text; AnswerAlert closes it.
    [[nodiscard]] const std::string& alert() const { return m_alert; }
    [[nodiscard]] const char* alertButton() const;
    void AnswerAlert() { m_alert.clear(); }
    [[nodiscard]] int loadingComplete() const { return m_loadingComplete; }

    /// The maker's quit link ("/redir" of the catalogue's site), the store links' prefixes and
    /// the connectivity test's page of the promotion service.
    [[nodiscard]] std::string QuitLink() const;
    [[nodiscard]] std::vector<std::string> StorePrefixes() const;
    [[nodiscard]] std::string TestSite() const;

    /// Process-wide navigation lock after a video link (lock_youtube_access, lastWebAddress);
    /// tests start each case from the process's first state.
    static void ResetNavigationLock();

private:
    struct Timer
    {
        bool valid = false;
        std::uint64_t dueUs = 0;
        std::uint64_t periodUs = 0;
    };

    // WebViewDelegate
    bool shouldStartLoad(platform::WebView& view,
                         const platform::NavigationRequest& request) override;
    void didStartLoad(platform::WebView& view) override;
    void didFinishLoad(platform::WebView& view) override;
    void didFailLoad(platform::WebView& view, const std::string& reason) override;

    [[nodiscard]] std::uint64_t NowUs() const;
    void Arm(Timer& timer, std::uint64_t afterUs, bool repeating);
    /// Whether timer is due now (re-armed when repeating, cleared otherwise).
    [[nodiscard]] bool Fires(Timer& timer);
    void verifySaveDone();
    void verifyUpdateDesignEnded();
    void startZnpHtml();
    [[nodiscard]] std::string RedirectPage() const;
    [[nodiscard]] bool LocalFile(const std::string& path, std::string& bytes) const;
    void checkForBadNetwork();
    void EndNetworkTest();
    void setToMalformedNetwork();
    void pressVideoButton();
    void quitZnpHtml();
    /// Takes the page off the screen: the host's close signal.
    void Close();

    ZnpPageSetup m_setup;
    std::string m_gameCode;
    int m_gamelanguage = 0;
    std::unique_ptr<platform::WebView> m_webView;
    std::unique_ptr<platform::WebView> m_testNetwork;
    std::string m_currentLink;
    std::string m_alert;
    bool m_active = false;
    bool m_isInMm = true;
    bool m_closed = false;
    bool m_networkTestRunning = false;
    bool m_webRequestActive = false;
    bool m_tryToOpenTopdeals = false;
    bool m_keyboardIsShown = false;
    bool m_activitySpinning = false;
    bool m_overlayShown = false;
    int m_webviewLoadTimes = 0;
    int m_loadingComplete = 0;
    Timer m_znphtmlTimer;
    Timer m_updateEndTimer;
    Timer m_badNetworkTimer;
    Timer m_videoButtonTimer;
    /// Tapped links to load again as requests of their own at the next frame.
    struct Relink
    {
        platform::WebView* view;
        std::string url;
    };
    std::vector<Relink> m_relinks;
    /// The address last loaded again for a tapped link ("" none).
    std::string m_relinkedUrl;
};
