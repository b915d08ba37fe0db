// The cross-promotion page: its start and first-run wait, the redirect page, the link policy
// with its navigation lock after a video link, the load count that makes quitting possible, the
// connectivity test and its alert, and the design-swap overlay driven by the catalogue's update.
#include "Tavlink/znphtmlViewController.h"

#include "Tavlink/ZnpFiles.h"

#include <array>
#include <utility>

namespace
{

/// The overlay's text, the connectivity alert's message and its button, by language (0-5).
struct ZnpTexts
{
    const char* overlay;
    const char* alert;
    const char* button;
};
constexpr std::array<ZnpTexts, 6> TEXTS = {{
    {"Updating, please wait...",
     "Cannot connect to server. No network found. Please try again later.", "OK"},
    {"Mise \xc3\xa0 jour, veuillez patienter...",
     "Impossible de se connecter au serveur. Aucun r\xc3\xa9seau trouv\xc3\xa9. Veuillez "
     "r\xc3\xa9\x65ssayer plus tard.",
     "OK"},
    {"Aktualisiert, bitte warten...",
     "Verbindung zum Server konnte nicht hergestellt werden. Kein Netzwerk gefunden. Versuche "
     "es bitte sp\xc3\xa4ter noch einmal.",
     "OK"},
    {"Aggiornamento in corso, attendi...",
     "Impossibile connettersi al server. Rete non trovata. Si prega di riprovare pi\xc3\xb9 "
     "tardi.",
     "OK"},
    {"Actualizando, por favor espera...",
     "No se puede conectar con el servidor. No se encuentra ninguna red de conexi\xc3\xb3n. Por "
     "favor, int\xc3\xa9ntalo m\xc3\xa1s tarde.",
     "Acep."},
    {"\xe6\x9b\xb4\xe6\x96\xb0\xe4\xb8\xad\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\xe3\x81\x97\xe3"
     "\x81\xb0\xe3\x82\x89\xe3\x81\x8f\xe3\x81\x8a\xe5\xbe\x85\xe3\x81\xa1\xe3\x81\x8f\xe3\x81"
     "\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82",
     "\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x90\xe3\x83\xbc\xe3\x81\xab\xe6\x8e\xa5\xe7\xb6\x9a\xe3"
     "\x81\xa7\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82\xe3\x83\x8d\xe3\x83"
     "\x83\xe3\x83\x88\xe3\x83\xaf\xe3\x83\xbc\xe3\x82\xaf\xe3\x81\x8c\xe8\xa6\x8b\xe3\x81\xa4"
     "\xe3\x81\x8b\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82\xe3\x81\xae\xe3"
     "\x81\xa1\xe3\x81\xbb\xe3\x81\xa9\xe3\x82\x82\xe3\x81\x86\xe4\xb8\x80\xe5\xba\xa6\xe3\x81"
     "\x8a\xe8\xa9\xa6\xe3\x81\x97\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82",
     "OK"},
}};

// Process-wide: no load in progress; the navigation lock after a video link, when it ends, and
// the last address let through.
bool g_canAccessWebPage = true;
bool g_lockYoutubeAccess = false;
std::uint64_t g_restoreWebAccessUs = 0;
std::string g_lastWebAddress = "x";

bool StartsWith(const std::string& text, const std::string& start)
{
    return !start.empty() && text.rfind(start, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
    {
        ++count;
    }
    return count;
}

}  // namespace

znphtmlViewController::znphtmlViewController(ZnpPageSetup setup) : m_setup(std::move(setup)) {}

znphtmlViewController::~znphtmlViewController()
{
    if (m_setup.store != nullptr)
    {
        m_setup.store->b_znp_is_active = false;
    }
}

void znphtmlViewController::ResetNavigationLock()
{
    g_canAccessWebPage = true;
    g_lockYoutubeAccess = false;
    g_restoreWebAccessUs = 0;
    // Assigned by count: GCC 12 warns falsely of overlapping copies for a literal here at -O2.
    g_lastWebAddress.assign(1, 'x');
}

std::uint64_t znphtmlViewController::NowUs() const
{
    return m_setup.clock != nullptr ? m_setup.clock->nowUs() : 0;
}

void znphtmlViewController::Arm(Timer& timer, std::uint64_t afterUs, bool repeating)
{
    timer.valid = true;
    timer.dueUs = NowUs() + afterUs;
    timer.periodUs = repeating ? afterUs : 0;
}

bool znphtmlViewController::Fires(Timer& timer)
{
    if (!timer.valid || NowUs() < timer.dueUs)
    {
        return false;
    }
    timer.valid = timer.periodUs != 0;
    timer.dueUs += timer.periodUs;
    return true;
}

std::string znphtmlViewController::QuitLink() const
{
    // The catalogue's pages reach it as "/redir" of their own site.
    return std::string(LOCAL_ORIGIN) + "redir";
}

std::vector<std::string> znphtmlViewController::StorePrefixes() const
{
    if (m_setup.store == nullptr || m_setup.store->promotionHost().empty())
    {
        return {};
    }
    const std::string& host = m_setup.store->promotionHost();
    return {host + "/store/", host + "/apps/"};
}

std::string znphtmlViewController::TestSite() const
{
    // Without a promotion service there is nothing to test.
    return m_setup.store != nullptr && !m_setup.store->promotionHost().empty()
               ? m_setup.store->promotionHost() + "/connectivity"
               : "";
}

const char* znphtmlViewController::overlayText() const
{
    return TEXTS[static_cast<std::size_t>(m_gamelanguage)].overlay;
}

const char* znphtmlViewController::alertButton() const
{
    return TEXTS[static_cast<std::size_t>(m_gamelanguage)].button;
}

void znphtmlViewController::startZnpHtmlWithLanguage(int language, const std::string& gameCode)
{
    m_gameCode = gameCode;
    m_closed = false;
    m_loadingComplete = 0;
    m_gamelanguage = language >= 0 && language < static_cast<int>(TEXTS.size()) ? language : 0;
    if (m_setup.store == nullptr || m_setup.webViews == nullptr)
    {
        ZnpLog("no %s: the page closes at once",
               m_setup.store == nullptr ? "catalogue" : "browser");
        m_closed = true;
        return;
    }
    m_active = true;
    ZnpCatalogueStore& store = *m_setup.store;
    // First: the last opening's update ends there, and it must not wait for this page.
    store.getDefaultDocumentsPath(m_gamelanguage);
    store.b_znp_is_active = true;
    store.b_thread_done = false;
    m_activitySpinning = true;
    store.saveAllResToDocumentsFolder();
    Arm(m_znphtmlTimer, POLL_US, true);
    Arm(m_updateEndTimer, POLL_US, true);
    store.b_update_done = ZnpCatalogueStore::IDLE;
}

void znphtmlViewController::Update()
{
    if (m_closed)
    {
        return;
    }
    if (m_setup.webViews != nullptr && !m_setup.webViews->pump())
    {
        // The browser has gone: nothing of the page can be shown any more.
        Close();
        return;
    }
    for (const Relink& relink : std::exchange(m_relinks, {}))
    {
        if (relink.view == m_webView.get() || relink.view == m_testNetwork.get())
        {
            m_relinkedUrl = relink.url;
            (void)relink.view->loadUrl(relink.url);
        }
    }
    if (g_lockYoutubeAccess && NowUs() >= g_restoreWebAccessUs)
    {
        g_lockYoutubeAccess = false;
        g_lastWebAddress = " ";
    }
    if (m_setup.store != nullptr && m_setup.store->networkAnswered.exchange(false))
    {
        EndNetworkTest();
    }
    if (Fires(m_znphtmlTimer))
    {
        verifySaveDone();
    }
    if (Fires(m_updateEndTimer))
    {
        verifyUpdateDesignEnded();
    }
    if (Fires(m_badNetworkTimer))
    {
        setToMalformedNetwork();
    }
    if (Fires(m_videoButtonTimer))
    {
        pressVideoButton();
    }
}

void znphtmlViewController::verifySaveDone()
{
    if (!m_setup.store->b_thread_done)
    {
        return;
    }
    m_znphtmlTimer.valid = false;
    m_activitySpinning = false;
    startZnpHtml();
}

void znphtmlViewController::verifyUpdateDesignEnded()
{
    std::atomic<int>& done = m_setup.store->b_update_done;
    int state = done;
    if (state == ZnpCatalogueStore::OVERLAY_ASKED)
    {
        m_overlayShown = true;
        done = ZnpCatalogueStore::OVERLAY_SHOWN;
    }
    else if (state == ZnpCatalogueStore::SWAPPED)
    {
        m_overlayShown = false;
        done = ZnpCatalogueStore::OVERLAY_HIDDEN;
        m_updateEndTimer.valid = false;
    }
}

std::string znphtmlViewController::RedirectPage() const
{
    std::string text;
    (void)ZnpReadFile(m_setup.store->pageFolder() + "core/redir.htm", text);
    const ZnpDeviceValues& values = m_setup.store->values();
    text = ZnpReplaceAll(text, "VERSION", ZNP_VERSION);
    text = ZnpReplaceAll(text, "FROM", m_gameCode);
    text = ZnpReplaceAll(text, "LANG", ZnpLanguageCode(m_gamelanguage));
    text = ZnpReplaceAll(text, "COUNTRY", values.country);
    text = ZnpReplaceAll(text, "DEVICE", values.device);
    text = ZnpReplaceAll(text, "FIRMWARE", values.firmware);
    return ZnpReplaceAll(text, "UDIDPHONE", values.udid);
}

bool znphtmlViewController::LocalFile(const std::string& path, std::string& bytes) const
{
    // The redirect page is served filled with this device's values.
    if (path == "core/redir.htm")
    {
        bytes = RedirectPage();
        return true;
    }
    return ZnpReadFile(m_setup.store->pageFolder() + path, bytes);
}

void znphtmlViewController::startZnpHtml()
{
    if (!m_isInMm)
    {
        return;
    }
    ZnpCatalogueStore& store = *m_setup.store;
    if (m_webView == nullptr)
    {
        m_webView = m_setup.webViews->createWebView(PAGE_WIDTH, PAGE_HEIGHT);
    }
    if (m_webView == nullptr)
    {
        Close();
        return;
    }
    if (store.runningFirstTime())
    {
        store.makeHTMLFromBoundle();
    }
    m_webView->serveLocal(LOCAL_ORIGIN, [this](const std::string& path, std::string& bytes)
                          { return LocalFile(path, bytes); });
    m_webView->setDelegate(this);
    (void)m_webView->loadUrl(std::string(LOCAL_ORIGIN) + "core/redir.htm");
    m_activitySpinning = true;
    m_isInMm = false;
}

void znphtmlViewController::refreshWebView()
{
    if (!m_active || m_webView == nullptr)
    {
        return;
    }
    m_loadingComplete = 0;
    EndNetworkTest();
    (void)m_webView->loadUrl(std::string(LOCAL_ORIGIN) + "core/redir.htm");
}

bool znphtmlViewController::shouldStartLoad(platform::WebView& view,
                                            const platform::NavigationRequest& request)
{
    std::string link = request.url;
    m_currentLink = link;
    const std::size_t testMark = link.find("&udid=TEST&f=&");
    if (testMark != std::string::npos)
    {
        link.replace(testMark, 14, "&");
    }
    const std::string topdeals =
        std::string("topdeals_") + ZnpLanguageCode(m_gamelanguage) + ".htm";
    if (StartsWith(link, "http://") && !StartsWith(link, LOCAL_ORIGIN))
    {
        m_tryToOpenTopdeals = true;
    }
    if (EndsWith(link, topdeals))
    {
        m_tryToOpenTopdeals = true;
    }
    const bool quitLink = StartsWith(link, QuitLink());
    const bool storeLink = [&]
    {
        for (const std::string& prefix : StorePrefixes())
        {
            if (StartsWith(link, prefix))
            {
                return true;
            }
        }
        return false;
    }();
    if (&view != m_testNetwork.get() && !quitLink && !StartsWith(link, TestSite()))
    {
        if (EndsWith(link, ".htm") && !EndsWith(link, topdeals))
        {
            EndNetworkTest();
        }
        else if (CountOf(link, "gameinformation_") != 1)
        {
            checkForBadNetwork();
        }
    }
    if (g_lockYoutubeAccess)
    {
        return false;
    }
    m_webRequestActive = true;
    if (link.find("youtube=1") != std::string::npos && link != g_lastWebAddress)
    {
        g_lockYoutubeAccess = true;
        g_restoreWebAccessUs = NowUs() + VIDEO_LOCK_US;
    }
    g_lastWebAddress = link;
    if (!g_canAccessWebPage && !quitLink && !storeLink)
    {
        return true;
    }
    g_canAccessWebPage = true;
    if (quitLink)
    {
        quitZnpHtml();
        return false;
    }
    // The browser may still give the tap's reason to the request made again for it.
    const bool relinked = !m_relinkedUrl.empty() && request.url == m_relinkedUrl;
    m_relinkedUrl.clear();
    if (request.type == platform::NavigationType::Link && !relinked)
    {
        // Loaded again as a request of its own, which passes this policy once more; sent after
        // this navigation has been refused.
        m_relinks.push_back({&view, link});
        return false;
    }
    if (storeLink)
    {
        EndNetworkTest();
        if (m_setup.openOutside != nullptr)
        {
            m_setup.openOutside(link);
        }
    }
    return true;
}

void znphtmlViewController::didStartLoad(platform::WebView&)
{
    m_activitySpinning = true;
    g_canAccessWebPage = false;
}

void znphtmlViewController::didFinishLoad(platform::WebView& view)
{
    m_webRequestActive = false;
    if (m_active)
    {
        m_activitySpinning = false;
    }
    if (&view == m_testNetwork.get())
    {
        EndNetworkTest();
    }
    g_canAccessWebPage = true;
    if (++m_webviewLoadTimes == 2 && m_setup.store != nullptr)
    {
        m_setup.store->startUpdateHTML();
    }
    if (view.evaluate("IsVideoButtonPlayed") == "true")
    {
        EndNetworkTest();
        if (view.evaluate("document.querySelector('button') ? 'found' : ''") == "found")
        {
            Arm(m_videoButtonTimer, VIDEO_BUTTON_US, false);
        }
    }
    ++m_loadingComplete;
}

void znphtmlViewController::didFailLoad(platform::WebView&, const std::string& reason)
{
    ZnpLog("a page failed to load: %s", reason.c_str());
}

void znphtmlViewController::pressVideoButton()
{
    if (m_webView != nullptr)
    {
        (void)m_webView->evaluate(
            "(function(){var b=document.querySelector('button');if(b){b.click();}})()");
    }
}

void znphtmlViewController::checkForBadNetwork()
{
    EndNetworkTest();
    if (m_setup.webViews == nullptr || TestSite().empty())
    {
        return;
    }
    m_networkTestRunning = true;
    Arm(m_badNetworkTimer, BAD_NETWORK_US, false);
    m_testNetwork = m_setup.webViews->createWebView(PAGE_WIDTH, PAGE_HEIGHT);
    if (m_testNetwork != nullptr)
    {
        m_testNetwork->setDelegate(this);
        (void)m_testNetwork->loadUrl(TestSite());
    }
}

void znphtmlViewController::EndNetworkTest()
{
    m_badNetworkTimer.valid = false;
    m_networkTestRunning = false;
}

void znphtmlViewController::setToMalformedNetwork()
{
    if (!m_active)
    {
        return;
    }
    m_networkTestRunning = false;
    if (m_testNetwork != nullptr)
    {
        m_testNetwork->stopLoading();
    }
    if (!m_webRequestActive && !m_tryToOpenTopdeals)
    {
        return;
    }
    m_tryToOpenTopdeals = false;
    m_activitySpinning = false;
    if (m_loadingComplete >= 2 && !EndsWith(m_currentLink, ".htm"))
    {
        m_alert = TEXTS[static_cast<std::size_t>(m_gamelanguage)].alert;
        ZnpLog("%s", m_alert.c_str());
    }
}

void znphtmlViewController::quitZnpHtml()
{
    if (m_loadingComplete < 2)
    {
        return;
    }
    m_active = false;
    m_setup.store->b_znp_is_active = false;
    if (m_keyboardIsShown)
    {
        return;
    }
    Close();
}

void znphtmlViewController::Close()
{
    m_active = false;
    if (m_setup.store != nullptr)
    {
        m_setup.store->b_znp_is_active = false;
        if (!m_setup.store->b_can_release_znphtmlViewController)
        {
            m_setup.store->b_dont_parse = true;
        }
    }
    m_activitySpinning = false;
    // The views stay until the controller goes: this may run inside one of their callbacks.
    if (m_webView != nullptr)
    {
        m_webView->setDelegate(nullptr);
    }
    if (m_testNetwork != nullptr)
    {
        m_testNetwork->setDelegate(nullptr);
    }
    m_webviewLoadTimes = 0;
    m_isInMm = true;
    m_closed = true;
}
