// The player manager's records and their orders. Offline the records live in m_players, keyed
// by the input-device index that added them; online they are the network player manager's,
// keyed by network player id, and the id lists are copied from it every frame. Every lookup
// falls back to m_defaultPlayer so that callers test fields rather than pointers.
#include "Core/PlayerManager/PlayerManager.h"

#include "Core/Application/Application.h"
#include "Core/InputManager/InputManager.h"
#include "Core/PlayerManager/PlayerStatManager.h"
#include "Game/Level/Level.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"

#include <algorithm>

namespace
{

bool IsOnline()
{
    return GetOnline()->m_isOnlineGame;
}

/// The network record of id, or null when it is not ours or not there.
PlayerInfo* NetRecord(int id, bool includeInactive)
{
    CNetPlayerInfo* record = GetNetPlayerMgr()->GetPlayer(id, includeInactive);
    return dynamic_cast<PlayerInfo*>(record);
}

}  // namespace

PlayerManager::PlayerManager()
{
    _AddPlayer(0, -1, 0, true);
}

PlayerManager::~PlayerManager() = default;

// ---- Lookups ----

bool PlayerManager::IsNetworkRoster()
{
    if (!IsOnline() || OnlineGameState::m_instance == nullptr ||
        !OnlineGameState::m_instance->isCommLibInitialized())
    {
        return false;
    }
    CMatching* matching = CMatching::GetIfExists();
    return matching != nullptr && matching->IsInRoom() && CNetPlayerManager::IsInitialized();
}

PlayerInfo& PlayerManager::GetPlayerByInternalID(int id, bool includeInactive) const
{
    if (id == -1)
    {
        return m_defaultPlayer;
    }
    if (IsNetworkRoster())
    {
        PlayerInfo* record = NetRecord(id, includeInactive);
        return record != nullptr ? *record : m_defaultPlayer;
    }
    const auto found = m_players.find(id);
    return found != m_players.end() ? *found->second : m_defaultPlayer;
}

std::vector<int> PlayerManager::FriendlyIds() const
{
    if (m_onlineRoster)
    {
        return m_playerIDs;
    }
    std::vector<int> ids;
    ids.reserve(m_players.size());
    for (const auto& entry : m_players)
    {
        ids.push_back(entry.first);
    }
    return ids;
}

int PlayerManager::_GetInternalIDByFriendlyID(int n, bool withCharacter) const
{
    for (const int id : FriendlyIds())
    {
        if (withCharacter && GetPlayerByInternalID(id, false).m_character == nullptr)
        {
            continue;
        }
        if (n-- == 0)
        {
            return id;
        }
    }
    return -1;
}

int PlayerManager::_GetInternalIDByLocalID(int n, bool withCharacter) const
{
    const std::vector<int> ids = m_onlineRoster ? m_localPlayerIDs : FriendlyIds();
    for (const int id : ids)
    {
        PlayerInfo& player = GetPlayerByInternalID(id, false);
        if (!player.m_isLocal || (withCharacter && player.m_character == nullptr))
        {
            continue;
        }
        if (n-- == 0)
        {
            return id;
        }
    }
    return -1;
}

int PlayerManager::_GetInternalIDByRemoteID(int n, bool withCharacter) const
{
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, false);
        if (player.m_isLocal || (withCharacter && player.m_character == nullptr))
        {
            continue;
        }
        if (n-- == 0)
        {
            return id;
        }
    }
    return -1;
}

PlayerInfo& PlayerManager::GetPlayer(int n, bool withCharacter) const
{
    return GetPlayerByInternalID(_GetInternalIDByFriendlyID(n, withCharacter), false);
}

PlayerInfo& PlayerManager::GetLocalPlayer(int n, bool withCharacter) const
{
    return GetPlayerByInternalID(_GetInternalIDByLocalID(n, withCharacter), false);
}

PlayerInfo& PlayerManager::GetRemotePlayer(int n, bool withCharacter) const
{
    return GetPlayerByInternalID(_GetInternalIDByRemoteID(n, withCharacter), false);
}

PlayerInfo& PlayerManager::GetHostingPlayer() const
{
    if (IsNetworkRoster())
    {
        return GetPlayerByInternalID(GetNetPlayerMgr()->GetHostPlayerId(), false);
    }
    return GetPlayerByInternalID(0, false);
}

PlayerInfo& PlayerManager::GetPlayerByCharacter(const Character* character,
                                                bool includeInactive) const
{
    if (character == nullptr)
    {
        return m_defaultPlayer;
    }
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, includeInactive);
        if (player.m_character == character)
        {
            return player;
        }
    }
    return m_defaultPlayer;
}

bool PlayerManager::IsLocalPlayer(const Character* character) const
{
    if (character == nullptr)
    {
        return false;
    }
    PlayerInfo& player = GetPlayerByCharacter(character, false);
    return &player != &m_defaultPlayer && player.m_isLocal;
}

bool PlayerManager::IsLocalPlayerHosting() const
{
    if (!IsOnline())
    {
        return true;
    }
    const OnlineGameState* state = OnlineGameState::m_instance;
    const int type = state != nullptr ? state->m_connectionType : 0;
    if (type == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
        type == OnlineGameState::CONNECTION_GAME_CENTER)
    {
        auto* lobby = dynamic_cast<CMatchingTavlink*>(CMatching::GetIfExists());
        return lobby != nullptr && lobby->IsHost();
    }
    if (!IsNetworkRoster())
    {
        return false;
    }
    PlayerInfo& local = GetLocalPlayer(0, false);
    return &local != &m_defaultPlayer && local.IsHost();
}

int PlayerManager::GetNumPlayers() const
{
    return static_cast<int>(m_onlineRoster ? m_playerIDs.size() : m_players.size());
}

int PlayerManager::GetNumLocalPlayers(bool withCharacter) const
{
    int count = 0;
    while (_GetInternalIDByLocalID(count, withCharacter) != -1)
    {
        ++count;
    }
    return count;
}

int PlayerManager::CountClass(std::int32_t classId) const
{
    int count = 0;
    for (int n = 0; n < m_numCreatedCharacters; ++n)
    {
        const Character* character = GetPlayer(n, true).m_character;
        if (character != nullptr && character->SG_GetPlayerClass() == classId)
        {
            ++count;
        }
    }
    return count;
}

// ---- Players ----

void PlayerManager::_AddPlayer(int internalID, int memberID, int gamepadIndex, bool isLocal)
{
    PlayerInfo* record = nullptr;
    if (IsNetworkRoster())
    {
        record = NetRecord(internalID, false);
        if (record == nullptr || !record->IsActive())
        {
            return;
        }
        record->SetEnabled(true);
    }
    else
    {
        if (m_players.count(internalID) != 0)
        {
            return;
        }
        record = m_players.emplace(internalID, std::make_unique<PlayerInfo>()).first->second.get();
    }
    record->m_gamepadIndex = gamepadIndex;
    record->m_internalID = internalID;
    record->m_isLocal = isLocal;
    record->m_memberID = memberID;
    _UpdatePlayerNumbers();
}

void PlayerManager::RemovePlayer(int internalID)
{
    if (!IsNetworkRoster())
    {
        const auto found = m_players.find(internalID);
        if (found == m_players.end())
        {
            return;
        }
        RemoveCharacter(found->second->m_character);
        m_players.erase(found);
    }
    _UpdatePlayerNumbers();
}

void PlayerManager::RemoveAllPlayers()
{
    for (int count = GetNumPlayers(); count > 0; --count)
    {
        RemovePlayer(_GetInternalIDByFriendlyID(0, false));
    }
    m_numCreatedCharacters = 0;
}

void PlayerManager::_UpdatePlayerNumbers()
{
    int number = 0;
    int localNumber = 0;
    int remoteNumber = 0;
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, true);
        if (&player == &m_defaultPlayer)
        {
            continue;
        }
        if (m_onlineRoster && player.m_internalID == -1)
        {
            player.m_playerNumber = -1;
            continue;
        }
        player.m_playerNumber = number++;
        player.m_localNumber = player.m_isLocal ? localNumber++ : remoteNumber++;
    }
}

// ---- Per frame ----

void PlayerManager::Update()
{
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, true);
        if (player.m_character != nullptr && player.m_character->IsMarkedForDeletion())
        {
            player.m_character = nullptr;
        }
    }
    if (m_levelLoadPending && GetLocalPlayer(0, false).m_loaded.GetValue())
    {
        m_levelLoadPending = false;
    }
    _CheckOnlineTransition();
    _CheckLocalControllers();
    _CheckRemoteControllers();
    _ManageCharacters();
    const Level* level = App().GetCurrentLevel();
    const Character* local = GetLocalPlayer(0, false).m_character;
    if (level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE && local != nullptr &&
        local->IsDead() && m_numCreatedCharacters > 0)
    {
        _HandleLocalDeaths();
    }
    _CheckGlobalDeaths();
    Singleton<PlayerStatManager>::s_inst.Update();
}

void PlayerManager::ResetOnlineBookkeeping()
{
    m_initialSetupResendTimer = -1;
    m_initialSetupReceived = false;
    m_initialSetupSent = false;
    m_questSyncPending = false;
    m_lateJoin = false;
    GetLocalPlayer(0, false).ClearLoadingInfo();
    m_localDeath = false;
    m_globalDeathState = GLOBAL_DEATH_NONE;
}

void PlayerManager::_CheckOnlineTransition()
{
    const bool online = IsOnline();
    const bool roster = IsNetworkRoster();
    if (!m_onlineRoster && online && roster)
    {
        m_players.clear();
    }
    const OnlineGameState* state = OnlineGameState::m_instance;
    const int type = state != nullptr ? state->m_connectionType : 0;
    if (online &&
        (type == OnlineGameState::CONNECTION_ONLINE_LOBBY ||
         type == OnlineGameState::CONNECTION_GAME_CENTER) &&
        App().GetCurrentLevel() != nullptr && CConnectionManager::IsInitialized() &&
        CConnectionManager::s_connectionManager->GetConnectionCount(true) == 0)
    {
        App().GoToMainMenu(3);
    }
    if (online && roster)
    {
        m_onlineRoster = true;
        m_playerIDs = GetNetPlayerMgr()->GetPlayerIdList();
        m_localPlayerIDs = GetNetPlayerMgr()->GetLocalPlayerIdList();
        return;
    }
    if (m_onlineRoster)
    {
        // Back from a room: the offline records start again from the devices.
        m_playerIDs.clear();
        m_localPlayerIDs.clear();
    }
    m_onlineRoster = false;
    m_hostChangedInLevel = false;
    ResetOnlineBookkeeping();
    m_questSyncBuffer.clear();
}

void PlayerManager::_CheckLocalControllers()
{
    InputManager* input = InputManager::GetInstance();
    const int devices = input != nullptr ? std::max(input->GetNumGamepads(), 1) : 1;
    const bool roster = IsNetworkRoster();
    for (int j = 0; j < devices; ++j)
    {
        const Gamepad* pad = input != nullptr ? input->GetGamepad(j) : nullptr;
        const bool connected = j == 0 || (pad != nullptr && pad->m_connected);
        int id = j;
        int member = -1;
        bool isNew = m_players.count(j) == 0;
        if (roster)
        {
            CNetPlayerInfo* net = GetNetPlayerMgr()->GetLocalPlayer(j);
            const bool active = net != nullptr && net->IsActive();
            id = active ? net->playerId.GetValue() : -1;
            member = active ? net->memberId.GetValue() : -1;
            auto* record = dynamic_cast<PlayerInfo*>(net);
            isNew = record != nullptr && id != record->m_internalID;
            const SavegameManager* settings = App().m_settings;
            if (isNew && record != nullptr &&
                record->m_internalID == GetLocalPlayer(0, false).m_internalID &&
                record->m_saveSlot == -1 && settings != nullptr && settings->m_saveSlot != -1)
            {
                record->m_saveSlot = settings->m_saveSlot;
            }
        }
        if (id != -1 && connected && isNew)
        {
            _AddPlayer(id, member, j, true);
        }
    }
}

void PlayerManager::_CheckRemoteControllers()
{
    if (!IsNetworkRoster())
    {
        return;
    }
    CMatching* matching = CMatching::GetIfExists();
    const int ownMember = matching != nullptr ? matching->GetMemberId() : -1;
    for (const int id : m_playerIDs)
    {
        PlayerInfo* record = NetRecord(id, false);
        if (record == nullptr)
        {
            continue;
        }
        const int member = record->memberId.GetValue();
        if (member != ownMember && record->m_internalID != id)
        {
            _AddPlayer(id, member, -1, false);
        }
    }
}
