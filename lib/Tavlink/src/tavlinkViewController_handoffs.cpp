// The native views the portal opens over its pages: the interaction sheet, the mail and message
// composers, the social-network session and friends list, and the requests the portal sends for
// them. Every value put into an address or a body is percent-encoded; the background records go
// through the portal's background work, never on the main thread.
#include "tavlinkViewController_page.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/TavlinkAddress.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/ZnpFetch.h"
#include "Tavlink/tavlinkViewController.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr const char* FRIEND_SEARCH_PATH = "/tavlink/friends/search-friends";
constexpr const char* FACEBOOK_LOGIN_PATH = "/tavlink/account/facebook-login";
constexpr const char* FACEBOOK_DATA_PATH = "/tavlink/friends/save-facebook-data";
constexpr const char* FACEBOOK_LOGOUT_PAGE = "/tavlink/account/facebook-logout/after=yes";
constexpr int VIEW_WIDTH_PT = 320;
constexpr int VIEW_HEIGHT_PT = 480;

bool IsOne(const std::string& value)
{
    return value == "1";
}

}  // namespace

// ---- The interaction sheet ----

InteractViewController& tavlinkViewController::Interaction()
{
    if (m_interactViewController == nullptr)
    {
        m_interactViewController = std::make_unique<InteractViewController>(
            static_cast<InteractPortal&>(*this), m_gamelanguage);
        m_interactViewController->setAddressBook(m_setup.addressBook);
    }
    m_interactViewController->setLanguage(m_gamelanguage);
    return *m_interactViewController;
}

void tavlinkViewController::recommendGame()
{
    InteractViewController& sheet = Interaction();
    sheet.setGame(EvaluateOnTop("iGameId"), EvaluateOnTop("sGameName"), EvaluateOnTop("sMessage"));
    sheet.showActionSheet();
}

void tavlinkViewController::friendInteract()
{
    InteractViewController& sheet = Interaction();
    sheet.setUser(EvaluateOnTop("iUserId"), EvaluateOnTop("sUserName"),
                  IsOne(EvaluateOnTop("bIsFriend")), IsOne(EvaluateOnTop("bShowAdd")),
                  IsOne(EvaluateOnTop("bShowEvaluate")));
    sheet.showActionSheet();
}

void tavlinkViewController::openServicePath(const std::string& path)
{
    OpenPortalAddress(ServiceAddress(path), false);
}

// ---- What the views ask of the portal ----

std::unique_ptr<platform::WebView> tavlinkViewController::MakeViewPage()
{
    if (m_setup.webViews == nullptr)
    {
        std::fprintf(stderr, "social portal: no browser for a view's page\n");
        return nullptr;
    }
    return m_setup.webViews->createWebView(VIEW_WIDTH_PT, VIEW_HEIGHT_PT);
}

std::string tavlinkViewController::ServiceAddress(const std::string& path) const
{
    return m_setup.webHost + path;
}

void tavlinkViewController::setBrowserActivity(bool active)
{
    m_browserHaveActivity = active;
    if (active)
    {
        Arm(m_activityNotificationTimer, ACTIVITY_DELAY_US, false);
    }
    else
    {
        m_activityNotificationTimer.valid = false;
        m_chrome.spinnerShown = false;
    }
}

void tavlinkViewController::RunInBackground(std::function<bool()> work,
                                            std::function<void(bool)> done)
{
    m_backgroundWork.Run(std::move(work), std::move(done));
}

void tavlinkViewController::OpenPortalAddress(const std::string& url, bool clearStack)
{
    if (!m_isInTavlink)
    {
        return;
    }
    m_urlAddressTavlink = url;
    gotoUrlAddress(clearStack);
}

void tavlinkViewController::ShowViewAlert(const std::string& message)
{
    m_alerts.push_back({message, TavlinkText(TXT_TAVLINK_OK, m_gamelanguage), false});
}

void tavlinkViewController::openFacebookLogoutPage()
{
    m_nTransition = 0;
    m_nPagesToRemove = 1;
    m_urlAddressTavlink = ServiceAddress(FACEBOOK_LOGOUT_PAGE);
    gotoUrlAddress(false);
}

// ---- Requests ----

void tavlinkViewController::LoadInTopPage(const std::string& url)
{
    if (m_webViews.empty())
    {
        return;
    }
    Page& top = *m_webViews.back();
    top.ownLoadPending = true;
    top.ownLoadByGesture = true;
    std::fprintf(stderr, "social portal: opening %s\n", OrbnetMaskSecrets(url).c_str());
    if (!top.view->loadUrl(url))
    {
        top.ownLoadPending = false;
    }
}

void tavlinkViewController::PostInTopPage(const std::string& path, const std::string& body)
{
    if (m_webViews.empty())
    {
        return;
    }
    Page& top = *m_webViews.back();
    top.ownLoadPending = true;
    top.ownLoadByGesture = true;
    std::fprintf(stderr, "social portal: posting to %s\n", path.c_str());
    if (!top.view->loadPost(ServiceAddress(path), body))
    {
        top.ownLoadPending = false;
        std::fprintf(stderr, "social portal: the page cannot post to %s\n", path.c_str());
    }
}

void tavlinkViewController::sendForSearchFacebookData(
    const std::vector<FaceBookUsersFields>& friends)
{
    std::string body;
    for (const FaceBookUsersFields& user : friends)
    {
        body += TavlinkFormField("id[]", user.uid);
    }
    PostInTopPage(FRIEND_SEARCH_PATH, body);
}

void tavlinkViewController::sendMails()
{
    std::string body;
    for (const AddressBookPerson& person : m_setup.addressBook)
    {
        if (!person.emails.empty())
        {
            body += TavlinkFormField("mail[]", person.emails.front());
        }
    }
    PostInTopPage(FRIEND_SEARCH_PATH, body);
}

void tavlinkViewController::gotoUrlForSaveFacebookData(const std::string& uid,
                                                       const std::string& name)
{
    std::string underscored = name;
    std::replace(underscored.begin(), underscored.end(), ' ', '_');
    m_nTransition = 0;
    LoadInTopPage(ServiceAddress(std::string(FACEBOOK_LOGIN_PATH) + "/id/" +
                                 OrbnetPercentEncode(uid) + "/name/" +
                                 OrbnetPercentEncode(underscored)));
}

void tavlinkViewController::PostRecordInBackground(const std::string& path, const std::string& uid,
                                                   const std::string& name)
{
    // A failed record is not shown: the reply is discarded either way.
    m_backgroundWork.Run([url = ServiceAddress(path),
                          body = TavlinkFormField("id", uid) + TavlinkFormField("name", name)]
                         { return ZnpFetch(url, &body).received; },
                         nullptr);
}

void tavlinkViewController::sendForSaveFacebookData(const std::string& uid, const std::string& name)
{
    PostRecordInBackground(FACEBOOK_LOGIN_PATH, uid, name);
}

void tavlinkViewController::sendForSaveFacebookDataFromAutoLogin(const std::string& uid,
                                                                 const std::string& name)
{
    PostRecordInBackground(FACEBOOK_DATA_PATH, uid, name);
}

// ---- The social-network session ----

FaceBookSessionViewController& tavlinkViewController::FacebookSession()
{
    if (m_facebookSessionViewController == nullptr)
    {
        m_facebookSessionViewController = std::make_unique<FaceBookSessionViewController>(
            static_cast<FacebookPortal&>(*this), m_setup.socialNetwork,
            m_setup.socialNetworkCredentials);
    }
    m_browserHaveActivity = false;
    return *m_facebookSessionViewController;
}

void tavlinkViewController::facebookLogin(bool login)
{
    FaceBookSessionViewController& session = FacebookSession();
    session.setM_bLogin(login);
    session.setM_bLogout(!login);
    session.setM_bSearchFriends(false);
    session.setM_bSetStatus(false);
    const bool resumed = session.resumeSession();
    if (!login && !resumed)
    {
        openFacebookLogoutPage();
        return;
    }
    if (login)
    {
        const std::string status = EvaluateOnTop("strFacebookLoginStatus");
        if (!status.empty())
        {
            session.setM_bSetStatus(true);
            session.setStatusString(status);
        }
    }
    session.initView();
}

void tavlinkViewController::setFaceBookStatus(const std::string& status)
{
    FaceBookSessionViewController& session = FacebookSession();
    session.setM_bLogin(false);
    session.setM_bLogout(false);
    session.setM_bSearchFriends(false);
    session.setM_bSetStatus(true);
    session.setStatusString(status);
    (void)session.resumeSession();
    session.initView();
}

void tavlinkViewController::getFacebookFriends()
{
    FaceBookSessionViewController& session = FacebookSession();
    session.setM_bLogin(false);
    session.setM_bLogout(false);
    session.setM_bSetStatus(false);
    session.setM_bSearchFriends(true);
    (void)session.resumeSession();
    session.initView();
}

void tavlinkViewController::viewFacebookFriends()
{
    std::vector<FaceBookUsersFields> friends;
    if (m_facebookSessionViewController != nullptr)
    {
        friends = m_facebookSessionViewController->facebookFriends();
    }
    // Only the friends the service did not find.
    std::erase_if(friends,
                  [this](const FaceBookUsersFields& user)
                  {
                      return std::find(m_IdsFromFBFriends.begin(), m_IdsFromFBFriends.end(),
                                       user.uid) == m_IdsFromFBFriends.end();
                  });
    m_facebookFriendsTable = std::make_unique<FaceBookFriendsTableViewController>();
    m_facebookFriendsTable->setListOfItems(std::move(friends));
    m_facebookFriendsTable->loadView();
}

// ---- The composers ----

void tavlinkViewController::sendMail(const std::string& gameId, const std::string& urlFormat)
{
    if (m_sendMailViewController == nullptr)
    {
        SendMailSetup setup;
        setup.addressBook = m_setup.addressBook;
        setup.mailProgram = m_setup.mailProgram;
        m_sendMailViewController = std::make_unique<SendMailViewController>(
            static_cast<ComposerHost&>(*this), std::move(setup));
    }
    m_sendMailViewController->setUrlView(urlFormat);
    m_sendMailViewController->setGameId(gameId);
    m_sendMailViewController->reinit();
    m_browserHaveActivity = false;
}

void tavlinkViewController::OpenMessageComposer(bool allowAdd)
{
    if (m_sendSmsViewController == nullptr)
    {
        m_sendSmsViewController = std::make_unique<SendSmsViewController>(
            static_cast<ComposerHost&>(*this), m_setup.udid);
    }
    m_sendSmsViewController->setAllowAddRecipients(allowAdd);
    m_sendSmsViewController->initArrays();
}

void tavlinkViewController::sendNewMessage()
{
    OpenMessageComposer(true);
}

void tavlinkViewController::sendNewMessageWithText(const std::string& text)
{
    OpenMessageComposer(true);
    m_sendSmsViewController->refreshRecipientsList();
    m_sendSmsViewController->smsContentView().setText(text);
}

void tavlinkViewController::sendNewMessageToFriend(const std::string& userId,
                                                   const std::string& userName)
{
    OpenMessageComposer(false);
    m_sendSmsViewController->recipientsNamesArray().push_back(userName);
    m_sendSmsViewController->recipientsUsersIdArray().push_back(userId);
    m_sendSmsViewController->addTextFieldWithString(userName);
    m_sendSmsViewController->refreshRecipientsList();
}

// ---- The avatar upload ----

void tavlinkViewController::startUploadingPhoto(std::vector<std::uint8_t> png)
{
    TavlinkStateTAVLINK* state = State("the avatar upload");
    if (state == nullptr)
    {
        return;
    }
    m_chrome.headerButtons.erase(PortalControl::Edit);
    m_chrome.editLabel.clear();
    m_chrome.spinnerShown = false;
    setBrowserActivity(true);
    m_uploadingPhoto = true;
    state->RequestAvatarUpload(std::move(png));
}

void tavlinkViewController::endUploadingPhoto()
{
    if (!m_uploadingPhoto)
    {
        return;
    }
    m_uploadingPhoto = false;
    setBrowserActivity(false);
    m_chrome.headerButtons.insert(PortalControl::Edit);
    m_chrome.editLabel = TavlinkText(TXT_EDIT, m_gamelanguage);
}
