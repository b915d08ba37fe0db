#pragma once

#include "Netlink/CSignIn.h"

#include "Orbnet/OrbnetObserver.h"

#include <string>

/// The sign-in chain's step events.
enum EVENTS_SIGNINTAVLINK_INTERNAL
{
    SIGNIN_TAVLINK_LOGIN_SENT = 1,
    SIGNIN_TAVLINK_LOBBY_ADDRESS_REQUESTED = 2,
    SIGNIN_TAVLINK_LOBBY_CONNECT_REQUESTED = 4,
    SIGNIN_TAVLINK_LOBBY_LOGIN_SENT = 6,
};

/// The online lobby's sign-in: web login, lobby address, socket connection, lobby login, each
/// started by the completion of the one before; signed in once the lobby login completed.
/// Game thread.
class CSignInTavlink : public CSignIn
{
public:
    int SignIn() override { return 0; }
    /// Sends the web login; false before Initialize, then nothing is sent or raised. The
    /// provider keeps its own copy of the user name, and of the password only until the chain
    /// ends: taken by TakePassword once signed in, wiped when it fails, is cancelled or signs out.
    int SignIn(CSignInCredentials& credentials) override;
    /// Sends the web logout when signed in; SIGNIN_EVENT_SIGNED_OUT either way.
    void SignOut() override;
    /// Back to not signed in with both queues emptied.
    void CancelLogin() override;
    /// Runs the chain one step where it can; nothing before Initialize.
    void Update() override;
    void Terminate() override;
    /// Sends the lobby login once the lobby connection is up.
    void LoginLobby();

    /// The provider when the sign-in singleton is this one; null otherwise.
    [[nodiscard]] static CSignInTavlink* GetIfTavlink();

    bool m_lobbyActive = false;
    CEventQueue<EVENTS_SIGNINTAVLINK_INTERNAL, 0u> m_internalEvents;

private:
    std::string m_userNameCopy;
};

/// The observer of the login and server-configuration components; one shared instance.
class CSignInTavlinkObserver : public OrbnetObserver
{
public:
    /// The longest lobby address kept, in characters.
    static constexpr std::size_t MAX_LOBBY_ADDRESS_CHARS = 127;

    CSignInTavlinkObserver() = default;
    ~CSignInTavlinkObserver() = default;
    CSignInTavlinkObserver(const CSignInTavlinkObserver&) = delete;
    CSignInTavlinkObserver& operator=(const CSignInTavlinkObserver&) = delete;

    void OnNetworkError() override;
    void OnRequestTimeout(int functionId) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    /// Clears the three fields.
    void Terminate();

    bool m_configReceived = false;
    bool m_loggedIn = false;
    /// The lobby's "host:port"; empty until request 107 answered.
    std::string m_lobbyAddress;
};
