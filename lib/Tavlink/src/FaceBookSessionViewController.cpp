// The social-network session's request chains. The client answers every request later, so the
// main thread never waits for the network; pictures arrive the same way and fill in the friend
// records they belong to. A status refused for a missing permission is sent again a bounded
// number of times, then the failure is shown.
#include "Tavlink/FaceBookSessionViewController.h"

#include "Tavlink/TableViewController.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr const char* LOGIN_QUERY = "facebook.fql.query";
constexpr const char* FRIENDS_IDS = "facebook.friends.get";
constexpr const char* FRIENDS_INFO = "facebook.users.getinfo";
constexpr const char* HAS_PERMISSION = "facebook.users.hasAppPermission";
constexpr const char* SET_STATUS = "facebook.users.setStatus";
constexpr const char* STATUS_PERMISSION = "status_update";
constexpr const char* UNAVAILABLE = "The social network is not available on this computer.";
constexpr const char* STATUS_FAILED = "The status could not be posted on the social network.";

std::string Field(const SocialNetworkRow& row, const char* name)
{
    const auto found = row.find(name);
    return found != row.end() ? found->second : std::string();
}

}  // namespace

bool usersSortByName(const FaceBookUsersFields& a, const FaceBookUsersFields& b)
{
    return FoldForSearch(a.name) < FoldForSearch(b.name);
}

FaceBookSessionViewController::FaceBookSessionViewController(
    FacebookPortal& portal, SocialNetworkClient* client,
    const SocialNetworkCredentials& credentials)
    : m_portal(portal)
{
    if (client == nullptr)
    {
        return;
    }
    if (!SocialNetworkCredentialsValid(credentials))
    {
        std::fprintf(stderr, "social network: the application key or secret is not configured\n");
        return;
    }
    m_session = client->MakeSession(credentials, *this);
}

bool FaceBookSessionViewController::resumeSession()
{
    m_resuming = m_session != nullptr && m_session->resume();
    return m_resuming;
}

void FaceBookSessionViewController::initView()
{
    m_viewShown = true;
    if (m_session == nullptr)
    {
        m_portal.ShowViewAlert(UNAVAILABLE);
        RemoveView();
        return;
    }
    m_facebookFriends.clear();
    m_statusTries = 0;
    // A resumed session reports its login later; that report runs the flow.
    const bool loggedIn = m_bIsLoggedIn || m_resuming;
    if ((m_bSearchFriends && loggedIn) || (m_bSetStatus && loggedIn) ||
        (!m_bLogin && (m_bLogout || loggedIn)))
    {
        return;
    }
    m_session->showLoginDialog();
}

void FaceBookSessionViewController::RemoveView()
{
    m_viewShown = false;
}

void FaceBookSessionViewController::Stop()
{
    m_portal.setBrowserActivity(false);
}

void FaceBookSessionViewController::Send(const std::string& method,
                                         const std::map<std::string, std::string>& parameters)
{
    m_session->send(method, parameters);
    if (method != LOGIN_QUERY)
    {
        m_portal.setBrowserActivity(true);
    }
}

void FaceBookSessionViewController::sessionDidLogin()
{
    m_resuming = false;
    m_bIsLoggedIn = true;
    Send(LOGIN_QUERY,
         {{"query", "select uid,name from user where uid == " + std::to_string(m_session->uid())}});
    Stop();
}

void FaceBookSessionViewController::sessionLoginCancelled()
{
    m_resuming = false;
    m_bIsLoggedIn = false;
    if (m_bLogin || m_bLogout)
    {
        RemoveView();
    }
    Stop();
}

void FaceBookSessionViewController::sessionDidLogout()
{
    m_bIsLoggedIn = false;
    if (m_bLogout)
    {
        m_portal.openFacebookLogoutPage();
        RemoveView();
    }
    Stop();
}

void FaceBookSessionViewController::dialogFailed(int code, const std::string& description)
{
    std::fprintf(stderr, "social network: a dialog failed (%d): %s\n", code, description.c_str());
    Stop();
}

void FaceBookSessionViewController::getFriendsIds()
{
    Send(FRIENDS_IDS, {});
}

void FaceBookSessionViewController::getFriendsInfo()
{
    std::string uids;
    for (const FaceBookUsersFields& user : m_facebookFriends)
    {
        uids += user.uid + ",";
    }
    Send(FRIENDS_INFO, {{"uids", uids}, {"fields", "name,pic_square"}});
}

void FaceBookSessionViewController::setStatus()
{
    ++m_statusTries;
    Send(SET_STATUS, {{"status", m_statusString}, {"status_includes_verb", "true"}});
}

void FaceBookSessionViewController::requestLoaded(const std::string& method,
                                                  const SocialNetworkResult& result)
{
    Stop();
    if (method == LOGIN_QUERY)
    {
        LoginQueryLoaded(result);
    }
    else if (method == HAS_PERMISSION)
    {
        if (result.text != "1")
        {
            m_session->showPermissionDialog(STATUS_PERMISSION);
            m_portal.setBrowserActivity(true);
        }
        setStatus();
    }
    else if (method == SET_STATUS)
    {
        if (m_bSetStatus)
        {
            RemoveView();
        }
    }
    else if (method == FRIENDS_IDS)
    {
        for (const SocialNetworkRow& row : result.rows)
        {
            FaceBookUsersFields user;
            user.uid = Field(row, "uid");
            m_facebookFriends.push_back(std::move(user));
        }
        getFriendsInfo();
    }
    else if (method == FRIENDS_INFO)
    {
        FriendsInfoLoaded(result);
    }
}

void FaceBookSessionViewController::LoginQueryLoaded(const SocialNetworkResult& result)
{
    if (result.rows.empty())
    {
        std::fprintf(stderr, "social network: the login query gave no user\n");
        return;
    }
    const SocialNetworkRow& row = result.rows.front();
    m_userName = Field(row, "name");
    const std::string uid = Field(row, "uid");
    if (!m_bLogout)
    {
        m_portal.sendForSaveFacebookData(uid, m_userName);
        m_portal.sendForSaveFacebookDataFromAutoLogin(uid, m_userName);
    }
    if (m_bLogin)
    {
        m_portal.gotoUrlForSaveFacebookData(uid, m_userName);
        RemoveView();
    }
    else if (m_bLogout)
    {
        m_session->logout();
    }
    if (m_bSearchFriends)
    {
        getFriendsIds();
    }
    else if (m_bSetStatus)
    {
        Send(HAS_PERMISSION, {{"ext_perm", STATUS_PERMISSION}});
    }
}

void FaceBookSessionViewController::FriendsInfoLoaded(const SocialNetworkResult& result)
{
    // The rows come in the order of the ids sent; rows beyond the friends are ignored.
    const std::size_t rows = std::min(result.rows.size(), m_facebookFriends.size());
    for (std::size_t i = 0; i < rows; ++i)
    {
        FaceBookUsersFields& user = m_facebookFriends[i];
        user.urlToPicture = Field(result.rows[i], "pic_square");
        user.name = Field(result.rows[i], "name");
        user.pictureImage = TavlinkImage();
        if (!user.urlToPicture.empty())
        {
            m_session->fetchPicture(user.urlToPicture);
        }
    }
    if (m_bSearchFriends)
    {
        RemoveView();
        m_portal.sendForSearchFacebookData(m_facebookFriends);
    }
    std::stable_sort(m_facebookFriends.begin(), m_facebookFriends.end(), usersSortByName);
}

void FaceBookSessionViewController::pictureLoaded(const std::string& url,
                                                  const TavlinkImage& picture)
{
    for (FaceBookUsersFields& user : m_facebookFriends)
    {
        if (user.urlToPicture == url)
        {
            user.pictureImage = picture;
        }
    }
}

void FaceBookSessionViewController::requestFailed(const std::string& method, int code,
                                                  const std::string& description)
{
    std::fprintf(stderr, "social network: %s failed (%d): %s\n", method.c_str(), code,
                 description.c_str());
    if (method == SET_STATUS && code == MISSING_PERMISSION_ERROR)
    {
        if (m_statusTries < STATUS_TRIES)
        {
            setStatus();
        }
        else
        {
            m_portal.ShowViewAlert(STATUS_FAILED);
            RemoveView();
        }
    }
    Stop();
}
