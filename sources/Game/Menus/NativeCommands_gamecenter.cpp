// The friend, invitation and Game Center natives. The Game Center natives only raise request
// flags, at most one screen request at a time; the game's view shows the screen at its next
// frame. The friend natives work on the online lobby's friend list, and take only names the
// service can carry.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Online/COrbnetManager.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "folio/Folio.h"
#include "quire/as_array.h"
#include "quire/as_object.h"

#include <cstring>

namespace
{

/// The longest user name the service takes, in characters.
constexpr std::size_t MAX_SERVICE_NAME_CHARS = CMatchingTavlink::PROFILE_TEXT_BYTES - 1;
/// The social portal's stored login buffers, in bytes.
constexpr int STORED_LOGIN_BYTES = 32;

/// The online lobby provider while an online-lobby game is set up; null otherwise.
CMatchingTavlink* OnlineLobby()
{
    const OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance();
    if (!GetOnline()->m_isOnlineGame || state == nullptr ||
        state->m_connectionType != OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        return nullptr;
    }
    return CMatchingTavlink::GetIfTavlink();
}

/// A name the service's '|' and '^' separated requests can carry.
bool IsServiceName(const char* name)
{
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    return length > 0 && length <= MAX_SERVICE_NAME_CHARS && std::strpbrk(name, "|^") == nullptr;
}

/// Raises request with the screen request, unless a screen request is pending.
void RequestScreen(bool GameCenter::*request)
{
    GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
    if (gameCenter->m_viewRequest)
    {
        return;
    }
    gameCenter->m_viewRequest = true;
    gameCenter->*request = true;
}

/// Calls function on the main menus movie's root with argument when there is one.
void CallRoot(const char* function, const quire::as_value* argument)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (Folio* root = menus != nullptr ? menus->GetRoot() : nullptr)
    {
        (void)root->InvokeASCallback("_root", function, argument, argument != nullptr ? 1 : 0);
    }
}

void SettingInvitationPending(bool pending)
{
    const quire::as_value argument(pending);
    CallRoot("SettingInvitationPending", &argument);
}

bool SocialInvitationPending(const Application& app)
{
    return app.m_autoStartHost || app.m_joinUserName[0] != '\0';
}

/// Drops a pending social invitation (telling the menus); false, as the native then answers.
bool DropSocialInvitation(Application& app)
{
    if (SocialInvitationPending(app))
    {
        SettingInvitationPending(false);
        std::memset(app.m_joinUserName, 0, sizeof(app.m_joinUserName));
        app.m_autoStartHost = false;
    }
    return false;
}

/// NativeStartFromGCInvite's answer.
bool StartFromInvitation(Application& app, std::int32_t slot)
{
    if (!Device::IsHighPerformance())
    {
        return DropSocialInvitation(app);
    }
    if (slot < 0 || !PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot)))
    {
        SettingInvitationPending(true);
        return false;
    }
    if (!app.IsWifiEnabled())
    {
        return DropSocialInvitation(app);
    }
    SettingInvitationPending(false);
    AssignSaveSlotToPlayer(slot, 0);
    GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
    if (SocialInvitationPending(app))
    {
        if (OnlineGameState* state = OnlineSingleton<OnlineGameState>::GetInstance())
        {
            state->Init(OnlineGameState::CONNECTION_ONLINE_LOBBY);
        }
        CallRoot("GoToVerificationScreen", nullptr);
        return true;
    }
    if (gameCenter->m_acceptingInvite)
    {
        gameCenter->GCStartMultiplayerGame();
        return true;
    }
    gameCenter->m_showMatchmaking = gameCenter->m_startedFromInvite;
    gameCenter->m_viewRequest = gameCenter->m_startedFromInvite;
    return gameCenter->m_startedFromInvite || DropSocialInvitation(app);
}

}  // namespace

// ---- Friends and invitations of the online lobby ----

void NativeAddFriend(const quire::fn_call& call)
{
    const char* name = NativeFrame(call).String(0);
    CMatchingTavlink* lobby = OnlineLobby();
    if (lobby != nullptr && IsServiceName(name))
    {
        lobby->SendHVFriendInvite(name);
    }
}

void NativeSendHVInvite(const quire::fn_call& call)
{
    const char* name = NativeFrame(call).String(0);
    CMatchingTavlink* lobby = OnlineLobby();
    if (lobby != nullptr && IsServiceName(name))
    {
        lobby->SendHVFriendsGameInvite(name);
    }
}

void NativeInvitePlayer(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    CMatchingTavlink* lobby = OnlineLobby();
    if (lobby == nullptr)
    {
        return;
    }
    quire::as_array* list = frame.Array(0);
    const auto push = [&](const HVFriendInfo& entry)
    {
        if (list == nullptr)
        {
            return;
        }
        quire::as_object* object = frame.PushNewObject(*list);
        if (object != nullptr)
        {
            SetNativeMember(*object, "name", quire::as_value(entry.name.c_str()));
            SetNativeMember(*object, "id", quire::as_value(entry.number.c_str()));
            SetNativeMember(*object, "sent", quire::as_value(entry.sent));
            SetNativeMember(*object, "online", quire::as_value(entry.online));
        }
    };
    if (lobby->HVFriendsListLoaded())
    {
        for (const HVFriendInfo& entry : lobby->GetHVFriendsList())
        {
            push(entry);
        }
        return;
    }
    const int count = lobby->GetHVFriendsCount();
    for (int index = 0; index < count; ++index)
    {
        const char* name = lobby->GetHVFriendsName(index);
        const char* number = lobby->GetHVFriendsNumber(index);
        // A friend the service could not be asked about is left out of the list.
        if (!IsServiceName(name) || number == nullptr)
        {
            continue;
        }
        HVFriendInfo entry;
        entry.number = number;
        entry.name = name;
        entry.online = lobby->GetHVFriendState(index) == 2;
        push(entry);
        // Kept even when no list came with this call, since the list is loaded only once.
        lobby->AddFriendInGameList(entry);
    }
    lobby->HVFriendsListLoaded(true);
}

// ---- Game Center and the social portal's pages ----

void NativeGCInvite(const quire::fn_call&)
{
    RequestScreen(&GameCenter::m_showLeaderboards);
}

void NativeGCAutoMatch(const quire::fn_call& call)
{
    // Without a service that finds players the matchmaker would wait for no one.
    const bool service = GCSingleton<GameCenter>::GetInstance()->m_findsPlayers;
    if (service)
    {
        RequestScreen(&GameCenter::m_showMatchmaking);
    }
    NativeFrame(call).ReturnBool(service);
}

void NativeGCAchievements(const quire::fn_call& call)
{
    const char* service = NativeFrame(call).String(0);
    if (std::strcmp(service, "tavlink") == 0)
    {
        Singleton<Application>::s_inst.m_portalRequested = true;
    }
    else if (std::strcmp(service, "gamecenter") == 0)
    {
        RequestScreen(&GameCenter::m_showAchievements);
    }
}

void NativeGCLeaderboards(const quire::fn_call& call)
{
    Application& app = Singleton<Application>::s_inst;
    if (!app.IsWifiEnabled())
    {
        return;
    }
    const char* service = NativeFrame(call).String(0);
    if (std::strcmp(service, "tavlink") == 0)
    {
        char user[STORED_LOGIN_BYTES] = {};
        char password[STORED_LOGIN_BYTES] = {};
        COrbnetManager& orbnet = Singleton<COrbnetManager>::s_inst;
        if (TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)) &&
            !orbnet.IsLoggedIn())
        {
            orbnet.Login(user, password);
        }
        std::memset(password, 0, sizeof(password));
        app.m_portalRequested = true;
        app.m_leaderboardFirst = true;
    }
    else if (std::strcmp(service, "gamecenter") == 0)
    {
        RequestScreen(&GameCenter::m_showLeaderboards);
    }
}

void NativeStartFromGCInvite(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const std::int32_t slot = frame.Count() == 1 ? frame.Int(0) : 0;
    frame.ReturnBool(StartFromInvitation(Singleton<Application>::s_inst, slot));
}
