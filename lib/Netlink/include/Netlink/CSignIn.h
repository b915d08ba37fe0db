#pragma once

#include "Netlink/CEventQueue.h"
#include "Netlink/allocHooks.h"

#include <string>

/// The public sign-in events; none carries data.
enum _tSignInEvent
{
    SIGNIN_EVENT_LOGIN_STARTED = 1,
    SIGNIN_EVENT_SIGNED_IN = 2,
    SIGNIN_EVENT_SIGNED_OUT = 4,
    SIGNIN_EVENT_LOGIN_FAILED = 5,
    SIGNIN_EVENT_LOGIN_REFUSED = 6,
    SIGNIN_EVENT_NETWORK_ERROR = 7,
    SIGNIN_EVENT_TIMEOUT = 8,
    SIGNIN_EVENT_LOBBY_MESSAGE = 9,
};

/// The credentials of a sign-in: three pointers the record neither copies nor frees. The
/// provider's own record (CSignIn::m_credentials) never holds the password: see TakePassword.
struct CSignInCredentials
{
    CSignInCredentials(char* userName = nullptr, char* password = nullptr, void* extra = nullptr)
        : m_userName(userName), m_password(password), m_extra(extra)
    {
    }

    char* m_userName;
    char* m_password;
    /// Passed on with the login by the provider.
    void* m_extra;
};

/// The sign-in provider base: one instance made by Get, deleted by Destroy. Game thread only.
class CSignIn : public CNetAllocated
{
public:
    CSignIn() = default;
    virtual ~CSignIn();
    CSignIn(const CSignIn&) = delete;
    CSignIn& operator=(const CSignIn&) = delete;

    /// Marks the provider initialised; returns 0.
    virtual int Initialize();
    /// Signs in with the stored credentials; the result is the provider's.
    virtual int SignIn() = 0;
    /// Signs in with new credentials; the result is the provider's.
    virtual int SignIn(CSignInCredentials& credentials) = 0;
    virtual void SignOut() = 0;
    virtual void CancelLogin() {}
    /// Once a frame, from the matching layer.
    virtual void Update() {}
    /// When initialised: signs out and clears the initialised flag.
    virtual void Terminate();
    /// Terminates and deletes the singleton; the next Get makes a new provider.
    virtual void Destroy();

    /// The provider chosen by s_SignInProvider, created on first use; null (logged) when that
    /// provider does not exist. The singleton owns it.
    static CSignIn* Get();

    /// Hands over the password of the sign-in just completed, once: the provider's copy is
    /// wiped, and the caller wipes the returned one when done with it. Empty when no sign-in
    /// holds one (none started, or it failed, was cancelled or signed out).
    [[nodiscard]] std::string TakePassword();

    CSignInCredentials m_credentials;
    bool m_initialized = false;
    /// Set by a provider while signed in.
    bool m_signedIn = false;
    CEventQueue<_tSignInEvent, 100u> m_events;

    /// 0 selects the dummy provider, 1 the online lobby's provider.
    static int s_SignInProvider;
    static CSignIn* s_SignIn;

protected:
    /// Keeps a copy of password (null: none) for the sign-in in progress, wiping any earlier one.
    void KeepPassword(const char* password);
    /// Overwrites the kept password and forgets it.
    void WipePassword();

private:
    std::string m_password;
};
