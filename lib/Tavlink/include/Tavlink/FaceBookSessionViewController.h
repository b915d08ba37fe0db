#pragma once

#include "Tavlink/SocialNetworkClient.h"

#include <memory>
#include <string>
#include <vector>

/// One social-network user.
struct FaceBookUsersFields
{
    std::string uid;
    std::string name;
    std::string email;
    std::string urlToPicture;
    TavlinkImage pictureImage;
};

/// The order of users by name, ignoring case.
[[nodiscard]] bool usersSortByName(const FaceBookUsersFields& a, const FaceBookUsersFields& b);

/// What the session view asks of the portal. Main thread only.
class FacebookPortal
{
public:
    /// The portal's activity flag and its spinner timer.
    virtual void setBrowserActivity(bool active) = 0;
    virtual void sendForSaveFacebookData(const std::string& uid, const std::string& name) = 0;
    virtual void sendForSaveFacebookDataFromAutoLogin(const std::string& uid,
                                                      const std::string& name) = 0;
    virtual void gotoUrlForSaveFacebookData(const std::string& uid, const std::string& name) = 0;
    virtual void sendForSearchFacebookData(const std::vector<FaceBookUsersFields>& friends) = 0;
    /// Opens the social-network logout page over the current page, dropping that page.
    virtual void openFacebookLogoutPage() = 0;
    /// Shows an alert without a title saying message with the OK button.
    virtual void ShowViewAlert(const std::string& message) = 0;

protected:
    ~FacebookPortal() = default;
};

/// The social-network session of the portal: logs in, logs out, posts a status and finds the
/// player's friends as chains of requests, and hands the results to the portal. Without a
/// social network it says so and closes. Main thread only.
class FaceBookSessionViewController : private SocialNetworkSessionDelegate
{
public:
    /// How often a status refused for a missing permission (error 250) is sent in all.
    static constexpr int STATUS_TRIES = 3;
    static constexpr int MISSING_PERMISSION_ERROR = 250;

    /// portal is not owned and must outlive the controller; client may be null (no network).
    /// The session is made now from credentials (invalid ones make none, logged).
    FaceBookSessionViewController(FacebookPortal& portal, SocialNetworkClient* client,
                                  const SocialNetworkCredentials& credentials);

    void setM_bSearchFriends(bool on) { m_bSearchFriends = on; }
    void setM_bSetStatus(bool on) { m_bSetStatus = on; }
    void setM_bLogin(bool on) { m_bLogin = on; }
    void setM_bLogout(bool on) { m_bLogout = on; }
    void setStatusString(std::string status) { m_statusString = std::move(status); }
    [[nodiscard]] bool loginMode() const { return m_bLogin; }
    [[nodiscard]] bool logoutMode() const { return m_bLogout; }

    /// Resumes a stored session; true when there is one (its login report runs the flow).
    [[nodiscard]] bool resumeSession();
    /// Shows the view over the portal and starts the mode's flow.
    void initView();
    /// The view is over the portal (a flow runs).
    [[nodiscard]] bool viewShown() const { return m_viewShown; }

    [[nodiscard]] const std::vector<FaceBookUsersFields>& facebookFriends() const
    {
        return m_facebookFriends;
    }
    [[nodiscard]] bool isLoggedIn() const { return m_bIsLoggedIn; }
    [[nodiscard]] const std::string& userName() const { return m_userName; }

private:
    void sessionDidLogin() override;
    void sessionLoginCancelled() override;
    void sessionDidLogout() override;
    void dialogFailed(int code, const std::string& description) override;
    void requestLoaded(const std::string& method, const SocialNetworkResult& result) override;
    void requestFailed(const std::string& method, int code,
                       const std::string& description) override;
    void pictureLoaded(const std::string& url, const TavlinkImage& picture) override;

    void Send(const std::string& method, const std::map<std::string, std::string>& parameters);
    void getFriendsIds();
    void getFriendsInfo();
    void setStatus();
    void LoginQueryLoaded(const SocialNetworkResult& result);
    void FriendsInfoLoaded(const SocialNetworkResult& result);
    void Stop();
    void RemoveView();

    FacebookPortal& m_portal;
    std::unique_ptr<SocialNetworkSession> m_session;
    std::vector<FaceBookUsersFields> m_facebookFriends;
    std::string m_statusString;
    std::string m_userName;
    int m_statusTries = 0;
    bool m_bIsLoggedIn = false;
    bool m_resuming = false;
    bool m_bSearchFriends = false;
    bool m_bSetStatus = false;
    bool m_bLogin = false;
    bool m_bLogout = false;
    bool m_viewShown = false;
};
