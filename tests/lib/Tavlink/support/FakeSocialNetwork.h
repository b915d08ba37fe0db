#pragma once

#include "Tavlink/SocialNetworkClient.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// A scriptable social network: a stored session or none, the status permission, the friends
/// and their pictures, and error codes for the status post. Its sessions record what they are
/// asked and answer only when Deliver runs, as the real client answers later.
class FakeSocialNetwork : public SocialNetworkClient
{
public:
    struct Friend
    {
        std::string uid;
        std::string name;
        std::string picture;
    };

    std::unique_ptr<SocialNetworkSession> MakeSession(
        const SocialNetworkCredentials& credentials,
        SocialNetworkSessionDelegate& delegate) override;

    /// Runs the answers waiting, including the ones they cause; how many ran.
    int Deliver();

    // ---- The script ----
    bool storedSession = false;
    std::int64_t userId = 42;
    std::string userName = "Ann Lee";
    bool statusPermission = true;
    /// Error codes the status posts fail with, in turn (then they succeed).
    std::deque<int> statusErrors;
    /// The login dialog: the player logs in (else cancels).
    bool loginAccepted = true;
    std::vector<Friend> friends;

    // ---- What happened ----
    /// Every call in order: "resume", "login dialog", "permission dialog status_update",
    /// "send METHOD", "picture URL", "logout".
    std::vector<std::string> calls;
    std::vector<std::map<std::string, std::string>> parameters;
    std::vector<SocialNetworkCredentials> credentialsSeen;

private:
    std::deque<std::function<void()>> m_answers;
    friend class FakeSocialNetworkSession;
};
