// The portal controller: its start and close, the chrome, the footer tabs and header links, the
// timers and alerts. The page stack is in tavlinkViewController_pages.cpp, the navigation filter
// and the page variables in tavlinkViewController_commands.cpp, the leaderboard and achievements
// views in tavlinkViewController_scores.cpp, Game Center and the trophies in
// tavlinkViewController_gameCenter.cpp.
//
// The portal logs the addresses it opens with the password masked; values put into addresses
// are percent-encoded (TavlinkAddress).
#include "Tavlink/tavlinkViewController.h"

#include "tavlinkViewController_page.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/GameCenterRegistration.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/TavlinkTexts.h"
#include "platform/FrameClock.h"

#include <cstdio>
#include <cstring>

namespace
{

constexpr const char* FAKE_PAGE = "<html><body>Fake</body></html>";

/// The tab index of a footer control; -1 for the others.
int TabOf(PortalControl control)
{
    switch (control)
    {
        case PortalControl::Home:
            return 0;
        case PortalControl::Inbox:
            return 1;
        case PortalControl::Friends:
            return 2;
        case PortalControl::Games:
            return 3;
        default:
            return -1;
    }
}

constexpr TavlinkTextRow TAB_CAPTIONS[4] = {TXT_FOOTER_HOME, TXT_FOOTER_INBOX, TXT_FOOTER_FRIENDS,
                                            TXT_FOOTER_GAMES};
constexpr TavlinkPage TAB_PAGES[4] = {TavlinkPage::Home, TavlinkPage::Inbox, TavlinkPage::Friends,
                                      TavlinkPage::Games};

}  // namespace

tavlinkViewController::tavlinkViewController(TavlinkPortalSetup setup)
    : m_setup(std::move(setup)), m_popup(m_setup.clock)
{
    m_popup.setUnlockTitle(TavlinkText(TXT_TAVLINK_ACHIEVEMENT_UNLOCK, m_gamelanguage));
}

tavlinkViewController::~tavlinkViewController()
{
    if (m_isInTavlink)
    {
        quitTAVLINK();
    }
    CloseScoresView();
}

// ---- Open and close ----

void tavlinkViewController::startTAVLINK(int language, const char* deviceToken)
{
    if (m_isInTavlink || m_setup.webViews == nullptr)
    {
        return;
    }
    setGameLanguage(language);
    m_isInTavlink = true;
    EnsureState().Start();
    m_deviceToken = deviceToken != nullptr ? deviceToken : "";
    if (m_fakeWebView == nullptr)
    {
        m_fakeWebView = m_setup.webViews->createWebView(1, 1);
        if (m_fakeWebView != nullptr)
        {
            (void)m_fakeWebView->loadHtml(FAKE_PAGE);
        }
    }
    m_connectionWasOk = false;
    m_isStillConnected = false;
    Arm(m_tavlinkTimer, CONNECTION_CHECK_US, true);

    m_mUsername.clear();
    m_mPassword.clear();
    m_bAutologin = false;
    char user[TavlinkStateTAVLINK::USER_INFO_BYTES] = {};
    char password[TavlinkStateTAVLINK::USER_INFO_BYTES] = {};
    if (ReadUserInfo(user, sizeof(user), password, sizeof(password)))
    {
        m_mUsername = user;
        m_mPassword = password;
    }
    m_bAutologin = !m_mPassword.empty();

    BuildChrome();
    m_urlAddressTavlink = PageAddress(TavlinkPage::Home);
    std::fprintf(stderr, "social portal: opening %s\n",
                 OrbnetMaskSecrets(m_urlAddressTavlink).c_str());
    std::unique_ptr<Page> first = MakePage(m_urlAddressTavlink, true);
    if (first == nullptr)
    {
        quitTAVLINK();
        return;
    }
    m_webPagesTitles.clear();
    m_webViews.clear();
    m_webViews.push_back(std::move(first));
    m_nTransition = 1;
}

bool tavlinkViewController::ReleaseWebViews()
{
    if (m_isInTavlink || m_isInLeaderboard || m_isInAchivements)
    {
        return false;
    }
    m_webViews.clear();
    m_fakeWebView.reset();
    m_sendMailViewController.reset();
    m_sendSmsViewController.reset();
    CloseScoresView();
    m_setup.webViews = nullptr;
    return true;
}

void tavlinkViewController::quitTAVLINK()
{
    std::fprintf(stderr, "social portal: quitting with %zu pages\n", m_webViews.size());
    // Pages go first, detached, so no event reaches a half-closed portal.
    for (const std::unique_ptr<Page>& page : m_webViews)
    {
        page->view->setDelegate(nullptr);
        page->view->stopLoading();
    }
    m_webViews.clear();
    m_webPagesTitles.clear();
    m_chrome = PortalChrome();
    m_IdsFromFBFriends.clear();
    m_avatarViewController.reset();
    if (m_interactViewController != nullptr)
    {
        m_interactViewController->reinit();
    }
    m_uploadingPhoto = false;
    m_tavlinkTimer.valid = false;
    m_connectionTimer.valid = false;
    m_activityNotificationTimer.valid = false;
    m_isInTavlink = false;
    if (TavlinkStateTAVLINK* state = socialState())
    {
        state->Stop();
    }
    m_deviceToken.clear();
    m_mUsername.clear();
    m_mPassword.clear();
}

void tavlinkViewController::reloadHomePage()
{
    if (m_isInTavlink)
    {
        footerActionMethod(PortalControl::Home);
    }
}

void tavlinkViewController::Update()
{
    (void)m_mainThread.RunPending();
    m_popup.Update(m_isInTavlink && m_browserHaveActivity);
    const bool scoresOpen = m_isInLeaderboard || m_isInAchivements;
    if (!m_isInTavlink && !scoresOpen)
    {
        return;
    }
    if (m_setup.webViews != nullptr && !m_setup.webViews->pump())
    {
        // The browser has gone: nothing can be shown any more.
        quitTAVLINK();
        CloseScoresView();
        return;
    }
    const std::uint64_t now = NowUs();
    if (m_activityNotificationTimer.Fire(now) && m_browserHaveActivity)
    {
        m_chrome.spinnerShown = true;
    }
    if ((m_isInTavlink || m_isInLeaderboard) && m_tavlinkTimer.Fire(now))
    {
        showHTTPErrorConnection();
    }
    if (m_isInTavlink && m_connectionTimer.Fire(now))
    {
        showHTTPNotConnected();
    }
}

// ---- Chrome ----

void tavlinkViewController::BuildChrome()
{
    m_chrome = PortalChrome();
    m_chrome.title = TavlinkText(TXT_PAGE_TITLE, m_gamelanguage);
    m_chrome.backLabel = " Home ";
    m_chrome.headerButtons.insert(PortalControl::Close);
    for (int tab = 0; tab < 4; ++tab)
    {
        PortalTab& drawn = m_chrome.tabs[static_cast<std::size_t>(tab)];
        drawn.caption = TavlinkText(TAB_CAPTIONS[tab], m_gamelanguage);
        drawn.captionWhite = tab == 0;
        drawn.plateHidden = tab == 0;
    }
    m_chrome.highlightedTab = 0;
    m_nCurrentPage = 0;
    BadgeNumber* badges[3] = {&m_chrome.inboxBadge, &m_chrome.friendsBadge, &m_chrome.gamesBadge};
    for (int i = 0; i < 3; ++i)
    {
        badges[i]->setTopRightX(62);
        badges[i]->setOnButton(i + 1);
        badges[i]->setBRed(i == 0);
        badges[i]->drawWithCount(0);
    }
}

std::string tavlinkViewController::PageAddress(TavlinkPage page) const
{
    return m_setup.webHost + getTAVLINKLink(TavlinkPageTemplate(page), LinkValues());
}

TavlinkLinkValues tavlinkViewController::LinkValues() const
{
    TavlinkLinkValues values;
    values.language = TavlinkText(TXT_TAVLINK_LANGUAGES, m_gamelanguage);
    values.country = m_setup.country;
    values.device = m_setup.device;
    values.firmware = m_setup.firmware;
    values.udid = m_setup.udid;
    values.deviceToken = m_deviceToken;
    values.userName = m_mUsername;
    values.password = m_mPassword;
    values.autoLogin = m_bAutologin;
    values.gameCenterAvailable = isGameCenterAvailableFunc();
    return values;
}

void tavlinkViewController::footerActionMethod(PortalControl control)
{
    if (!m_isInTavlink)
    {
        return;
    }
    if (control == PortalControl::Close)
    {
        quitTAVLINK();
        return;
    }
    const int tab = TabOf(control);
    if (tab < 0)
    {
        return;
    }
    m_connectionWasOk = true;
    m_chrome.backVisible = false;
    m_chrome.backEnabled = false;
    RemoveHeaderButtons(true);
    m_nTransition = 0;
    if (tab == 0)
    {
        std::fprintf(stderr, "social portal: home pressed\n");
        m_chrome.headerButtons.insert(PortalControl::Close);
        m_showCloseButton = true;
    }
    m_urlAddressTavlink = PageAddress(TAB_PAGES[tab]);
    gotoUrlAddress(true);
    SelectTab(tab);
}

void tavlinkViewController::SelectTab(int tab)
{
    for (int i = 0; i < 4; ++i)
    {
        m_chrome.tabs[static_cast<std::size_t>(i)].plateHidden = i == tab;
    }
    if (tab == m_nCurrentPage)
    {
        return;
    }
    m_chrome.tabs[static_cast<std::size_t>(m_nCurrentPage)].captionWhite = false;
    m_chrome.highlightedTab = tab;
    m_chrome.tabs[static_cast<std::size_t>(tab)].captionWhite = true;
    m_chrome.title = m_chrome.tabs[static_cast<std::size_t>(tab)].caption;
    m_nCurrentPage = tab;
}

void tavlinkViewController::openLink(PortalControl control)
{
    if (m_isInTavlink && m_chrome.headerButtons.count(control) != 0)
    {
        // The buttons that open native views over the page.
        switch (control)
        {
            case PortalControl::Interact:
                friendInteract();
                return;
            case PortalControl::Recommend:
                recommendGame();
                return;
            case PortalControl::NewMessage:
                sendNewMessage();
                return;
            case PortalControl::FacebookFriends:
                viewFacebookFriends();
                return;
            default:
                break;
        }
    }
    TavlinkPage page = TavlinkPage::Info;
    if (control == PortalControl::Edit)
    {
        page = TavlinkPage::EditAccount;
    }
    else if (control == PortalControl::AddFriends)
    {
        page = TavlinkPage::AddFriends;
    }
    else if (control != PortalControl::Info)
    {
        return;
    }
    if (!m_isInTavlink || m_chrome.headerButtons.count(control) == 0)
    {
        return;
    }
    m_nTransition = 3;
    m_urlAddressTavlink = PageAddress(page);
    gotoUrlAddress(false);
    m_chrome.headerButtons.erase(control);
    if (control == PortalControl::Edit)
    {
        m_chrome.editLabel.clear();
    }
}

void tavlinkViewController::pressed(PortalControl control)
{
    m_chrome.tabs[0].enabled = control == PortalControl::Home;
    m_chrome.tabs[1].enabled = control == PortalControl::Inbox;
    m_chrome.tabs[2].enabled = control == PortalControl::Friends;
    m_chrome.tabs[3].enabled = control == PortalControl::Games;
}

void tavlinkViewController::released()
{
    for (PortalTab& tab : m_chrome.tabs)
    {
        tab.enabled = true;
    }
}

void tavlinkViewController::RemoveHeaderButtons(bool everyButton)
{
    for (const PortalControl control :
         {PortalControl::Edit, PortalControl::AddFriends, PortalControl::NewMessage,
          PortalControl::Interact, PortalControl::Recommend, PortalControl::Info})
    {
        m_chrome.headerButtons.erase(control);
    }
    m_chrome.editLabel.clear();
    if (everyButton)
    {
        m_chrome.headerButtons.erase(PortalControl::Close);
        m_chrome.headerButtons.erase(PortalControl::FacebookFriends);
    }
}

void tavlinkViewController::ShowHeaderButton(const std::string& sButton)
{
    if (sButton == "edit-account")
    {
        m_chrome.headerButtons.insert(PortalControl::Edit);
        m_chrome.editLabel = TavlinkText(TXT_EDIT, m_gamelanguage);
    }
    else if (sButton == "add-friend")
    {
        m_chrome.headerButtons.insert(PortalControl::AddFriends);
    }
    else if (sButton == "send-message")
    {
        m_chrome.headerButtons.insert(PortalControl::NewMessage);
    }
    else if (sButton == "interact-friend")
    {
        m_chrome.headerButtons.insert(PortalControl::Interact);
    }
    else if (sButton == "close-window")
    {
        m_chrome.headerButtons.insert(PortalControl::Close);
        m_chrome.headerButtons.insert(PortalControl::Info);
    }
    else if (sButton == "login")
    {
        m_chrome.headerButtons.insert(PortalControl::Close);
    }
    else if (sButton == "recommend-game")
    {
        m_chrome.headerButtons.insert(PortalControl::Recommend);
    }
}

// ---- Timers and alerts ----

std::uint64_t tavlinkViewController::NowUs() const
{
    return m_setup.clock != nullptr ? m_setup.clock->nowUs() : 0;
}

void tavlinkViewController::Arm(Timer& timer, std::uint64_t afterUs, bool repeating)
{
    timer.Arm(NowUs(), afterUs, repeating);
}

void tavlinkViewController::showHTTPErrorConnection()
{
    if (!m_connectionWasOk)
    {
        // A leaderboard that never loaded closes too: the game waits for the view to close.
        if (m_isInLeaderboard)
        {
            backFromLeaderboard();
        }
        if (m_isInTavlink)
        {
            quitTAVLINK();
        }
        ShowAlert(TavlinkText(TXT_TAVLINK_NET_ERROR, m_gamelanguage), true);
    }
}

void tavlinkViewController::showHTTPNotConnected()
{
    if (!m_isStillConnected)
    {
        m_chrome.spinnerShown = false;
        m_isStillConnected = true;
        ShowAlert(TavlinkText(TXT_TAVLINK_NET_ERROR, m_gamelanguage), true);
    }
}

void tavlinkViewController::ShowAlert(const char* message, bool opensSync)
{
    m_alerts.push_back({message, TavlinkText(TXT_TAVLINK_OK, m_gamelanguage), opensSync});
}

void tavlinkViewController::AnswerAlert()
{
    if (m_alerts.empty())
    {
        return;
    }
    const PortalAlert alert = m_alerts.front();
    m_alerts.pop_front();
    if (alert.opensSync && m_isInTavlink)
    {
        m_urlAddressTavlink = m_setup.webHost + "/tavlink/account/syncronize";
        gotoUrlAddress(true);
    }
}

// ---- Requests of the social state ----

void tavlinkViewController::startAlert(const char* text)
{
    ShowAlert(text != nullptr ? text : "", false);
}

void tavlinkViewController::reloadPage()
{
    // The social state reloads the page once the avatar is up.
    endUploadingPhoto();
    if (!m_webViews.empty())
    {
        m_webViews.back()->view->reload();
    }
}

void tavlinkViewController::addMessage(int message)
{
    m_popup.addMessage(message);
}

void tavlinkViewController::setGameLanguage(int language)
{
    m_gamelanguage = language >= 0 && language < TAVLINK_LANGUAGE_COUNT ? language : 0;
    m_popup.setUnlockTitle(TavlinkText(TXT_TAVLINK_ACHIEVEMENT_UNLOCK, m_gamelanguage));
}

void tavlinkViewController::startLoginGameCenter()
{
    // Game Center's sign-in completes on the main thread by itself: no thread of its own.
    loginGameCenter();
}

// ---- Stored login ----

bool tavlinkViewController::SaveUserInfo(bool autoLogin, const char* user, const char* password)
{
    return TavlinkStateTAVLINK::SaveUserInfo(autoLogin, user, password);
}

bool tavlinkViewController::ReadUserInfo(char* user, int userSize, char* password, int passwordSize)
{
    return TavlinkStateTAVLINK::ReadUserInfo(user, userSize, password, passwordSize);
}

TavlinkStateTAVLINK* tavlinkViewController::State(const char* use) const
{
    TavlinkStateTAVLINK* state = socialState();
    if (state == nullptr)
    {
        std::fprintf(stderr, "social portal: no social state for %s\n", use);
    }
    return state;
}

TavlinkStateTAVLINK* tavlinkViewController::socialState() const
{
    if (m_setup.state != nullptr)
    {
        return m_setup.state;
    }
    return m_ownState != nullptr ? m_ownState.get() : TavlinkStateTAVLINK::Singleton.load();
}

TavlinkStateTAVLINK& tavlinkViewController::EnsureState()
{
    if (TavlinkStateTAVLINK* state = socialState())
    {
        return *state;
    }
    std::fprintf(stderr, "social portal: making the social state\n");
    TavlinkEnvironment environment;
    environment.client = m_setup.client;
    environment.portal = this;
    environment.mainThread = &m_mainThread;
    environment.gameKit = m_setup.gameKit;
    m_ownState = std::make_unique<TavlinkStateTAVLINK>(environment);
    return *m_ownState;
}
