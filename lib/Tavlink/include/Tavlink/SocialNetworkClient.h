#pragma once

#include "Tavlink/ChooseAvatarViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// One row of a social-network reply: field name to text.
using SocialNetworkRow = std::map<std::string, std::string>;

/// A decoded social-network reply: a list of rows, or one text.
struct SocialNetworkResult
{
    std::vector<SocialNetworkRow> rows;
    std::string text;
};

/// The social network's application key and secret, from the game's configuration. Never
/// logged.
struct SocialNetworkCredentials
{
    std::string apiKey;
    std::string apiSecret;
};

/// Whether both values are 32 lowercase hexadecimal characters.
[[nodiscard]] bool SocialNetworkCredentialsValid(const SocialNetworkCredentials& credentials);

/// Reads "api_key=..." and "api_secret=..." lines from the configuration file at path; false
/// (one log line naming the file and field, never a value) when it is missing or a value is not
/// 32 lowercase hexadecimal characters.
[[nodiscard]] bool LoadSocialNetworkCredentials(const std::string& path,
                                                SocialNetworkCredentials& out);

/// Receives a session's reports on the main thread (never during the call that caused them).
class SocialNetworkSessionDelegate
{
public:
    virtual void sessionDidLogin() = 0;
    virtual void sessionLoginCancelled() = 0;
    virtual void sessionDidLogout() = 0;
    virtual void dialogFailed(int code, const std::string& description) = 0;
    virtual void requestLoaded(const std::string& method, const SocialNetworkResult& result) = 0;
    virtual void requestFailed(const std::string& method, int code,
                               const std::string& description) = 0;
    /// The picture at url; an empty image when it could not be fetched.
    virtual void pictureLoaded(const std::string& url, const TavlinkImage& picture) = 0;

protected:
    ~SocialNetworkSessionDelegate() = default;
};

/// A session of the social network's login and request client. Every operation answers later,
/// through the delegate, so none waits on the main thread.
class SocialNetworkSession
{
public:
    virtual ~SocialNetworkSession() = default;
    /// Resumes a stored session: true when one is there (a login report follows).
    [[nodiscard]] virtual bool resume() = 0;
    virtual void logout() = 0;
    /// The logged-in user's id (0 before a login).
    [[nodiscard]] virtual std::int64_t uid() const = 0;
    virtual void showLoginDialog() = 0;
    virtual void showPermissionDialog(const std::string& permission) = 0;
    /// Sends method of the service's REST interface with its parameters.
    virtual void send(const std::string& method,
                      const std::map<std::string, std::string>& parameters) = 0;
    virtual void fetchPicture(const std::string& url) = 0;
};

/// The social network's client: makes sessions.
class SocialNetworkClient
{
public:
    virtual ~SocialNetworkClient() = default;
    /// A session for the application's credentials reporting to delegate (not owned; it must
    /// outlive the session); null when the network cannot be used (logged).
    [[nodiscard]] virtual std::unique_ptr<SocialNetworkSession> MakeSession(
        const SocialNetworkCredentials& credentials, SocialNetworkSessionDelegate& delegate) = 0;
    /// Hands the reports that came since the last call to their delegates. Main thread, once a
    /// frame.
    virtual void Pump() {}
};

/// The client of this platform, which has no social network: it makes no sessions.
[[nodiscard]] std::unique_ptr<SocialNetworkClient> CreateUnavailableSocialNetwork();
