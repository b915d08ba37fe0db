#include "Shell/SocialPortalHost.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "Shell/PortalScreen.h"

#include "Tavlink/DesktopMail.h"
#include "Tavlink/HttpSocialNetwork.h"
#include "Tavlink/SocialNetworkClient.h"
#include "Tavlink/TableViewController.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/tavlinkViewController.h"
#include "ferrix/SEvent.h"
#include "ferrix/os/Printer.h"
#include "platform/ChromiumBrowser.h"

#include <cstdlib>
#include <filesystem>
#include <sys/utsname.h>

namespace
{

constexpr const char* SOCIAL_NETWORK_CONFIGURATION = "/social_network.cfg";
constexpr const char* ADDRESS_BOOK = "/address_book.txt";

}  // namespace

SocialPortalHost::SocialPortalHost(std::string portalHost, std::string browser,
                                   const std::string& bundleFolder, const std::string& saveFolder,
                                   const std::string& picturesFolder,
                                   const std::string& socialNetworkHost)
    : m_portalHost(std::move(portalHost)), m_browserProgram(std::move(browser))
{
    InitMacPathForTavlink(bundleFolder.c_str(), saveFolder.c_str());
    TavlinkPortalSetup setup;
    setup.webHost = m_portalHost;
    setup.clock = &m_clock;
    setup.autoStartGame = [this](const std::string& user)
    {
        if (m_invitationStart)
        {
            m_invitationStart(user);
        }
    };
    utsname system = {};
    if (uname(&system) == 0)
    {
        setup.device = system.machine;
        setup.firmware = system.release;
    }
    // There is no product social network: without a service on this machine its views say so.
    // The credentials are read from the configuration only.
    if (!socialNetworkHost.empty() && !platform::IsLoopbackAddress(socialNetworkHost))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "social network: the host \"%s\" is not on this machine: none "
                                  "is used",
                                  socialNetworkHost.c_str());
    }
    else if (!socialNetworkHost.empty())
    {
        m_socialNetwork = HttpSocialNetwork::Create(socialNetworkHost);
    }
    if (m_socialNetwork == nullptr)
    {
        m_socialNetwork = CreateUnavailableSocialNetwork();
    }
    setup.socialNetwork = m_socialNetwork.get();
    std::error_code error;
    if (std::filesystem::exists(saveFolder + SOCIAL_NETWORK_CONFIGURATION, error) &&
        !LoadSocialNetworkCredentials(saveFolder + SOCIAL_NETWORK_CONFIGURATION,
                                      setup.socialNetworkCredentials))
    {
        setup.socialNetworkCredentials = SocialNetworkCredentials();
    }
    if (std::filesystem::exists(saveFolder + ADDRESS_BOOK, error) &&
        !LoadAddressBook(saveFolder + ADDRESS_BOOK, setup.addressBook))
    {
        setup.addressBook.clear();
    }
    // The photo library's stand-in: the player's picture folder.
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    setup.photoLibraryFolder =
        !picturesFolder.empty() ? picturesFolder : (pictures != nullptr ? pictures : "");
    const char* path = std::getenv("PATH");
    setup.mailProgram = DesktopMail::Find(path != nullptr ? path : "");
    m_portal = std::make_unique<tavlinkViewController>(std::move(setup));
    m_screen = std::make_unique<PortalScreen>(*m_portal, bundleFolder);
    TrophyManager::s_reportToService = [this](int serviceIndex)
    { (void)m_portal->NotifyTrophy(serviceIndex); };
}

SocialPortalHost::~SocialPortalHost()
{
    TrophyManager::s_reportToService = nullptr;
    // The portal's pages go before the browser that shows them.
    m_screen.reset();
    m_portal.reset();
    m_browser.reset();
}

void SocialPortalHost::SetInvitationStart(std::function<void(const std::string& user)> start)
{
    m_invitationStart = std::move(start);
}

bool SocialPortalHost::HasHost() const
{
    return !m_portalHost.empty() && platform::IsLoopbackAddress(m_portalHost);
}

bool SocialPortalHost::HasBrowser()
{
    if (!HasHost())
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
    return true;
}

bool SocialPortalHost::Open(int language, const char* deviceToken, bool leaderboard)
{
    if (!HasBrowser())
    {
        return false;
    }
    if (leaderboard)
    {
        m_portal->startLeaderboard(language, deviceToken);
        return m_portal->isInLeaderboard();
    }
    m_portal->startTAVLINK(language, deviceToken);
    if (TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophiesTavlink();
    }
    return m_portal->isInTavlink();
}

bool SocialPortalHost::IsOpen() const
{
    return m_portal->isInTavlink() || m_portal->isInLeaderboard() || m_portal->isInAchivements() ||
           !m_portal->alerts().empty();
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
    m_socialNetwork->Pump();
    m_portal->Update();
}

void SocialPortalHost::Release()
{
    if (!IsOpen() && m_portal->ReleaseWebViews())
    {
        m_browser.reset();
    }
}

bool SocialPortalHost::OnKey(unsigned keyCode)
{
    if (keyCode != ferrix::KEY_ESCAPE)
    {
        return false;
    }
    if (!m_screen->Back())
    {
        m_portal->footerActionMethod(PortalControl::Close);
        m_portal->backFromLeaderboard();
        m_portal->backFromAchivements();
    }
    return true;
}
