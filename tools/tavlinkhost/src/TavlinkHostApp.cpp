#include "TavlinkHostApp.h"

#include "Tavlink/TavlinkPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "platform/ChromiumBrowser.h"
#include "platform/GLView.h"

#include <sys/utsname.h>

TavlinkHostApp::TavlinkHostApp(platform::GLView& view, TavlinkHostOptions options)
    : m_view(view), m_options(std::move(options)), m_window(view)
{
    InitMacPathForTavlink(m_options.bundleFolder.c_str(), m_options.saveFolder.c_str());
}

TavlinkHostApp::~TavlinkHostApp()
{
    // The pages go before the browser that shows them, the view before the GUI it drew in.
    m_host.reset();
    m_portal.reset();
    m_browser.reset();
    InitMacPathForTavlink(nullptr, nullptr);
}

bool TavlinkHostApp::Open()
{
    if (!m_window.Open(Tavlink::VIEW_SIZE_PT))
    {
        return false;
    }
    if (!platform::IsLoopbackAddress(m_options.portalHost))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "portal host: \"%s\" is not on this machine",
                                  m_options.portalHost.c_str());
        return false;
    }
    platform::ChromiumOptions browserOptions;
    if (!m_options.browser.empty())
    {
        browserOptions.executable = m_options.browser;
    }
    m_browser = platform::LaunchChromium(browserOptions);
    if (m_browser == nullptr)
    {
        return false;
    }
    TavlinkPortalSetup setup;
    setup.webHost = m_options.portalHost;
    setup.webViews = m_browser.get();
    setup.clock = &m_clock;
    setup.gameKit = &m_gameKit;
    utsname system = {};
    if (uname(&system) == 0)
    {
        setup.device = system.machine;
        setup.firmware = system.release;
    }
    m_portal = std::make_unique<tavlinkViewController>(std::move(setup));
    m_host = std::make_unique<Tavlink>(*m_window.GetDevice()->getGUIEnvironment(), *m_portal);
    m_window.GetDevice()->setEventReceiver(m_host.get());
    m_host->loadView();
    return true;
}

void TavlinkHostApp::Frame()
{
    m_view.pollEvents(m_window);
    if (m_portal == nullptr)
    {
        return;
    }
    m_portal->Update();
    m_window.DrawFrame([this](ferrix::video::C2DDriver& driver) { m_host->Draw(driver); });
}
