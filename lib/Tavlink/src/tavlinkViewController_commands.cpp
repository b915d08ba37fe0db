// The navigation filter and the page variables. Pages steer the portal through the addresses
// they navigate to and the variables they publish; the ones that store the login, post a status
// or start a game act only for pages of the portal's own host reached by the player's own
// action (a tap, a tab, a header button), never for a script or a form a page runs by itself.
#include "tavlinkViewController_page.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/tavlinkViewController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace
{

constexpr const char* PHOTO_COMMAND = "/tavlink/account/signal-choose-photo";
constexpr const char* CAMERA_COMMAND = "/tavlink/account/signal-user-camera";
constexpr const char* LOGOUT_PATH = "/tavlink/logout";
constexpr const char* UPLOAD_COMMAND = "/tavlink/account/signal-upload";
constexpr const char* DOWNLOAD_COMMAND = "/tavlink/account/signal-download";
constexpr const char* FACEBOOK_LOGIN_COMMAND = "/tavlink/account/facebook-login";
constexpr const char* FACEBOOK_LOGOUT_COMMAND = "/tavlink/account/facebook-logout";
constexpr const char* FACEBOOK_INVITE_COMMAND = "/tavlink/friends/signal-facebook-invite";
constexpr const char* INVITE_MAIL_COMMAND = "/tavlink/friends/show-invite-email";
constexpr const char* MAIL_SEARCH_COMMAND = "/tavlink/friends/signal-email-search";
constexpr const char* FACEBOOK_SEARCH_COMMAND = "/tavlink/friends/signal-facebook-search";
/// The friend-search address cut by its last ten characters.
constexpr const char* FRIEND_SEARCH_PREFIX = "/tavlink/friends/sear";
/// The most not-found ids a page may list.
constexpr int MAX_NOT_FOUND_IDS = 1000;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

/// The leading decimal number of text; 0 when it does not start with one.
int LeadingNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? value : 0;
}

}  // namespace

bool tavlinkViewController::IsCommand(const std::string& url, const char* path) const
{
    return Lower(url) == Lower(m_setup.webHost + path);
}

bool tavlinkViewController::IsPortalAddress(const std::string& url) const
{
    const std::string host = Lower(m_setup.webHost);
    const std::string lower = Lower(url);
    if (host.empty() || lower.compare(0, host.size(), host) != 0)
    {
        return false;
    }
    return lower.size() == host.size() || lower[host.size()] == '/' || lower[host.size()] == '?' ||
           lower[host.size()] == '#';
}

bool tavlinkViewController::IsFriendSearchPageWithIds(platform::WebView& view)
{
    return Lower(view.currentUrl()).find(FRIEND_SEARCH_PREFIX) != std::string::npos &&
           LeadingNumber(view.evaluate("iIdsNo")) > 0;
}

void tavlinkViewController::ApplyAddressParameters(const std::string& url)
{
    const std::string lower = Lower(url);
    const std::size_t transition = lower.find("transition=");
    if (transition != std::string::npos)
    {
        const std::string value = lower.substr(transition + 11);
        if (value == "no_transition")
        {
            m_nTransition = 0;
        }
        else if (value == "transition_left")
        {
            m_nTransition = 2;
        }
    }
    const std::size_t remove = lower.find("idelete=");
    if (remove != std::string::npos)
    {
        m_nPagesToRemove = std::max(0, LeadingNumber(std::string_view(url).substr(remove + 8)));
    }
    if (lower.find("bnobackground") != std::string::npos)
    {
        m_bNoBackground = true;
        m_nTransition = 0;
    }
}

bool tavlinkViewController::shouldStartLoad(platform::WebView& view,
                                            const platform::NavigationRequest& request)
{
    if (IsScoresPage(view))
    {
        // The views' pages load whatever they ask for, each load under a new spinner.
        m_scoresView->spinnerShown = true;
        return true;
    }
    const int index = IndexOf(view);
    if (index < 0)
    {
        return true;
    }
    Page& page = *m_webViews[static_cast<std::size_t>(index)];
    const bool ownLoad = page.ownLoadPending;
    const bool byGesture = ownLoad ? page.ownLoadByGesture : request.userGesture;
    page.ownLoadPending = false;
    const std::string& url = request.url;
    const bool fromPlayer = byGesture && IsPortalAddress(url);

    m_bNoBackground = false;
    Arm(m_connectionTimer, CONNECTION_CHECK_US, true);
    m_browserHaveActivity = true;
    ApplyAddressParameters(url);

    if (IsCommand(url, PHOTO_COMMAND) || IsCommand(url, CAMERA_COMMAND))
    {
        m_browserHaveActivity = false;
        if (fromPlayer)
        {
            OpenAvatarChooser(IsCommand(url, CAMERA_COMMAND));
        }
        else
        {
            std::fprintf(stderr, "social portal: avatar command without a tap refused\n");
        }
        return false;
    }
    if (Lower(url).find(LOGOUT_PATH) != std::string::npos)
    {
        if (fromPlayer)
        {
            char user[TavlinkStateTAVLINK::USER_INFO_BYTES] = {};
            char password[TavlinkStateTAVLINK::USER_INFO_BYTES] = {};
            if (ReadUserInfo(user, sizeof(user), password, sizeof(password)))
            {
                m_mUsername = user;
                m_mPassword = password;
            }
            (void)SaveUserInfo(false, m_mUsername.c_str(), m_mPassword.c_str());
        }
        else
        {
            std::fprintf(stderr, "social portal: logout without a tap: the login stays\n");
        }
    }
    if (RunCommand(url, fromPlayer))
    {
        return false;
    }

    m_isStillConnected = !m_connectionWasOk;
    m_chrome.spinnerShown = false;
    Arm(m_activityNotificationTimer, ACTIVITY_DELAY_US, false);

    if (ownLoad || request.type != platform::NavigationType::Link)
    {
        // The application store does not exist here: every address loads in place.
        page.loadingTrusted = fromPlayer;
        return true;
    }
    if (IsCommand(url, INVITE_MAIL_COMMAND) || IsCommand(url, MAIL_SEARCH_COMMAND) ||
        IsCommand(url, FACEBOOK_SEARCH_COMMAND))
    {
        m_isStillConnected = true;
        if (!fromPlayer)
        {
            std::fprintf(stderr, "social portal: command without a tap refused: %s\n",
                         OrbnetMaskSecrets(url).c_str());
        }
        else if (IsCommand(url, INVITE_MAIL_COMMAND))
        {
            sendMail("1", INVITE_MAIL_COMMAND);
        }
        else if (IsCommand(url, MAIL_SEARCH_COMMAND))
        {
            sendMails();
        }
        else
        {
            getFacebookFriends();
        }
        return false;
    }
    // A followed link opens as a new page over this one.
    view.setDelegate(nullptr);
    view.stopLoading();
    m_webPagesTitles.push_back(page.title);
    std::fprintf(stderr, "social portal: opening %s\n", OrbnetMaskSecrets(url).c_str());
    std::unique_ptr<Page> pushed = MakePage(url, request.userGesture);
    if (pushed != nullptr)
    {
        m_webViews.push_back(std::move(pushed));
    }
    return false;
}

bool tavlinkViewController::RunCommand(const std::string& url, bool fromPlayer)
{
    const bool upload = IsCommand(url, UPLOAD_COMMAND);
    const bool download = IsCommand(url, DOWNLOAD_COMMAND);
    const bool facebook = IsCommand(url, FACEBOOK_LOGIN_COMMAND) ||
                          IsCommand(url, FACEBOOK_LOGOUT_COMMAND) ||
                          IsCommand(url, FACEBOOK_INVITE_COMMAND);
    if (!upload && !download && !facebook)
    {
        return false;
    }
    if (!fromPlayer)
    {
        std::fprintf(stderr, "social portal: command without a tap refused: %s\n",
                     OrbnetMaskSecrets(url).c_str());
        return true;
    }
    if (upload || download)
    {
        TavlinkStateTAVLINK* state = State(upload ? "the save upload" : "the save download");
        if (state != nullptr && upload)
        {
            state->loadSaveFile(m_saveFileName.c_str());
        }
        else if (state != nullptr)
        {
            state->saveSaveFile(m_saveFileName.c_str());
        }
        return true;
    }
    // The page that asked waits for this answer and runs no script meanwhile: its variables are
    // read once it has been answered.
    if (IsCommand(url, FACEBOOK_INVITE_COMMAND))
    {
        m_mainThread.Post(
            [this]
            {
                const std::string invite = m_isInTavlink ? EvaluateOnTop("strFacebookInvite") : "";
                if (!invite.empty())
                {
                    setFaceBookStatus(invite);
                }
            });
        return true;
    }
    m_mainThread.Post(
        [this, login = IsCommand(url, FACEBOOK_LOGIN_COMMAND)]
        {
            if (m_isInTavlink)
            {
                facebookLogin(login);
            }
        });
    return true;
}

void tavlinkViewController::OpenAvatarChooser(bool camera)
{
    if (m_avatarViewController == nullptr)
    {
        AvatarChooserSetup setup;
        setup.photoLibraryFolder = m_setup.photoLibraryFolder;
        setup.hasCamera = m_setup.hasCamera;
        setup.alert = [this](const std::string& message, const std::string& button) {
            m_alerts.push_back({message, button, false});
        };
        setup.upload = [this](std::vector<std::uint8_t> png)
        { startUploadingPhoto(std::move(png)); };
        m_avatarViewController = std::make_unique<ChooseAvatarViewController>(std::move(setup));
    }
    m_avatarViewController->setMakePhoto(camera);
    if (!m_avatarViewController->startPhotoLibraryPiker(true, camera, m_gamelanguage))
    {
        std::fprintf(stderr, "social portal: the avatar chooser did not start\n");
    }
}

void tavlinkViewController::ReadPageVariables(platform::WebView& view, bool trusted)
{
    if (Lower(view.currentUrl()).find(FRIEND_SEARCH_PREFIX) != std::string::npos)
    {
        const int count = std::min(LeadingNumber(view.evaluate("iIdsNo")), MAX_NOT_FOUND_IDS);
        if (count > 0)
        {
            m_chrome.headerButtons.insert(PortalControl::FacebookFriends);
            m_IdsFromFBFriends.clear();
            for (int i = 0; i < count; ++i)
            {
                m_IdsFromFBFriends.push_back(
                    view.evaluate("aNotFoundIds[" + std::to_string(i) + "]"));
            }
        }
    }
    const std::string userUid = view.evaluate("sUserUid");
    if (!userUid.empty())
    {
        TavlinkStateTAVLINK* state = State("the user id");
        if (state != nullptr)
        {
            const std::string userNumber = view.evaluate("iUserId");
            state->setUserUid(userUid.c_str());
            state->setUserNumber(userNumber.c_str());
            state->setDownloadUserName(userNumber.c_str());
            state->RequestTrophyList();
        }
    }
    const std::string password = view.evaluate("strPassword");
    if (!password.empty())
    {
        if (trusted)
        {
            m_mPassword = password;
            m_mUsername = view.evaluate("strUserName");
            m_bAutologin = view.evaluate("blnRememberMe") == "1";
            (void)SaveUserInfo(m_bAutologin, m_mUsername.c_str(), m_mPassword.c_str());
        }
        else
        {
            std::fprintf(stderr,
                         "social portal: a login from a page the player did not open "
                         "is not stored\n");
        }
    }
    const std::string facebookMessage = view.evaluate("strFacebookMessage");
    if (!facebookMessage.empty())
    {
        if (trusted)
        {
            setFaceBookStatus(facebookMessage);
        }
        else
        {
            std::fprintf(stderr,
                         "social portal: a status from a page the player did not open "
                         "is not posted\n");
        }
    }
    m_chrome.inboxBadge.drawWithCount(LeadingNumber(view.evaluate("iInboxMessages")));
    m_chrome.gamesBadge.drawWithCount(LeadingNumber(view.evaluate("iGamesMessages")));
    m_chrome.friendsBadge.drawWithCount(LeadingNumber(view.evaluate("iFriendsMessages")));
    if (view.evaluate("bHasSentInvitation") == "1" && m_interactViewController != nullptr &&
        m_interactViewController->bInteractFriend())
    {
        if (!trusted)
        {
            std::fprintf(stderr,
                         "social portal: an invitation from a page the player did not "
                         "open is ignored\n");
            return;
        }
        const std::string user = m_interactViewController->userNameString();
        if (m_setup.autoStartGame)
        {
            m_setup.autoStartGame(user);
        }
        quitTAVLINK();
    }
}
