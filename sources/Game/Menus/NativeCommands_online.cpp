// The online mode and sign-in natives: the multiplayer menus ask which kind of game runs, sign
// in to the online lobby and read the stored login; the outcome of a sign-in arrives later
// through the multiplayer state machine.
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "quire/as_object.h"

#include <cstring>
#include <string>

namespace
{

/// The social portal's stored login buffers, in bytes.
constexpr int STORED_LOGIN_BYTES = 32;
/// NativeOrbnetSignin's argument count: user name, password, keep password.
constexpr int SIGN_IN_ARGUMENTS = 3;

std::int32_t ConnectionType()
{
    const OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    return state != nullptr ? state->m_connectionType : 0;
}

}  // namespace

void NativeIsBluetooth(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(GetOnline()->m_isOnlineGame &&
                                 ConnectionType() == OnlineGameState::CONNECTION_BLUETOOTH);
}

void NativeIsOnlineMode(const quire::fn_call& call)
{
    const OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    NativeFrame(call).ReturnBool(state != nullptr && state->m_gameStarted &&
                                 GetOnline()->m_isOnlineGame);
}

void NativeIsTavlinkMultiplayer(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(ConnectionType() == OnlineGameState::CONNECTION_ONLINE_LOBBY);
}

void NativeOrbnetLoggedIn(const quire::fn_call& call)
{
    const OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    NativeFrame(call).ReturnBool(state != nullptr && state->m_loggedIn);
}

void NativeOrbnetSignin(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    if (!GetOnline()->m_isOnlineGame || frame.Count() != SIGN_IN_ARGUMENTS)
    {
        return;
    }
    // The sign-in keeps its own copies; these live for the call only.
    std::string userName = frame.String(0);
    std::string password = frame.String(1);
    const bool keepPassword = frame.Bool(2);
    OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
    CSignIn* signIn = CSignIn::Get();
    if (state == nullptr)
    {
        return;
    }
    // The menus now wait for an answer; one that does not come (the sign-in is dropped before
    // the lobby is ready, or never answered) ends the wait after a while.
    state->SignInAsked();
    if (!state->m_serverConfigReady || lobby == nullptr || signIn == nullptr)
    {
        return;
    }
    lobby->m_savePassword = keepPassword;
    std::string& token = GCSingleton<GameCenter>::GetInstance()->m_pushDeviceToken;
    CSignInCredentials credentials(userName.data(), password.data(),
                                   token.empty() ? nullptr : token.data());
    static_cast<void>(signIn->SignIn(credentials));
    std::memset(password.data(), 0, password.size());
}

void NativeLoginInfos(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    char user[STORED_LOGIN_BYTES] = {};
    char password[STORED_LOGIN_BYTES] = {};
    const bool stored =
        TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password));
    CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
    // The portal's login wins; else the lobby's, whose password is read for this call only.
    OrbnetProfile lobbyLogin;
    const char* shownPassword = password;
    if (stored && lobby != nullptr)
    {
        lobby->SetTavlinkUserName(user);
    }
    else if (lobby != nullptr && lobby->ReadTavlinkLogin(lobbyLogin))
    {
        shownPassword = lobbyLogin.password;
    }
    if (quire::as_object* login = frame.Object(0))
    {
        // Without the lobby provider the portal's login is all there is to show.
        const char* shownUser = lobby != nullptr ? lobby->GetTavlinkUserName() : user;
        SetNativeMember(*login, "Username", quire::as_value(shownUser));
        SetNativeMember(*login, "Password", quire::as_value(shownPassword));
    }
    explicit_bzero(password, sizeof(password));
    frame.ReturnBool(lobby != nullptr && lobby->m_savePassword);
}

void NativeMultiplayerBack(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    if (state == nullptr)
    {
        return;
    }
    // The handlers read the name during this call only.
    state->m_param = reinterpret_cast<std::intptr_t>(frame.String(0));
    state->RunHandlers(OnlineGameState::HANDLER_MENU_BACK);
}
