// The in-game multiplayer natives: the HUD and the in-game menus ask whether a multiplayer game
// runs, who hosts it, whether everybody has loaded and whether a client must wait for its host;
// the host starts the room's game and removes members; the players' names and ranking
// statistics fill the movie's objects. Member and player indices from the movie are checked
// against their lists, and only a hosting device removes a member other than itself.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/PlayerManager/PlayerStatManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "quire/as_object.h"

namespace
{

/// NativeGetPlayerInfos reads its remote argument only with exactly this many arguments.
constexpr int INFOS_WITH_REMOTE = 3;

OnlineGameState& State()
{
    return *OnlineSingleton<OnlineGameState>::GetInstance();
}

bool IsLobbyType(std::int32_t type)
{
    return type == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
           type == OnlineGameState::CONNECTION_GAME_CENTER;
}

/// Whether this device hosts: always offline; the lobby's room owner for the online kinds.
bool LocalHosting()
{
    if (!GetOnline()->m_isOnlineGame)
    {
        return true;
    }
    if (IsLobbyType(State().m_connectionType))
    {
        CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
        return lobby != nullptr && lobby->IsHost();
    }
    PlayerManager* players = App().m_playerManager;
    return players != nullptr && players->IsLocalPlayerHosting();
}

bool LevelLoaded()
{
    const Level* level = App().GetCurrentLevel();
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE;
}

}  // namespace

void NativeIsMultiplayerGame(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(GetOnline()->m_isOnlineGame);
}

void NativeIsMultiplayerHost(const quire::fn_call& call)
{
    NativeFrame(call).ReturnBool(LocalHosting());
}

void NativeIsMultiplayerLoadCompleted(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    PlayerManager* players = App().m_playerManager;
    if (!GetOnline()->m_isOnlineGame)
    {
        frame.ReturnBool(true);
        return;
    }
    frame.ReturnBool(players != nullptr && players->AllLoadingDone() && players->AllReadyToRoll());
}

void NativeMustWaitForHost(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    PlayerManager* players = App().m_playerManager;
    if (!GetOnline()->m_isOnlineGame || players == nullptr || players->IsLocalPlayerHosting())
    {
        frame.ReturnBool(false);
        return;
    }
    // A client waits until the host runs the level, and, when the host got there first, while
    // the host plays a cut scene.
    const PlayerInfo& host = players->GetHostingPlayer();
    const bool hostInLevel = host.m_inLevel.GetValue();
    frame.ReturnBool(!hostInLevel || (players->m_lateJoin && host.m_inCutScene.GetValue()));
}

void NativeStartMultiplayerGame(const quire::fn_call& call)
{
    OnlineGameState& state = State();
    state.m_currentState = OnlineGameState::STATE_IN_GAME;
    if (state.m_connectionType != OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        NativeStartGame(call);
        return;
    }
    CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
    if (!state.m_gameStarted && lobby != nullptr)
    {
        lobby->StartGame();
        state.m_gameStarted = true;
    }
}

void NativeKickPlayerOut(const quire::fn_call& call)
{
    const int memberId = NativeFrame(call).Int(0);
    CMatching* matching = CMatching::GetIfExists();
    if (!GetOnline()->m_isOnlineGame || matching == nullptr || !LocalHosting() ||
        memberId == matching->GetMemberId())
    {
        return;
    }
    if (State().m_connectionType == OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        CMatchingTavlink* lobby = CMatchingTavlink::GetIfTavlink();
        if (lobby != nullptr && lobby->GetMemberByMemberId(memberId).memberId != -1)
        {
            static_cast<void>(matching->KickMember(memberId));
        }
        return;
    }
    if (!CNetPlayerManager::IsInitialized())
    {
        return;
    }
    // A device with two players is asked to leave once per player.
    CNetPlayerManager* net = GetNetPlayerMgr();
    for (const int id : net->GetPlayerIdList())
    {
        const CNetPlayerInfo* player = net->GetPlayer(id);
        if (player != nullptr && player->memberId.GetValue() == memberId)
        {
            static_cast<void>(matching->KickMember(memberId));
        }
    }
}

void NativeReviveAllPlayers(const quire::fn_call&)
{
    // Online, the everybody-dead sequence of the player manager revives all players by itself;
    // a request from the HUD adds nothing to it.
    PlayerManager* players = App().m_playerManager;
    if (!LevelLoaded() || players == nullptr || GetOnline()->m_isOnlineGame)
    {
        return;
    }
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->PopMenu("menu_FadeToBlackScreen");
        menus->PushMenu("menu_FadeFromBlackScreen");
    }
    players->ReviveLocalPlayers(false);
}

void NativeGetPlayerInfos(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* info = frame.Object(0);
    if (info == nullptr)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    frame.ReturnObject(info);
    const int index = frame.Int(1);
    const bool remote = frame.Count() == INFOS_WITH_REMOTE && frame.Bool(2);
    PlayerManager* players = App().m_playerManager;
    if (players == nullptr || index < 0 || index >= players->GetNumPlayers())
    {
        return;
    }
    const PlayerInfo& player =
        remote ? players->GetRemotePlayer(index, false) : players->GetLocalPlayer(index, false);
    const Character* character = player.m_character;
    if (character == nullptr)
    {
        return;
    }
    SetNativeMember(*info, "PlayerName", quire::as_value(character->SG_GetPlayerName()));
    SetNativeMember(*info, "PlayerClass", quire::as_value(character->GetClassName()));
    SetNativeMember(*info, "PlayerNumber",
                    quire::as_value(static_cast<double>(player.m_playerNumber)));
}

void NativeGetPlayerRanking(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* ranking = frame.Object(0);
    const int playerId = frame.Int(1);
    // Statistics exist for the session's player ids only.
    if (ranking == nullptr || playerId < 0 || playerId >= PlayerStatManager::MAX_PLAYERS)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    const PlayerStatManager& stats = Singleton<PlayerStatManager>::s_inst;
    for (int type = 0; type < PSTAT_COUNT; ++type)
    {
        const auto stat = static_cast<EStatType>(type);
        SetNativeMember(*ranking, PlayerStatManager::GetStatStr(stat).c_str(),
                        quire::as_value(static_cast<double>(stats.GetStatValue(stat, playerId))));
    }
    frame.ReturnObject(ranking);
}
