#include "Shell/PromotionPageHost.h"

#include "Tavlink/ZnpCatalogueStore.h"
#include "Tavlink/ZnpFiles.h"
#include "Tavlink/ZnpPackage.h"
#include "Tavlink/sendInfoInterface.h"
#include "Tavlink/znphtmlViewController.h"
#include "ferrix/os/Printer.h"
#include "platform/ChromiumBrowser.h"

#include <cstdlib>
#include <sys/utsname.h>

namespace
{

/// The link request's address template on the promotion service.
constexpr char LINK_TEMPLATE[] =
    "/redir/?from=FROMGAME&op=IPHO&pp=1&t=twitter&game=TOGAME&ver=VERSION&lg=LANG&"
    "country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE";

/// The promotion host when it is on this machine; "" (logged) otherwise.
std::string LoopbackHost(const std::string& host)
{
    if (host.empty() || platform::IsLoopbackAddress(host))
    {
        return host;
    }
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "cross-promotion: the promotion host \"%s\" is not on this machine: "
                              "none is used",
                              host.c_str());
    return "";
}

}  // namespace

PromotionDevice ReadPromotionDevice()
{
    PromotionDevice device;
    utsname system = {};
    if (uname(&system) == 0)
    {
        device.device = system.machine;
        device.firmware = system.release;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0')
        {
            continue;
        }
        // "en_US.UTF-8": the two capitals after the underscore.
        const std::string locale(value);
        const std::size_t underscore = locale.find('_');
        if (underscore != std::string::npos && underscore + 3 <= locale.size() &&
            std::isupper(static_cast<unsigned char>(locale[underscore + 1])) != 0 &&
            std::isupper(static_cast<unsigned char>(locale[underscore + 2])) != 0)
        {
            device.country = locale.substr(underscore + 1, 2);
        }
        break;
    }
    return device;
}

PromotionPageHost::PromotionPageHost(PromotionConfig config) : m_config(std::move(config))
{
    m_config.promotionHost = LoopbackHost(m_config.promotionHost);
    const PromotionDevice device = ReadPromotionDevice();
    ZnpStoreSetup store;
    store.documentsFolder = m_config.saveFolder;
    store.bundleHtmlFolder = m_config.bundleFolder + "/html";
    store.promotionHost = m_config.promotionHost;
    store.values.gameCode = PRODUCT_CODE;
    store.values.country = device.country.empty() ? "XX" : device.country;
    store.values.device = device.device;
    store.values.firmware = device.firmware;
    m_store = std::make_unique<ZnpCatalogueStore>(std::move(store));
    ZnpReportSetup report;
    report.enabled = m_config.installReport;
    report.promotionHost = m_config.promotionHost;
    report.documentsFolder = m_config.saveFolder;
    report.country = device.country;
    report.device = device.device;
    report.firmware = device.firmware;
    m_report = std::make_unique<sendInfoInterface>(std::move(report));
}

PromotionPageHost::~PromotionPageHost()
{
    // The page's views go before the browser; the store's threads end with it.
    m_page.reset();
    m_browser.reset();
}

bool PromotionPageHost::Open(int language)
{
    if (m_browser == nullptr)
    {
        platform::ChromiumOptions options;
        options.executable = m_config.browser;
        m_browser = platform::LaunchChromium(options);
        if (m_browser == nullptr)
        {
            return false;
        }
    }
    // The install id is made only once the player opens the page or sends the report.
    m_store->setUdid(ZnpInstallId(m_config.saveFolder));
    ZnpPageSetup setup;
    setup.webViews = m_browser.get();
    setup.clock = &m_clock;
    setup.store = m_store.get();
    setup.openOutside = [](const std::string& url) { (void)ZnpOpenOutside(url); };
    m_page = std::make_unique<znphtmlViewController>(std::move(setup));
    m_keyboardShown = false;
    m_page->startZnpHtmlWithLanguage(language, PRODUCT_CODE);
    return !m_page->IsClosed();
}

bool PromotionPageHost::IsOpen() const
{
    return m_page != nullptr && !m_page->IsClosed();
}

void PromotionPageHost::Step()
{
    if (m_page != nullptr)
    {
        m_page->Update();
    }
}

void PromotionPageHost::Release()
{
    // A closed page keeps no browser: the next opening starts one again, which costs a second
    // or so against the few hundred megabytes an idle browser holds.
    m_page.reset();
    m_browser.reset();
}

platform::WebView* PromotionPageHost::Page() const
{
    return m_page != nullptr ? m_page->webView() : nullptr;
}

void PromotionPageHost::refreshWebView()
{
    if (m_page != nullptr)
    {
        m_page->refreshWebView();
    }
}

void PromotionPageHost::SetKeyboardShown(bool shown)
{
    if (m_page == nullptr || shown == m_keyboardShown)
    {
        return;
    }
    m_keyboardShown = shown;
    if (shown)
    {
        m_page->keyboardWillShow();
    }
    else
    {
        m_page->keyboardWillHide();
    }
}

void PromotionPageHost::SendInstallReport(int language, const char* gameVersion)
{
    (void)m_report->ZNPSendGameInfo(language, gameVersion, PRODUCT_CODE);
}

std::string PromotionPageHost::LinkAddress(const char* languageCode, const char* gameVersion) const
{
    if (m_config.promotionHost.empty())
    {
        return "";
    }
    const PromotionDevice device = ReadPromotionDevice();
    std::string address = LINK_TEMPLATE;
    address = ZnpReplaceAll(address, "FROMGAME", PRODUCT_CODE);
    address = ZnpReplaceAll(address, "TOGAME", PRODUCT_CODE);
    address = ZnpReplaceAll(address, "VERSION", gameVersion);
    address = ZnpReplaceAll(address, "LANG", languageCode);
    address = ZnpReplaceAll(address, "COUNTRY", device.country.empty() ? "XX" : device.country);
    address = ZnpReplaceAll(address, "DEVICE", ZnpReplaceAll(device.device, " ", "_"));
    address = ZnpReplaceAll(address, "FIRMWARE", device.firmware);
    address = ZnpReplaceAll(address, "UDIDPHONE", ZnpInstallId(m_config.saveFolder));
    return m_config.promotionHost + address;
}
