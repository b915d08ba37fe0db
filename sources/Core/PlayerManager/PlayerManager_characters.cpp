// The player characters and the online exchange around them: each frame the local characters'
// state goes into their records and the remote records come back onto their characters; the
// host sends its initial set-up until every client is ready; the host's quest record waits
// here until the client's save takes it.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/PlayerManager/PlayerRecords.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/PlayerControllers.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/PlayerCharacterName.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"

#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "quire/as_value.h"

#include <string>

namespace
{

constexpr int LOADING_SCREEN_STEP = 35;

/// Appended to the names of removed player characters, so that a new character can take the
/// player's name while the old one waits for its deletion.
int g_deletedPlayerCharacters = 0;

/// The current level when it stands at its last step with its loaded flag set.
const Level* LoadedLevel()
{
    const Level* level = App().GetCurrentLevel();
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE && level->m_isLoaded
               ? level
               : nullptr;
}

int FrameMs()
{
    return static_cast<int>(App().GetDt());
}

/// The HUD redraws the panel of HUD slot (local players 0 to 3, remote players 4 on), or all of
/// its panels for ALL_HUD_SLOTS; nothing while the HUD movie is not loaded.
constexpr int ALL_HUD_SLOTS = -1;
constexpr int REMOTE_HUD_SLOTS = 4;
void RefreshHUD(int slot)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return;
    }
    const quire::as_value arg(slot);
    menus->InvokeHUDCallback("completeRefresh", &arg, slot == ALL_HUD_SLOTS ? 0 : 1);
}

/// Sends "CMsgInitialSetup" with position to every member.
void SendInitialSetup(const Point3D<float>& position)
{
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    auto message = NewGameMessage<CMsgInitialSetup>("CMsgInitialSetup");
    if (messaging == nullptr || message == nullptr)
    {
        return;
    }
    message->m_position[0] = position.x;
    message->m_position[1] = position.y;
    message->m_position[2] = position.z;
    messaging->SendMsg(message.release());
}

/// Sends the loading records again: the manager's host record and local player 0's record.
void ResendLoadingRecords(PlayerInfo& local)
{
    GetNetPlayerMgr()->ResendManagerInfo();
    local.Resend();
}

}  // namespace

// ---- Characters ----

void PlayerManager::_AddCharacter(int internalID)
{
    PlayerInfo& player = GetPlayerByInternalID(internalID, false);
    // A peer's class is used only once it names a row of the class table.
    const int peerClass = player.GetCheckedClass(static_cast<int>(Arrays::CharacterTable::size));
    if (&player == &m_defaultPlayer || player.m_character != nullptr ||
        (!player.m_isLocal && peerClass == -1))
    {
        return;
    }
    Character* character = Character::CreatePlayer(
        static_cast<unsigned long>(std::max(player.m_saveSlot, 0)), 0, 0,
        PlayerCharacterName(internalID).c_str(), !player.m_isLocal || player.m_saveSlot < 0, false);
    ASSERT(character != nullptr);
    if (character == nullptr)
    {
        return;
    }
    player.m_character = character;
    character->m_playerMemberId = player.m_memberID;
    character->m_playerInternalId = internalID;
    // Made before its player was known, the character learns its glow's colour only now.
    character->AddMultiplayerHighlight();
    if (!player.m_isLocal)
    {
        character->SG_SetPlayerClass(peerClass);
    }
    PlayerInfo& host = GetHostingPlayer();
    if (IsNetworkRoster() && &host != &player && host.m_character != nullptr)
    {
        character->SetPosition(host.m_character->GetPosition(), true);
    }
    character->SetVisible(player.m_isLocal || player.m_loaded.GetValue());
    ++m_numCreatedCharacters;
    if (player.m_isLocal)
    {
        AttachLocalPlayerControllers(*character, player.m_gamepadIndex);
        character->InitCam();
    }
    else
    {
        AttachRemotePlayerController(*character);
    }
}

void PlayerManager::RemoveCharacter(Character* character)
{
    if (character == nullptr || character->IsMarkedForDeletion())
    {
        return;
    }
    PlayerInfo& player = GetPlayerByCharacter(character, true);
    ASSERT(m_numCreatedCharacters > 0);
    if (m_numCreatedCharacters > 0)
    {
        --m_numCreatedCharacters;
    }
    character->SetPosition(Point3D<float>(), true);
    character->SetVisible(false);
    // A remote player's figure follows its visibility only as its records come in, and a
    // leaver sends none again: it is hidden at once.
    if (VisualObject* visual = character->GetVisualObject())
    {
        visual->SyncVisibility();
    }
    character->Delete();
    // The player's name is free again for the character that replaces this one.
    const std::string deleted =
        character->GetName() + "_Deleted_" + std::to_string(g_deletedPlayerCharacters++);
    character->SetName(deleted.c_str());
    if (&player == &m_defaultPlayer)
    {
        RefreshHUD(ALL_HUD_SLOTS);
        return;
    }
    if (!m_charactersEnabled)
    {
        player.m_character = nullptr;
    }
    player.m_lastUnpackedChecksum = 0;
    static_cast<void>(player.m_equipmentChecksum.SetValue(0));
    if (player.m_isLocal)
    {
        static_cast<void>(player.m_class.SetValue(-1));
        static_cast<void>(player.m_name.SetValue(""));
        static_cast<void>(player.m_level.SetValue(-1));
        static_cast<void>(player.m_experience.SetValue(0));
        static_cast<void>(player.m_gold.SetValue(0));
        static_cast<void>(player.m_loaded.SetValue(false));
    }
    RefreshHUD(ALL_HUD_SLOTS);
}

// ---- Per frame ----

void PlayerManager::_ManageCharacters()
{
    const Level* current = App().GetCurrentLevel();
    const Level* loaded = LoadedLevel();
    const bool roster = IsNetworkRoster();
    const bool hosting = IsLocalPlayerHosting();
    bool clientEnteredLevel = false;
    bool anyLoaded = false;
    bool allLoaded = true;
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, false);
        if (&player == &m_defaultPlayer || !player.IsActive())
        {
            continue;
        }
        if (player.m_isLocal)
        {
            TakeSavedHero(player);
            const bool isLoaded = loaded != nullptr;
            if (isLoaded != player.m_loaded.GetValue())
            {
                static_cast<void>(player.m_loaded.SetValue(isLoaded));
            }
            static_cast<void>(player.m_inLevel.SetValue(current != nullptr &&
                                                        current->m_loadStep > LOADING_SCREEN_STEP));
            if (roster)
            {
                const PlayerInfo& host = GetHostingPlayer();
                if (!player.m_inLevel.GetValue() && host.m_loaded.GetValue() && !player.IsHost())
                {
                    m_lateJoin = true;
                }
                if (player.m_inLevel.GetValue() && !player.m_readyToRoll.GetValue())
                {
                    UpdateReadyToRoll(player);
                }
            }
        }
        else if (player.m_inLevel.GetValue() != player.m_lastInLevel)
        {
            player.m_lastInLevel = player.m_inLevel.GetValue();
            clientEnteredLevel = clientEnteredLevel || (player.m_lastInLevel && hosting);
        }
        if (m_charactersEnabled)
        {
            const PlayerInfo& host = GetHostingPlayer();
            if (player.m_character == nullptr && !player.m_isLocal && loaded != nullptr &&
                player.m_class.GetValue() != -1 && (host.m_character != nullptr || player.IsHost()))
            {
                _AddCharacter(id);
            }
            if (roster && player.m_character != nullptr && player.m_isLocal)
            {
                PublishPlayerRecord(player);
            }
            if (roster && player.m_character != nullptr && !player.m_isLocal)
            {
                ApplyPlayerRecord(player);
            }
        }
        if (roster && player.m_character != nullptr &&
            player.m_loaded.GetValue() != player.m_lastLoaded)
        {
            player.m_character->SetVisible(player.m_loaded.GetValue());
            if (current != nullptr && current->m_loadStep == Level::LOAD_STEP_DONE)
            {
                RefreshHUD(player.m_localNumber + (player.m_isLocal ? 0 : REMOTE_HUD_SLOTS));
            }
        }
        player.m_lastLoaded = player.m_loaded.GetValue();
        const bool counted = player.m_character != nullptr || !m_charactersEnabled;
        if (counted)
        {
            anyLoaded = anyLoaded || player.m_loaded.GetValue();
            allLoaded = allLoaded && player.m_loaded.GetValue();
        }
    }
    if (roster && m_charactersEnabled && hosting && AllLoadingDone())
    {
        HostInitialSetup(clientEnteredLevel);
    }
    PlayerInfo& local = GetLocalPlayer(0, false);
    if (roster && GetOnline()->IsServer() && anyLoaded && !allLoaded)
    {
        m_forceResendTimer -= FrameMs();
        if (m_forceResendTimer <= 0)
        {
            m_forceResendTimer = FORCE_RESEND_MS;
            ResendLoadingRecords(local);
        }
    }
    if (roster && current != nullptr && !local.m_loaded.GetValue())
    {
        m_forceResendLoadingInfoTimer -= FrameMs();
        if (m_forceResendLoadingInfoTimer <= 0)
        {
            m_forceResendLoadingInfoTimer = LOADING_INFO_RESEND_MS;
            ResendLoadingRecords(local);
        }
    }
    if (!m_charactersEnabled && m_numCreatedCharacters > 0)
    {
        ResetOnlineBookkeeping();
        for (const int id : FriendlyIds())
        {
            RemoveCharacter(GetPlayerByInternalID(id, true).m_character);
        }
        m_numCreatedCharacters = 0;
    }
}

void PlayerManager::UpdateReadyToRoll(PlayerInfo& player)
{
    const Character* character = player.m_character;
    const PlayerSavegame* save = character != nullptr ? character->m_playerSavegame : nullptr;
    const bool questsSynced = save != nullptr && save->m_questSyncDone;
    const ObjectManager* objects = App().m_objectManager;
    const bool objectsReady = objects != nullptr && objects->IsFullUpdateReceived();
    if (IsLocalPlayerHosting())
    {
        return;
    }
    if (player.m_inLevel.GetValue() && questsSynced && m_initialSetupReceived && objectsReady)
    {
        static_cast<void>(player.m_readyToRoll.SetValue(true));
    }
}

void PlayerManager::HostInitialSetup(bool clientEnteredLevel)
{
    PlayerInfo& local = GetLocalPlayer(0, false);
    bool due = false;
    if (!local.m_readyToRoll.GetValue())
    {
        if (AllClientsReadyToRoll())
        {
            static_cast<void>(local.m_readyToRoll.SetValue(true));
            m_initialSetupResendTimer = -1;
        }
        else
        {
            due = !m_initialSetupSent;
        }
    }
    if (clientEnteredLevel)
    {
        ASSERT(GetHostingPlayer().m_character != nullptr);
        m_initialSetupSent = false;
        due = true;
    }
    if (m_initialSetupSent && m_initialSetupResendTimer > 0 && !AllClientsReadyToRoll())
    {
        m_initialSetupResendTimer -= FrameMs();
        if (m_initialSetupResendTimer < 0)
        {
            m_initialSetupResendTimer = -1;
            due = true;
        }
    }
    if (due && local.m_character != nullptr)
    {
        if (ObjectManager* objects = App().m_objectManager)
        {
            objects->ForceFullUpdate();
        }
        local.m_character->SG_NeedToResendQuestSyncMsg();
        SendInitialSetup(local.m_character->GetPosition());
        m_initialSetupSent = true;
        m_initialSetupResendTimer = INITIAL_SETUP_RESEND_MS;
    }
}

// ---- Online ----

void PlayerManager::OnHostChangedNotification(int newHostInternalID)
{
    PlayerInfo& host = GetPlayerByInternalID(newHostInternalID, false);
    ASSERT(host.IsHost());
    if (App().GetCurrentLevel() != nullptr)
    {
        m_hostChangedInLevel = true;
    }
    if (&host != &m_defaultPlayer && host.m_isLocal && !host.m_loaded.GetValue())
    {
        static_cast<void>(host.m_readyToRoll.SetValue(false));
        m_initialSetupResendTimer = -1;
        m_initialSetupSent = false;
    }
    if (m_globalDeathState == GLOBAL_DEATH_WAIT_LEVEL)
    {
        m_globalDeathState = GLOBAL_DEATH_BLACK;
    }
}

void PlayerManager::InitialSetup(const Point3D<float>& position)
{
    if (m_initialSetupReceived && !m_lateJoin)
    {
        return;
    }
    m_initialSetupReceived = true;
    m_initialSetupPosition = position;
    for (int n = 0; n < GetNumLocalPlayers(true); ++n)
    {
        PlayerInfo& player = GetLocalPlayer(n, true);
        player.m_character->SetPosition(
            StartBeside(position, player.m_playerNumber, GetHostingPlayer().m_playerNumber), true);
    }
}

Point3D<float> PlayerManager::StartBeside(const Point3D<float>& anchor, int number,
                                          int anchorNumber)
{
    // A hero is about 50 units wide. The level camera looks down across the floor: along
    // (70, -24) a step shows straight to the right, along (-20, -64) straight toward the camera.
    // Each other player stands a hero's width and a gap away, to the left, the right or in
    // front of the first one.
    static constexpr float SIDES[][2] = {
        {0.0f, 0.0f}, {-70.0f, 24.0f}, {70.0f, -24.0f}, {-20.0f, -64.0f}};
    const auto side = [](int n)
    { return n > 0 ? SIDES[static_cast<std::size_t>(n) % std::size(SIDES)] : SIDES[0]; };
    const float* own = side(number);
    const float* other = side(anchorNumber);
    return Point3D<float>(anchor.x + own[0] - other[0], anchor.y + own[1] - other[1], anchor.z);
}

void PlayerManager::HandleQuestSyncMsg(const char* data, int size)
{
    ASSERT(size > 0);
    if (data == nullptr || size <= 0)
    {
        return;
    }
    const Character* local = GetLocalPlayer(0, false).m_character;
    const PlayerSavegame* save = local != nullptr ? local->m_playerSavegame : nullptr;
    const bool needed =
        !m_questSyncPending && local != nullptr && (save == nullptr || !save->m_questSyncDone);
    // During a common death the host's record of the reloaded checkpoint may arrive before
    // this device has let go of its own record: it is kept for the reload all the same.
    if (!needed && !m_lateJoin && m_globalDeathState == GLOBAL_DEATH_NONE)
    {
        return;
    }
    // The newest record replaces any older one: the save reads one record from the start.
    m_questSyncBuffer.assign(data, data + size);
    m_questSyncPending = true;
}

void PlayerManager::ReceiveQuestSync(PlayerSavegame* save)
{
    if (save != nullptr && !m_questSyncBuffer.empty())
    {
        StreamBuffer received;
        received.write(m_questSyncBuffer.data(),
                       static_cast<std::uint32_t>(m_questSyncBuffer.size()));
        save->SG_UnpackQuestSync(received);
    }
    m_questSyncPending = false;
}

bool PlayerManager::AllLoadingDone()
{
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, false);
        if (&player == &m_defaultPlayer || !player.IsActive())
        {
            continue;
        }
        if (!player.m_inLevel.GetValue())
        {
            return false;
        }
        if (m_lateJoin && !player.m_isLocal && player.IsHost() && player.m_loaded.GetValue() &&
            player.m_inCutScene.GetValue())
        {
            return false;
        }
    }
    return true;
}
