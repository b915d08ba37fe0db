#include "Shell/SocialPortalHost.h"

#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/tavlinkViewController.h"
#include "ferrix/SEvent.h"
#include "ferrix/os/Printer.h"
#include "platform/ChromiumBrowser.h"

#include <sys/utsname.h>

SocialPortalHost::SocialPortalHost(std::string portalHost, std::string browser,
                                   const std::string& bundleFolder, const std::string& saveFolder)
    : m_portalHost(std::move(portalHost)), m_browserProgram(std::move(browser))
{
    InitMacPathForTavlink(bundleFolder.c_str(), saveFolder.c_str());
    TavlinkPortalSetup setup;
    setup.webHost = m_portalHost;
    setup.clock = &m_clock;
    utsname system = {};
    if (uname(&system) == 0)
    {
        setup.device = system.machine;
        setup.firmware = system.release;
    }
    m_portal = std::make_unique<tavlinkViewController>(std::move(setup));
}

SocialPortalHost::~SocialPortalHost()
{
    // The portal's pages go before the browser that shows them.
    m_portal.reset();
    m_browser.reset();
}

bool SocialPortalHost::Open(int language, const char* deviceToken)
{
    if (m_portalHost.empty() || !platform::IsLoopbackAddress(m_portalHost))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "social portal: no portal host on this machine (\"%s\")",
                                  m_portalHost.c_str());
        return false;
    }
    if (m_browser == nullptr)
    {
        platform::ChromiumOptions options;
        options.executable = m_browserProgram;
        m_browser = platform::LaunchChromium(options);
        if (m_browser == nullptr)
        {
            return false;
        }
    }
    m_portal->SetWebViewFactory(m_browser.get());
    m_portal->startTAVLINK(language, deviceToken);
    return m_portal->isInTavlink();
}

bool SocialPortalHost::IsOpen() const
{
    return m_portal->isInTavlink();
}

void SocialPortalHost::ReloadHomePage()
{
    if (m_portal->isInTavlink())
    {
        m_portal->reloadHomePage();
    }
}

void SocialPortalHost::Step()
{
    m_portal->Update();
}

bool SocialPortalHost::OnKey(unsigned keyCode)
{
    if (keyCode != ferrix::KEY_ESCAPE)
    {
        return false;
    }
    m_portal->footerActionMethod(PortalControl::Close);
    return true;
}

platform::WebView* SocialPortalHost::TopPage() const
{
    const std::size_t pages = m_portal->pageCount();
    return pages > 0 ? m_portal->page(pages - 1) : nullptr;
}

int SocialPortalHost::PageWidth()
{
    return tavlinkViewController::PAGE_WIDTH_PT;
}

int SocialPortalHost::PageHeight()
{
    return tavlinkViewController::PAGE_HEIGHT_PT;
}
