// The game messages and network-player events handed to the handler table, at most one message
// of each kind per frame. The attack results, raised quest events and script commands are
// applied by the running level, which takes them off the queue itself each frame; their
// handlers leave them there.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/NetworkIdRanges.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Items/ItemObject.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroSkills.h"
#include "Game/Objects/Zones/RoomPlacement.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "ferrix/os/Printer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct MessageHandler
{
    const char* name;
    int id;
};

// The order in which processMessages looks at the queue; the player-joined event comes between
// the quest sync and the global death.
constexpr MessageHandler BEFORE_PLAYER_EVENTS[] = {
    {"CMsgStartGame", 0},    {"CMsgIsHost", 10},     {"CMsgSpawnObject", 5}, {"CMsgMenuReady", 6},
    {"CMsgAttackResult", 2}, {"CMsgRaisedEvent", 3}, {"CMsgDropLoot", 4},    {"CMsgScriptCmd", 7},
    {"CMsgInitialSetup", 8}, {"CMsgQuestsSync", 9},
};
constexpr MessageHandler AFTER_PLAYER_EVENTS[] = {
    {"CMsgGlobalDeath", 11},
    {"CMsgAskResendAttributes", 12},
};

CMessaging* Messaging()
{
    return CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
}

/// The oldest waiting message of the name, or null.
CMessage* Take(const char* name)
{
    CMessaging* messaging = Messaging();
    return messaging != nullptr ? messaging->GetMessageFromQueue(name) : nullptr;
}

/// Takes the oldest message of the name, applies it when ready holds and marks it handled.
template <class Message>
void TakeAndApply(const char* name, bool ready, bool (*apply)(const Message&))
{
    if (auto* message = static_cast<Message*>(Take(name)))
    {
        if (ready)
        {
            static_cast<void>(apply(*message));
        }
        message->done = true;
    }
}

/// Takes the oldest message of the name and marks it handled.
void TakeAndDrop(const char* name)
{
    if (CMessage* message = Take(name))
    {
        message->done = true;
    }
}

/// What the level-list row loads: its level file, else (a row without one) its name.
const char* LevelName(std::int32_t row)
{
    if (row < 0 || Arrays::LevelList::m_memberNames == nullptr ||
        static_cast<std::uint32_t>(row) >= Arrays::LevelList::size)
    {
        return nullptr;
    }
    const Structs::LevelDeclaration* level = Arrays::RowAt<Arrays::LevelList>(row);
    return level != nullptr && level->LevelFile != nullptr && level->LevelFile[0] != '\0'
               ? level->LevelFile
               : Arrays::LevelList::m_memberNames[row];
}

bool LevelInAction(const Level* level)
{
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE;
}

bool LevelLoaded(const Level* level)
{
    return LevelInAction(level) && level->m_isLoaded;
}

/// Whether the message comes from the host's device: 1 yes, 0 no, -1 not known yet (no host
/// record has reached this device).
int FromHost(const CMessage& message)
{
    if (!CNetPlayerManager::IsInitialized())
    {
        return -1;
    }
    CNetPlayerManager* players = GetNetPlayerMgr();
    const int hostId = players->GetHostPlayerId();
    CNetPlayerInfo* host = hostId >= 0 ? players->GetPlayer(hostId) : nullptr;
    if (host == nullptr || !host->IsActive())
    {
        return -1;
    }
    return host->memberId.GetValue() == message.senderMemberId ? 1 : 0;
}

/// This device's first player is in the room: the server has taken it in and this device holds
/// its record. A level built before then has no hero of this device.
bool LocalPlayerInRoom()
{
    return CNetPlayerManager::IsInitialized() && GetNetPlayerMgr()->GetLocalPlayer(0)->IsActive();
}

}  // namespace

void OnlineGameState::processMessages()
{
    CMessaging* messaging = Messaging();
    if (messaging == nullptr)
    {
        return;
    }
    for (const MessageHandler& entry : BEFORE_PLAYER_EVENTS)
    {
        if (messaging->IsMessageReceived(entry.name))
        {
            RunHandlers(entry.id);
        }
    }
    if (m_inMatching && CNetPlayerManager::IsInitialized() &&
        GetNetPlayerMgr()->m_events.HasEventOccured(CNetPlayerManager::PLAYER_EVENT_ACTIVATED,
                                                    false))
    {
        RunHandlers(HANDLER_PLAYER_JOINED);
    }
    for (const MessageHandler& entry : AFTER_PLAYER_EVENTS)
    {
        if (messaging->IsMessageReceived(entry.name))
        {
            RunHandlers(entry.id);
        }
    }
}

// ---- Messages ----

int MultiplayerCallback::HandleStartGameMessage(void*)
{
    auto* message = static_cast<CMsgStartGame*>(Take("CMsgStartGame"));
    if (message == nullptr)
    {
        return 0;
    }
    Application& application = App();
    // Only the host starts levels; a start from any other member is dropped.
    const int fromHost = FromHost(*message);
    if (fromHost <= 0)
    {
        if (fromHost == 0)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "multiplayer: CMsgStartGame from member %d, which does not "
                                      "host, dropped",
                                      static_cast<int>(message->senderMemberId));
            message->done = true;
        }
        return 0;
    }
    // The host may start as soon as this device is in its room, before the server has taken
    // this device's player in: the level would then be built without this device's hero, which
    // nothing adds later (the host's start for the joiner comes while that level still loads,
    // and is taken for it). The start waits in the queue for the player.
    if (!LocalPlayerInRoom())
    {
        return 0;
    }
    PlayerManager* players = application.m_playerManager;
    if (Level* level = application.GetCurrentLevel(); level != nullptr)
    {
        if (!LevelInAction(level))
        {
            // The level loading now is either this one (nothing to do) or waits for its end.
            if (message->m_levelIndex == level->m_levelIndex)
            {
                message->done = true;
                return 0;
            }
            if (players != nullptr && players->GetLocalPlayer(0, false).m_inLevel.GetValue())
            {
                if (level->m_loadStep == Level::LOAD_STEP_END_OF_LOADING_SCREEN)
                {
                    ++level->m_loadStep;
                }
                players->m_charactersEnabled = false;
                players->Update();
            }
            if (!LevelInAction(level))
            {
                return 0;
            }
        }
        // A menu open over the running level closes, and what it changed of the skills
        // without saving is taken back before the players are saved.
        if (!level->m_inGameView)
        {
            if (MenuManager* menus = MenuManager::GetInstance())
            {
                menus->m_multiMenuManager.PopMenu(true);
            }
            if (Character* hero = LocalPlayerCharacter(players, true))
            {
                HeroSkills::Reload(*hero);
            }
        }
        level->SG_SaveAllPlayer(false);
    }
    if (message->m_target != -1)
    {
        CMatching* matching = CMatching::GetIfExists();
        const int member = matching != nullptr ? matching->GetMemberId() : -1;
        if (member < 0)
        {
            return 0;
        }
        message->done = true;
        if (message->m_target != member)
        {
            return 0;
        }
    }
    message->done = true;
    const char* levelName = LevelName(message->m_levelIndex);
    if (levelName == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "multiplayer: CMsgStartGame names level row %d, which is not "
                                  "in the level list",
                                  static_cast<int>(message->m_levelIndex));
        return 0;
    }
    OnlineGameState* state = OnlineGameState::GetInstance();
    state->m_currentState = OnlineGameState::STATE_IN_GAME;
    state->m_gameStarted = true;
    state->m_startGameTimeoutArmed = false;
    const std::int32_t slot = RoomSaveSlot();
    application.LoadLevel(levelName, message->m_entry, static_cast<std::uint32_t>(slot),
                          message->m_flagA != 0, message->m_flagB != 0, message->m_option, true,
                          message->m_seed, message->m_seed2);
    return 0;
}

int MultiplayerCallback::HandleMenuReadyMessage(void*)
{
    if (OnlineGameState::GetInstance()->m_currentState == OnlineGameState::STATE_LOBBY)
    {
        TakeAndDrop("CMsgMenuReady");
    }
    return 0;
}

int MultiplayerCallback::HandleScriptCmd(void*)
{
    return 0;
}

int MultiplayerCallback::HandleAttackMessage(void*)
{
    return 0;
}

int MultiplayerCallback::HandleRaisedEventMessage(void*)
{
    return 0;
}

int MultiplayerCallback::HandleInitialMessage(void*)
{
    auto* message = static_cast<CMsgInitialSetup*>(Take("CMsgInitialSetup"));
    if (message == nullptr)
    {
        return 0;
    }
    PlayerManager* players = App().m_playerManager;
    if (players != nullptr && !players->IsLocalPlayerHosting())
    {
        players->InitialSetup(
            Point3D<float>(message->m_position[0], message->m_position[1], message->m_position[2]));
    }
    message->done = true;
    return 0;
}

int MultiplayerCallback::HandleQuestsSyncMessage(void*)
{
    auto* message = static_cast<CMsgQuestsSync*>(Take("CMsgQuestsSync"));
    if (message == nullptr)
    {
        return 0;
    }
    // Only the host's quests count; a record waits until this device knows its host.
    const int fromHost = FromHost(*message);
    if (fromHost < 0)
    {
        return 0;
    }
    CMatching* matching = CMatching::GetIfExists();
    PlayerManager* players = App().m_playerManager;
    if (fromHost == 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "multiplayer: CMsgQuestsSync from member %d, which does not "
                                  "host, dropped",
                                  static_cast<int>(message->senderMemberId));
    }
    else if (players != nullptr && matching != nullptr && !matching->IsServer())
    {
        // The guest's save applies the host's record once its level is ready.
        const std::vector<std::uint8_t>& record = message->GetRecord();
        if (!record.empty())
        {
            players->HandleQuestSyncMsg(reinterpret_cast<const char*>(record.data()),
                                        static_cast<int>(record.size()));
        }
    }
    message->done = true;
    return 0;
}

int MultiplayerCallback::HandleLootMessage(void*)
{
    TakeAndApply<CMsgDropLoot>("CMsgDropLoot", LevelLoaded(App().GetCurrentLevel()),
                               &ApplyDropLoot);
    return 0;
}

bool MultiplayerCallback::ApplyDropLoot(const CMsgDropLoot& message)
{
    ObjectManager* objects = App().m_objectManager;
    GameObject* dropper =
        objects != nullptr
            ? static_cast<GameObject*>(objects->GetObjectHandleByNetworkId(message.m_dropperId))
            : nullptr;
    const char* refused = nullptr;
    if (dropper == nullptr || (message.m_singleItem != 0 && !dropper->IsCharacter()))
    {
        refused = "unknown dropper";
    }
    else if (message.m_singleItem == 0)
    {
        if (Arrays::RowAt<Arrays::LootTable>(message.m_itemOrTable) == nullptr)
        {
            refused = "loot table outside the table";
        }
    }
    else if (Arrays::RowAt<Arrays::ItemTable>(message.m_itemOrTable) == nullptr)
    {
        refused = "item outside the table";
    }
    else
    {
        for (const std::int32_t power : message.GetPowers())
        {
            if (Arrays::RowAt<Arrays::ItemPowerTable>(power) == nullptr)
            {
                refused = "power outside the table";
            }
        }
    }
    if (refused != nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "multiplayer: CMsgDropLoot from member %d dropped: %s",
                                  static_cast<int>(message.senderMemberId), refused);
        return false;
    }
    if (message.m_singleItem == 0)
    {
        GameObject* second = objects->GetObjectHandleByNetworkId(message.m_secondId);
        ItemObject::DropLootTable(message.m_itemOrTable, dropper, second, message.m_tableParameter,
                                  true);
        return true;
    }
    std::unique_ptr<ItemInstance> item = ItemInstance::Create(message.m_itemOrTable, 1);
    if (item == nullptr)
    {
        return false;
    }
    for (const std::int32_t power : message.GetPowers())
    {
        static_cast<void>(item->AddPower(power, -1));
    }
    ItemInventory::CalcLootItemValue(*item, 0);
    ItemInventory dropped;
    dropped.m_unlimited = true;
    static_cast<void>(dropped.AddItemInstance(item, true, false));
    ItemObject::DropInventory(dropped, dropper, dropper, nullptr);
    return true;
}

int MultiplayerCallback::HandleSpawnObjectMessage(void*)
{
    TakeAndApply<CMsgSpawnObject>("CMsgSpawnObject", LevelInAction(App().GetCurrentLevel()),
                                  &ApplySpawnObject);
    return 0;
}

bool MultiplayerCallback::ApplySpawnObject(const CMsgSpawnObject& message)
{
    ObjectManager* objects = App().m_objectManager;
    if (objects == nullptr)
    {
        return false;
    }
    if (GameObject* existing = objects->GetObjectHandleByNetworkId(message.m_objectId))
    {
        if (message.m_delete != 0)
        {
            existing->Delete();
        }
        return true;
    }
    if (message.m_delete != 0)
    {
        return true;
    }
    const char* refused = nullptr;
    GameObject* spawner = objects->GetObjectHandleByNetworkId(message.m_spawnerId);
    const Point3D<float> position(message.m_position[0], message.m_position[1],
                                  message.m_position[2]);
    if (message.m_template < 0 ||
        static_cast<std::uint32_t>(message.m_template) >= Arrays::CharacterTable::size)
    {
        refused = "character row outside the table";
    }
    else if (message.m_objectId < FIRST_RUNTIME_CHARACTER_NETWORK_ID ||
             message.m_objectId > LAST_NETWORK_ID)
    {
        refused = "object id outside the summoned characters' range";
    }
    else if (spawner == nullptr)
    {
        refused = "unknown spawner";
    }
    else if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    {
        refused = "position not a number";
    }
    if (refused != nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "multiplayer: CMsgSpawnObject from member %d dropped: %s",
                                  static_cast<int>(message.senderMemberId), refused);
        return false;
    }
    Character* character = Character::CreateNPC(message.m_template, nullptr, false);
    if (character == nullptr)
    {
        return false;
    }
    static_cast<void>(character->SetInitialPosition(position));
    character->SetPosition(position, true);
    character->SetRotation(spawner->GetRotation());
    character->m_summoned = true;
    character->SetVisible(true);
    // Registered and seeded as any summon, which keeps this device's count of summoned
    // characters moving with the sender's; the id stays the sender's, since the damage, loot and
    // deletions it sends later name the character by it.
    objects->AssignObjectNetworkId(character);
    if (character->m_networkId >= 0)
    {
        character->m_networkId = message.m_objectId;
    }
    PlaceInRoomOf(*spawner, *character);
    return true;
}

int MultiplayerCallback::HandleIsHostMessage(void*)
{
    CMessage* message = Take("CMsgIsHost");
    if (message == nullptr)
    {
        return 0;
    }
    // The host is the sender's player, whatever id the message carries.
    if (CNetPlayerManager::IsInitialized())
    {
        static_cast<void>(GetNetPlayerMgr()->MakeMemberHost(message->senderMemberId));
    }
    message->done = true;
    return 0;
}

int MultiplayerCallback::HandleGlobalDeathMessage(void*)
{
    CMessage* message = Take("CMsgGlobalDeath");
    if (message == nullptr)
    {
        return 0;
    }
    PlayerManager* players = App().m_playerManager;
    Character* local = LocalPlayerCharacter(players, false);
    if (local != nullptr)
    {
        if (!local->IsDead())
        {
            local->Kill(nullptr, true);
        }
        else if (players->m_globalDeathState == PlayerManager::GLOBAL_DEATH_NONE)
        {
            players->ResetCharacterDeathTimer();
        }
    }
    message->done = true;
    return 0;
}

int MultiplayerCallback::HandleAskResendAttributesMessage(void*)
{
    CMessage* message = Take("CMsgAskResendAttributes");
    if (message == nullptr)
    {
        return 0;
    }
    if (CMatching* matching = CMatching::GetIfExists(); matching != nullptr && matching->IsServer())
    {
        matching->GetRoomAttributes().Resend();
    }
    message->done = true;
    return 0;
}

// ---- Network players and the back button ----

int MultiplayerCallback::HandlePlayerJoined(void*)
{
    CNetPlayerManager* players = GetNetPlayerMgr();
    Application& application = App();
    const Level* level = application.GetCurrentLevel();
    PlayerManager* manager = application.m_playerManager;
    if (level != nullptr && manager != nullptr && manager->IsLocalPlayerHosting())
    {
        int playerId = -1;
        static_cast<void>(players->m_events.GetEventData(CNetPlayerManager::PLAYER_EVENT_ACTIVATED,
                                                         &playerId, sizeof(playerId)));
        const int member = players->GetPlayer(playerId)->memberId.GetValue();
        auto* message = static_cast<CMsgStartGame*>(CMessage::CreateMessage("CMsgStartGame", true));
        if (message != nullptr && member >= 0)
        {
            // The running level for the late joiner only.
            message->m_levelIndex = level->m_levelIndex;
            message->m_seed = level->m_seed;
            message->m_seed2 = level->m_seed;
            message->m_target = member;
            CMessaging::Get()->SendMsg(message);
        }
        else
        {
            delete message;
        }
    }
    // The server sends the joiner every object's whole state.
    CMatching* matching = CMatching::GetIfExists();
    if (level != nullptr && application.m_objectManager != nullptr && matching != nullptr &&
        matching->IsServer())
    {
        int playerId = -1;
        static_cast<void>(players->m_events.GetEventData(CNetPlayerManager::PLAYER_EVENT_ACTIVATED,
                                                         &playerId, sizeof(playerId)));
        const int member = players->GetPlayer(playerId)->memberId.GetValue();
        if (member >= 0 && member != matching->GetMemberId())
        {
            application.m_objectManager->QueueFullUpdate(member);
        }
    }
    static_cast<void>(players->m_events.ConsumeEvent(CNetPlayerManager::PLAYER_EVENT_ACTIVATED));
    return 0;
}

int MultiplayerCallback::HandlePlayerLeft(void*)
{
    if (!CNetPlayerManager::IsInitialized())
    {
        return 0;
    }
    const Level* level = App().GetCurrentLevel();
    if (level == nullptr || level->m_loadStep < Level::LOAD_STEP_END_OF_LOADING_SCREEN)
    {
        return 0;
    }
    CNetPlayerManager* players = GetNetPlayerMgr();
    // The characters of the player whose record was freed leave the level.
    int playerId = -1;
    static_cast<void>(players->m_events.GetEventData(CNetPlayerManager::PLAYER_EVENT_REMOVED,
                                                     &playerId, sizeof(playerId)));
    if (playerId >= 0)
    {
        static_cast<void>(RemovePlayerCharacters(-1, playerId));
    }
    if (players->GetPlayerCount() < 4)
    {
        if (CMatching* matching = CMatching::GetIfExists())
        {
            static_cast<void>(matching->OpenRoom(true));
        }
    }
    static_cast<void>(players->m_events.ConsumeEvent(CNetPlayerManager::PLAYER_EVENT_REMOVED));
    return 0;
}

std::vector<std::string> MultiplayerCallback::RemovePlayerCharacters(int memberId, int internalId)
{
    Application& application = App();
    std::vector<std::string> names;
    if (application.m_objectManager == nullptr || application.m_playerManager == nullptr)
    {
        return names;
    }
    std::vector<Character*> leaving;
    for (Character* character : application.m_objectManager->GetCharacters())
    {
        if (character != nullptr && character->m_playerInternalId != -1 &&
            (memberId == -1 || character->m_playerMemberId == memberId) &&
            (internalId == -1 || character->m_playerInternalId == internalId))
        {
            leaving.push_back(character);
        }
    }
    for (Character* character : leaving)
    {
        const char* name = character->SG_GetPlayerName();
        names.emplace_back(name != nullptr ? name : "");
        application.m_playerManager->RemoveCharacter(character);
    }
    return names;
}

int MultiplayerCallback::HandleMenuBackButton(void*)
{
    OnlineGameState* state = OnlineGameState::GetInstance();
    const auto* name = reinterpret_cast<const char*>(state->m_param);
    state->m_lastBackMenu = state->m_param;
    state->m_param = 0;
    if (name == nullptr)
    {
        return 0;
    }
    const std::string menu = name;
    const int type = state->m_connectionType;
    CMatching* matching = CMatching::GetIfExists();
    if (menu == "menu_Multiplayer_Game_Type" || menu == "menu_Multiplayer" ||
        menu == "menu_MultiLogin" || menu == "menu_GameCenter")
    {
        if (type == OnlineGameState::CONNECTION_ONLINE_LOBBY)
        {
            if (CSignIn* signIn = CSignIn::Get())
            {
                signIn->CancelLogin();
            }
            if (!state->m_loggedIn)
            {
                state->m_serverConfigReady = false;
            }
        }
        else
        {
            MultiplayerCallback::LeaveMultiplayer();
        }
    }
    if (menu == "menu_MultiplayerLobby" && matching != nullptr &&
        !((type == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
           type == OnlineGameState::CONNECTION_GAME_CENTER) &&
          state->m_gameStarted))
    {
        const bool server = matching->IsServer();
        static_cast<void>(matching->LeaveRoom());
        if (server)
        {
            static_cast<void>(matching->CloseRoom());
            state->m_currentState = OnlineGameState::STATE_IDLE;
            if (type == OnlineGameState::CONNECTION_ONLINE_LOBBY)
            {
                state->m_roomCreationTimeoutArmed = false;
            }
        }
        else
        {
            state->m_currentState = type == OnlineGameState::CONNECTION_BLUETOOTH
                                        ? OnlineGameState::STATE_IDLE
                                        : OnlineGameState::STATE_SEARCH_ROOM;
        }
    }
    if (menu == "menu_MultiLogin")
    {
        MultiplayerCallback::LeaveMultiplayer();
        state->m_loggedIn = false;
        state->m_serverConfigReady = false;
    }
    if (menu == "menu_VerificationLoading")
    {
        CSignIn* signIn = CSignIn::s_SignIn;
        if (signIn == nullptr || !signIn->m_signedIn)
        {
            if (signIn != nullptr)
            {
                signIn->CancelLogin();
            }
            App().GoToMainMenu(0);
        }
        if (CMatching* current = CMatching::GetIfExists();
            current != nullptr && current->IsInRoom())
        {
            static_cast<void>(current->LeaveRoom());
        }
    }
    App().m_joinUserName[0] = '\0';
    App().m_startFromInvitation = false;
    return 0;
}
