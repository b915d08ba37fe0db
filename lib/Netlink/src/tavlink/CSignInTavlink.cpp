// The online lobby's sign-in chain: web login → lobby address (request 107) → socket connection
// → lobby login, one step per frame at most, each waiting in the internal queue until the step
// before it completed. Any observer error cancels the chain and empties both queues, so a new
// sign-in starts from the beginning.
#include "Netlink/CSignInTavlink.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetMPLobby.h"

#include <cstring>

namespace
{
constexpr int REQUEST_CONFIG = 1;
constexpr int REQUEST_LOGIN = 15;
constexpr int REQUEST_LOGOUT = 17;
constexpr int REQUEST_LOBBY_SERVER = 107;
/// The login refusal code of a refused account; every other refusal (bad credentials: 67, 1, a
/// wrong password: 3, or a code not known here) is a failed login.
constexpr int REFUSAL_REFUSED = 49;
constexpr int LOGIN_NUMBER = 1;
constexpr std::uint8_t LOBBY_LOGIN_FLAG = 1;
constexpr std::uint8_t GAME_CENTER_FLAG = 1;
constexpr char LOGIN_LANGUAGE[] = "EN";
constexpr char GAME_CENTER_ALIAS[] = "NON";

void ReportGCState(int state)
{
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
    {
        provider->SetGCState(state);
    }
}

bool OnGameCenterPath()
{
    const CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink();
    return provider != nullptr && provider->IsGameCenter();
}
}  // namespace

CSignInTavlink* CSignInTavlink::GetIfTavlink()
{
    return dynamic_cast<CSignInTavlink*>(s_SignIn);
}

int CSignInTavlink::SignIn(CSignInCredentials& credentials)
{
    if (!m_initialized)
    {
        return 0;
    }
    // The record's pointers are the caller's; the chain outlives the call, so keep a copy of
    // the user name. The password is kept apart, only until the chain ends.
    m_userNameCopy = credentials.m_userName != nullptr ? credentials.m_userName : "";
    m_credentials =
        CSignInCredentials(credentials.m_userName != nullptr ? m_userNameCopy.data() : nullptr,
                           nullptr, credentials.m_extra);
    KeepPassword(credentials.m_password);
    static_cast<void>(CMatchingTavlink::GetOrbnetLogin()->SendLogin(
        m_credentials.m_userName, credentials.m_password, nullptr, LOGIN_NUMBER,
        static_cast<const char*>(m_credentials.m_extra), LOGIN_LANGUAGE, true));
    m_events.AddEvent(SIGNIN_EVENT_LOGIN_STARTED, nullptr, 0);
    m_internalEvents.AddEvent(SIGNIN_TAVLINK_LOGIN_SENT, nullptr, 0);
    return 1;
}

void CSignInTavlink::SignOut()
{
    if (m_signedIn)
    {
        static_cast<void>(CMatchingTavlink::GetOrbnetLogin()->SendLogout());
    }
    WipePassword();
    m_events.AddEvent(SIGNIN_EVENT_SIGNED_OUT, nullptr, 0);
}

void CSignInTavlink::CancelLogin()
{
    if (m_signedIn)
    {
        SignOut();
        m_signedIn = false;
    }
    m_lobbyActive = false;
    m_events.Clear();
    m_internalEvents.Clear();
    WipePassword();
    // A retry starts from the web login again, not from the last attempt's answers.
    if (CSignInTavlinkObserver* observer = CMatchingTavlink::GetOrbnetLoginObserver())
    {
        observer->Terminate();
    }
}

void CSignInTavlink::Terminate()
{
    CSignIn::Terminate();
    WipePassword();
    m_lobbyActive = false;
    m_events.Clear();
    m_internalEvents.Clear();
}

void CSignInTavlink::LoginLobby()
{
    if (!CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_connected)
    {
        return;
    }
    OrbnetMPLobby* lobby = CMatchingTavlink::GetOrbnetMPLobby();
    if (!OnGameCenterPath())
    {
        OrbnetLogin* login = CMatchingTavlink::GetOrbnetLogin();
        const char* uid = login->GetUID() != nullptr ? login->GetUID() : "";
        lobby->mpSendLobbyLogin(login->GetQGI(), uid, static_cast<int>(std::strlen(uid)),
                                LOBBY_LOGIN_FLAG);
        return;
    }
    const CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink();
    const std::string& uid = CMatchingTavlink::s_GameCenterInfo.userUid;
    lobby->mpSendLobbyLoginWithGameCenter(provider->GetQGI(), uid.c_str(),
                                          static_cast<int>(uid.size()), LOBBY_LOGIN_FLAG,
                                          GAME_CENTER_FLAG, uid.c_str(), GAME_CENTER_ALIAS);
}

void CSignInTavlink::Update()
{
    if (!m_initialized)
    {
        return;
    }
    CSignInTavlinkObserver* observer = CMatchingTavlink::GetOrbnetLoginObserver();
    if (observer->m_configReceived)
    {
        CMatchingTavlink::GetOrbnetLogin()->Update();
    }
    if (m_lobbyActive)
    {
        CMatchingTavlink::GetOrbnetMPLobby()->Update();
    }
    if (m_internalEvents.HasEventOccured(SIGNIN_TAVLINK_LOGIN_SENT, false))
    {
        if (observer->m_loggedIn)
        {
            static_cast<void>(m_internalEvents.ConsumeEvent(SIGNIN_TAVLINK_LOGIN_SENT));
            static_cast<void>(CMatchingTavlink::GetOrbnetLogin()->SendGetLobbyServer());
            m_internalEvents.AddEvent(SIGNIN_TAVLINK_LOBBY_ADDRESS_REQUESTED, nullptr, 0);
        }
        else if (OnGameCenterPath())
        {
            static_cast<void>(m_internalEvents.ConsumeEvent(SIGNIN_TAVLINK_LOGIN_SENT));
            static_cast<void>(CMatchingTavlink::GetOrbnetLogin()->SendGetLobbyServerWithGameCenter(
                CMatchingTavlink::s_GameCenterInfo.userUid.c_str(), nullptr, nullptr));
            m_internalEvents.AddEvent(SIGNIN_TAVLINK_LOBBY_ADDRESS_REQUESTED, nullptr, 0);
        }
    }
    if (!observer->m_lobbyAddress.empty() &&
        m_internalEvents.ConsumeEvent(SIGNIN_TAVLINK_LOBBY_ADDRESS_REQUESTED))
    {
        m_lobbyActive = true;
        CMatchingTavlink::GetOrbnetMPLobby()->mpSendEstablishConnection();
        m_internalEvents.AddEvent(SIGNIN_TAVLINK_LOBBY_CONNECT_REQUESTED, nullptr, 0);
    }
    if (CMatchingTavlink::GetOrbnetMPLobbyObserver()->m_connected &&
        m_internalEvents.ConsumeEvent(SIGNIN_TAVLINK_LOBBY_CONNECT_REQUESTED))
    {
        LoginLobby();
        m_internalEvents.AddEvent(SIGNIN_TAVLINK_LOBBY_LOGIN_SENT, nullptr, 0);
    }
    if (m_internalEvents.HasEventOccured(SIGNIN_TAVLINK_LOBBY_LOGIN_SENT, false) &&
        CMatchingTavlink::GetOrbnetMPLobby()->GetLobbyState() >= OrbnetMPLobby::LOBBY_LOGGED_IN)
    {
        static_cast<void>(m_internalEvents.ConsumeEvent(SIGNIN_TAVLINK_LOBBY_LOGIN_SENT));
        m_events.AddEvent(SIGNIN_EVENT_SIGNED_IN, nullptr, 0);
        m_signedIn = true;
        ReportGCState(2);
    }
}

// ---- Observer of the login and configuration components ----

void CSignInTavlinkObserver::OnNetworkError()
{
    if (CSignIn* signIn = CSignIn::s_SignIn)
    {
        signIn->CancelLogin();
        signIn->m_events.AddEvent(SIGNIN_EVENT_NETWORK_ERROR, nullptr, 0);
    }
}

void CSignInTavlinkObserver::OnRequestTimeout(int)
{
    if (CSignIn* signIn = CSignIn::s_SignIn)
    {
        signIn->CancelLogin();
        signIn->m_events.AddEvent(SIGNIN_EVENT_TIMEOUT, nullptr, 0);
    }
}

void CSignInTavlinkObserver::OnRequestSuccess(int functionId, const char* data, int length)
{
    switch (functionId)
    {
        case REQUEST_LOGIN:
            m_loggedIn = true;
            break;
        case REQUEST_LOGOUT:
            m_loggedIn = false;
            break;
        case REQUEST_CONFIG:
            m_configReceived = true;
            ReportGCState(1);
            break;
        case REQUEST_LOBBY_SERVER:
        {
            // The reply is "host:port" and the field separator after it.
            const std::size_t size =
                data != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
            m_lobbyAddress.assign(data != nullptr ? data : "", size);
            m_lobbyAddress = m_lobbyAddress.substr(0, m_lobbyAddress.find('|'));
            if (m_lobbyAddress.size() > MAX_LOBBY_ADDRESS_CHARS)
            {
                m_lobbyAddress.resize(MAX_LOBBY_ADDRESS_CHARS);
            }
            break;
        }
        default:
            break;
    }
}

void CSignInTavlinkObserver::OnRequestFailure(int functionId, int code)
{
    CSignIn* signIn = CSignIn::s_SignIn;
    if (functionId != REQUEST_LOGIN || signIn == nullptr)
    {
        return;
    }
    signIn->CancelLogin();
    // A refusal always ends in an event, so the screen that waits on the sign-in can say so.
    signIn->m_events.AddEvent(
        code == REFUSAL_REFUSED ? SIGNIN_EVENT_LOGIN_REFUSED : SIGNIN_EVENT_LOGIN_FAILED, nullptr,
        0);
}

void CSignInTavlinkObserver::Terminate()
{
    m_configReceived = false;
    m_loggedIn = false;
    m_lobbyAddress.clear();
}
