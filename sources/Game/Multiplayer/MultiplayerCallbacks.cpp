// The state callbacks of the multiplayer state machine: the one-shot create, search and join
// requests, which wait for the matching provider, and the two lobby refreshes; with them the
// room attributes of a hosted room and the menu calls the session makes.
#include "Game/Multiplayer/MultiplayerCallbacks.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/SeedSource.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"
#include "quire/as_value.h"

#include <cstdio>
#include <cstring>

namespace
{

constexpr std::int32_t SEARCH_SAVE_FLAGS =
    PlayerSavegame::LOAD_HEADER | PlayerSavegame::LOAD_QUESTS;

OnlineGameState* State()
{
    return OnlineGameState::GetInstance();
}

/// The difficulty index being played, 0 when out of range.
std::size_t DifficultyIndex()
{
    const std::int32_t index = PlayerSavegame::Difficulty(PlayerSavegame::m_difficultyLevel);
    return index >= 0 ? static_cast<std::size_t>(index) : 0;
}

void SearchRooms(const CRoomSearchFilter& filter)
{
    if (CMatching* matching = CMatching::Get())
    {
        matching->SearchRoom(filter, true, 0);
    }
}

void FilterThisGame(CRoomSearchFilter& filter)
{
    filter.SetSearchAttributeInt(MultiplayerCallback::ATTRIBUTE_TAG,
                                 CRoomSearchFilter::OPERATOR_EQUAL, MultiplayerCallback::ROOM_TAG);
    filter.SetSearchAttributeInt(MultiplayerCallback::ATTRIBUTE_VERSION,
                                 CRoomSearchFilter::OPERATOR_EQUAL,
                                 Singleton<Application>::s_inst.GetVersionNumber());
}

/// Calls function on the registered menu's clip; nothing when the menu is not registered.
void CallMenu(const char* menuName, const char* function)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuBase* menu = menus != nullptr ? menus->GetMenuByName(menuName) : nullptr;
    if (menu != nullptr)
    {
        menu->InvokeASCallback(function);
    }
}

bool LobbyRefreshAllowed()
{
    return GetOnline()->m_isOnlineGame && !MultiplayerCallback::RoomGameRunning() &&
           !State()->m_gameStarted;
}

}  // namespace

std::int32_t MultiplayerCallback::ChosenDifficulty()
{
    CallMenus(nullptr, "GetCurrentDifficulty");
    const SavegameManager* settings = Singleton<Application>::s_inst.m_settings;
    return settings != nullptr ? settings->m_difficulty : PlayerSavegame::m_difficultyLevel;
}

int MultiplayerCallback::QuestProgress(const PlayerSavegame& save)
{
    return save.SG_GetQuestSG().GetAct(static_cast<int>(DifficultyIndex()));
}

// ---- Room attributes ----

std::int32_t MultiplayerCallback::RoomSaveSlot()
{
    Application& application = Singleton<Application>::s_inst;
    PlayerManager* players = application.m_playerManager;
    const PlayerInfo* local = players != nullptr ? &players->GetLocalPlayer(0, true) : nullptr;
    if (local != nullptr && local->m_saveSlot >= 0)
    {
        return local->m_saveSlot;
    }
    return application.m_settings != nullptr ? application.m_settings->m_saveSlot : 0;
}

bool MultiplayerCallback::RoomGameRunning()
{
    CMatching* matching = CMatching::GetIfExists();
    return matching != nullptr && matching->GetRoomAttributes().GetAttributeInt(ATTRIBUTE_STARTED);
}

CRoomAttributes MultiplayerCallback::BuildRoomAttributes(std::int32_t slot, bool withLobbyState)
{
    PlayerSavegame save(static_cast<std::uint32_t>(slot < 0 ? 0 : slot),
                        PlayerSavegame::LOAD_HEADER, false);
    const std::int32_t chosen = ChosenDifficulty();
    if (chosen >= 0 && chosen <= save.m_difficultyUnlocked)
    {
        PlayerSavegame::m_difficultyLevel = chosen;
    }
    const std::size_t difficulty = DifficultyIndex();
    const std::int32_t type = State()->m_connectionType;

    // The host name with its terminating zero in a zero-filled buffer; a longer name is cut.
    char hostName[HOST_NAME_BYTES] = {};
    const auto* lobby = dynamic_cast<const CMatchingTavlink*>(CMatching::GetIfExists());
    const char* name = type == OnlineGameState::CONNECTION_ONLINE_LOBBY && lobby != nullptr
                           ? lobby->GetTavlinkUserName()
                           : save.m_playerName.c_str();
    std::strncpy(hostName, name, HOST_NAME_BYTES - 1);

    std::uint32_t seed = save.GetLevelSeed(static_cast<std::int32_t>(difficulty));
    if (seed == 0)
    {
        seed = SeedSource::Fresh();
        save.m_seeds[difficulty] = seed;
    }
    char seedText[32];
    std::snprintf(seedText, sizeof(seedText), "%d %d", static_cast<int>(seed),
                  static_cast<int>(seed));

    save.SG_Load(PlayerSavegame::LOAD_QUESTS);
    const int primaryQuest =
        save.SG_GetQuestSG().SG_GetCurrentPrimaryQuest(static_cast<int>(difficulty));
    const int progress = QuestProgress(save);

    CRoomAttributes attributes;
    if (type == OnlineGameState::CONNECTION_BLUETOOTH)
    {
        attributes.SetAttributeInt(ATTRIBUTE_QUEST_PROGRESS, progress);
        attributes.SetAttributeBin(ATTRIBUTE_HOST_NAME, hostName, HOST_NAME_BYTES);
        attributes.SetAttributeInt(ATTRIBUTE_PRIMARY_QUEST, primaryQuest);
        attributes.SetAttributeInt(ATTRIBUTE_DIFFICULTY, PlayerSavegame::m_difficultyLevel);
        return attributes;
    }
    attributes.SetAttributeInt(ATTRIBUTE_TAG, ROOM_TAG);
    attributes.SetAttributeInt(ATTRIBUTE_VERSION,
                               Singleton<Application>::s_inst.GetVersionNumber());
    attributes.SetAttributeInt(ATTRIBUTE_LEVEL, save.m_levelId[difficulty]);
    attributes.SetAttributeInt(ATTRIBUTE_DIFFICULTY, PlayerSavegame::m_difficultyLevel);
    attributes.SetAttributeInt(ATTRIBUTE_QUEST_PROGRESS, progress);
    attributes.SetAttributeInt(ATTRIBUTE_PRIMARY_QUEST, primaryQuest);
    if (withLobbyState)
    {
        attributes.SetAttributeInt(ATTRIBUTE_STARTED, 0);
        attributes.SetAttributeBin(ATTRIBUTE_HOST_NAME, hostName, HOST_NAME_BYTES);
    }
    attributes.SetAttributeBin(ATTRIBUTE_SEED, seedText,
                               static_cast<unsigned>(std::strlen(seedText)));
    return attributes;
}

// ---- State callbacks ----

int MultiplayerCallback::idleState(void*)
{
    return OnlineGameState::STATE_IDLE;
}

int MultiplayerCallback::ingameState(void*)
{
    return OnlineGameState::STATE_IN_GAME;
}

int MultiplayerCallback::createRoom(void*)
{
    OnlineGameState* state = State();
    if (!state->m_inMatching)
    {
        return OnlineGameState::STATE_CREATE_ROOM;
    }
    const CRoomAttributes attributes = BuildRoomAttributes(RoomSaveSlot(), true);
    if (CMatching* matching = CMatching::Get())
    {
        matching->CreateJoinRoom(true, attributes);
    }
    state->m_isRoomHost = true;
    if (state->m_connectionType == OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        state->m_roomCreationTime = OnlineGameState::Now();
        state->m_roomCreationTimeoutArmed = true;
        LoadTavlinkFriends();
    }
    return OnlineGameState::STATE_IDLE;
}

int MultiplayerCallback::searchRoom(void*)
{
    OnlineGameState* state = State();
    if (!state->m_inMatching)
    {
        return OnlineGameState::STATE_SEARCH_ROOM;
    }
    state->m_isRoomHost = false;
    const PlayerSavegame save(static_cast<std::uint32_t>(RoomSaveSlot()), SEARCH_SAVE_FLAGS, false);
    const int progress = QuestProgress(save);
    const std::int32_t chosen = ChosenDifficulty();
    CRoomSearchFilter filter;
    if (state->m_connectionType != OnlineGameState::CONNECTION_BLUETOOTH)
    {
        FilterThisGame(filter);
    }
    filter.SetSearchAttributeInt(ATTRIBUTE_DIFFICULTY, CRoomSearchFilter::OPERATOR_EQUAL, chosen);
    filter.SetSearchAttributeInt(ATTRIBUTE_QUEST_PROGRESS, CRoomSearchFilter::OPERATOR_LESS_EQUAL,
                                 progress);
    SearchRooms(filter);
    if (state->m_connectionType == OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        LoadTavlinkFriends();
    }
    return OnlineGameState::STATE_IDLE;
}

int MultiplayerCallback::searchRoomPushNotif(void*)
{
    OnlineGameState* state = State();
    if (!state->m_inMatching)
    {
        // An invitation found before the matching is ready becomes an ordinary search.
        return OnlineGameState::STATE_SEARCH_ROOM;
    }
    state->m_isRoomHost = false;
    CRoomSearchFilter filter;
    FilterThisGame(filter);
    SearchRooms(filter);
    if (state->m_connectionType == OnlineGameState::CONNECTION_ONLINE_LOBBY)
    {
        LoadTavlinkFriends();
    }
    return OnlineGameState::STATE_IDLE;
}

int MultiplayerCallback::joinRoom(void*)
{
    OnlineGameState* state = State();
    if (!state->m_inMatching)
    {
        return OnlineGameState::STATE_JOIN_ROOM;
    }
    CMatching* matching = CMatching::Get();
    if (matching == nullptr)
    {
        return OnlineGameState::STATE_IDLE;
    }
    const std::vector<tRoomInfo> rooms =
        state->m_connectionType == OnlineGameState::CONNECTION_BLUETOOTH ? matching->GetRoomList()
                                                                         : state->m_roomList;
    if (state->m_param < 0 || static_cast<std::size_t>(state->m_param) >= rooms.size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "multiplayer: room %ld to join is not among the %zu rooms listed",
                                  static_cast<long>(state->m_param), rooms.size());
        return OnlineGameState::STATE_IDLE;
    }
    if (matching->IsInRoom())
    {
        static_cast<void>(matching->LeaveRoom());
    }
    matching->JoinRoom(rooms[static_cast<std::size_t>(state->m_param)].roomId);
    return OnlineGameState::STATE_LOBBY;
}

int MultiplayerCallback::lobbyUpdate(void*)
{
    CMatching* matching = CMatching::GetIfExists();
    // The local player's level is loaded and running.
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const bool loaded = level != nullptr && level->m_isLoaded;
    if (LobbyRefreshAllowed() && matching != nullptr && matching->IsInRoom() && !loaded)
    {
        CallMenu("menu_MultiplayerLobby", "updatePlayerList");
    }
    return OnlineGameState::STATE_LOBBY;
}

int MultiplayerCallback::roomLobbyUpdate(void*)
{
    if (!LobbyRefreshAllowed())
    {
        return OnlineGameState::STATE_IDLE;
    }
    OnlineGameState* state = State();
    CMatching* matching = CMatching::GetIfExists();
    // The join menu lists these rooms; the index it hands back to the join state is into them.
    if (matching != nullptr && state->m_connectionType != OnlineGameState::CONNECTION_BLUETOOTH)
    {
        state->m_roomList = matching->GetRoomList();
    }
    CallMenu("menu_MultiplayerJoin", "RefreshServers");
    return OnlineGameState::STATE_IDLE;
}

void MultiplayerCallback::LoadTavlinkFriends()
{
    auto* lobby = dynamic_cast<CMatchingTavlink*>(CMatching::GetIfExists());
    if (lobby == nullptr || lobby->HVFriendsListLoaded())
    {
        return;
    }
    for (int i = 0; i < lobby->GetHVFriendsCount(); ++i)
    {
        const char* number = lobby->GetHVFriendsNumber(i);
        const char* name = lobby->GetHVFriendsName(i);
        HVFriendInfo entry;
        entry.number = number != nullptr ? number : "";
        entry.name = name != nullptr ? name : "";
        entry.online = lobby->GetHVFriendState(i) == 2;
        lobby->AddFriendInGameList(entry);
    }
    lobby->HVFriendsListLoaded(true);
}

// ---- Menu calls ----

void MultiplayerCallback::CallMenus(const char* clip, const char* function)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->InvokeMenusClipCallback(clip, function, nullptr, 0);
    }
}

void MultiplayerCallback::VerificationMessage(bool ok, const char* text, int n, bool always)
{
    // Whatever the answer, a sign-in waits no longer.
    if (OnlineGameState* state = OnlineSingleton<OnlineGameState>::m_instance)
    {
        state->m_signInTimeoutArmed = false;
    }
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr || (!always && !Singleton<Application>::s_inst.m_verificationShown))
    {
        return;
    }
    if (!ok)
    {
        // The failure the player reads on the verification screen.
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "Multiplayer: %s",
                                  text != nullptr ? text : "");
    }
    const quire::as_value args[3] = {quire::as_value(ok), quire::as_value(text),
                                     quire::as_value(static_cast<double>(n))};
    menus->InvokeMenusClipCallback("menu_VerificationLoading", "LoadingFinished", args, 3);
}

void MultiplayerCallback::VerificationFailure(std::int32_t stringId)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(stringId) : nullptr;
    VerificationMessage(false, text != nullptr ? text : "", 0, false);
}

void MultiplayerCallback::LeaveMultiplayer()
{
    CMatching::SetMatchingProvider(static_cast<CMatching::MATCHING_PROVIDERS>(0));
    if (CMatching* matching = CMatching::GetIfExists())
    {
        static_cast<void>(matching->Terminate());
    }
    GetOnline()->SetIsOnlineGame(false);
}
