// Deaths, revives and the readiness to play. Offline a death fades to black and the revive
// reloads the checkpoint (without a fade menu, after a countdown like an online death's). Online a
// lone dead player counts down and revives beside the host; when every player is dead at once, all
// devices fade to black, the host reloads the checkpoint, the clients rebuild their level objects,
// and everybody revives together after a pause once the level is ready again (m_globalDeathState 0
// to 5).
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Level/Level.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Spawns/SpawnPoint.h"
#include "Game/Quests/GameEvent.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"

namespace
{

constexpr const char* FADE_TO_BLACK = "menu_FadeToBlackScreen";
constexpr const char* FADE_FROM_BLACK = "menu_FadeFromBlackScreen";
constexpr std::int32_t MUSIC_STOP_FADE_SEC = 2;
constexpr std::int32_t MUSIC_START_FADE_MS = 1000;
constexpr std::int32_t SFX_CHANNEL = 1;

bool IsOnline()
{
    return GetOnline()->m_isOnlineGame;
}

int FrameMs()
{
    return static_cast<int>(App().GetDt());
}

/// The fade-to-black menu of the menus movie; null when the movie has none.
const MenuBase* FadeToBlackMenu()
{
    const MenuManager* menus = MenuManager::GetInstance();
    return menus != nullptr ? menus->GetMenuByName(FADE_TO_BLACK) : nullptr;
}

void PushMenu(const char* name)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->PushMenu(name);
    }
}

void PopMenu(const char* name)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->PopMenu(name);
    }
}

/// Sets the sound effects' volume: 0, or back to the saved option.
void SetEffectsVolume(bool restore)
{
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->SetSoundVolume(
            SFX_CHANNEL, restore ? static_cast<float>(App().GetSavedOption("VolumeFX")) : 0.0f);
    }
}

/// The fade to black of a death: the fade menu comes up and the effects go quiet. False, and
/// nothing changes, when no movie holds the menu: nothing would end the fade.
bool FadeToBlack()
{
    const MenuBase* fade = FadeToBlackMenu();
    if (fade == nullptr || !fade->IsValidMenu())
    {
        return false;
    }
    if (!fade->IsVisible())
    {
        PushMenu(FADE_TO_BLACK);
        SetEffectsVolume(false);
    }
    return true;
}

bool LevelInAction(const Level* level)
{
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE;
}

void SendGlobalDeath()
{
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    auto message = NewGameMessage<CMsgGlobalDeath>("CMsgGlobalDeath");
    if (messaging == nullptr || message == nullptr)
    {
        return;
    }
    messaging->SendMsg(message.release());
}

/// The character lies in its death state with its death clip played to its end (a character
/// without a model plays none).
bool DeathClipPlayed(const Character* character)
{
    return character != nullptr && character->SM_IsDead() && character->ANIM_IsFinished();
}

bool IsOrigin(const Point3D<float>& point)
{
    return point.x == 0.0f && point.y == 0.0f && point.z == 0.0f;
}

}  // namespace

// ---- Deaths ----

void PlayerManager::_HandleLocalDeaths()
{
    // Offline the fade menu revives the players once the screen is black (its revive native).
    // Without that menu the hero counts down and revives as online, on a countdown of its own.
    // Either begins once the fallen hero has played his death clip.
    if (!IsOnline())
    {
        if (!DeathClipPlayed(GetLocalPlayer(0, false).m_character))
        {
            return;
        }
        if (!FadeToBlack() && _CountDownToRevive(m_offlineReviveLeftMs >= 0, m_offlineReviveLeftMs))
        {
            ReviveLocalPlayers(false);
        }
        return;
    }
    if (m_globalDeathState != GLOBAL_DEATH_NONE)
    {
        return;
    }
    PlayerInfo& local = GetLocalPlayer(0, false);
    std::int32_t left = local.m_deathTimer.GetValue();
    const bool revive = _CountDownToRevive(m_localDeath, left);
    m_localDeath = true;
    static_cast<void>(local.m_deathTimer.SetValue(left));
    if (revive)
    {
        m_localDeath = false;
        ReviveLocalPlayers(false);
    }
}

bool PlayerManager::_CountDownToRevive(bool started, std::int32_t& leftMs) const
{
    if (!started)
    {
        leftMs = LOCAL_REVIVE_DELAY_MS;
        InfoHUDManager::GetInstance().ShowLocalDeathTimer();
        return false;
    }
    leftMs -= FrameMs();
    if (leftMs >= 0)
    {
        return false;
    }
    leftMs = -1;
    InfoHUDManager::GetInstance().HideLocalDeathTimer();
    return true;
}

void PlayerManager::ResetCharacterDeathTimer()
{
    static_cast<void>(GetLocalPlayer(0, false).m_deathTimer.SetValue(LOCAL_REVIVE_DELAY_MS));
}

bool PlayerManager::AllPlayersDead()
{
    const std::vector<int> ids = FriendlyIds();
    if (ids.empty())
    {
        return false;
    }
    for (const int id : ids)
    {
        const PlayerInfo& player = GetPlayerByInternalID(id, false);
        const Character* character = player.m_character;
        if (character == nullptr || (!character->IsDead() && player.m_deathTimer.GetValue() < 0))
        {
            return false;
        }
    }
    return true;
}

void PlayerManager::_CheckGlobalDeaths()
{
    if (!IsOnline() || !LevelInAction(App().GetCurrentLevel()))
    {
        return;
    }
    if (AllPlayersDead())
    {
        if (m_globalDeathState == GLOBAL_DEATH_NONE)
        {
            SendGlobalDeath();
        }
        _HandleGlobalDeaths();
    }
    else if (m_globalDeathState != GLOBAL_DEATH_NONE)
    {
        _HandleGlobalDeaths();
    }
}

void PlayerManager::OnScreenBlack()
{
    if (IsOnline() && m_globalDeathState == GLOBAL_DEATH_FADING)
    {
        m_globalDeathState = GLOBAL_DEATH_BLACK;
    }
}

void PlayerManager::_HandleGlobalDeaths()
{
    Application& app = App();
    PlayerInfo& local = GetLocalPlayer(0, false);
    Character* character = local.m_character;
    const bool hosting = IsLocalPlayerHosting();
    switch (m_globalDeathState)
    {
        case GLOBAL_DEATH_NONE:
            m_globalDeathState = GLOBAL_DEATH_FADING;
            (void)FadeToBlack();
            m_localDeath = false;
            InfoHUDManager::GetInstance().HideLocalDeathTimer();
            break;
        case GLOBAL_DEATH_FADING:
            break;
        case GLOBAL_DEATH_BLACK:
        {
            if (local.m_deathTimer.GetValue() >= 0)
            {
                static_cast<void>(local.m_deathTimer.SetValue(-1));
                Level* level = app.GetCurrentLevel();
                if (!hosting && level != nullptr)
                {
                    // The client rebuilds its level objects from the host's reloaded state.
                    const SpawnPoint* spawn = level->GetSpawnPoint();
                    if (character != nullptr && spawn != nullptr)
                    {
                        character->SetPosition(spawn->GetPosition(), true);
                        character->SG_RedoQuestSync();
                    }
                    if (level->m_gameEvents != nullptr)
                    {
                        level->m_gameEvents->ReInit();
                    }
                    if (app.m_objectManager != nullptr)
                    {
                        // Ready again once the host's reloaded objects have all arrived.
                        app.m_objectManager->SetFullUpdateReceived(false);
                        app.m_objectManager->ObjectReInit();
                    }
                }
            }
            for (const int id : FriendlyIds())
            {
                const PlayerInfo& player = GetPlayerByInternalID(id, false);
                if (player.m_character != nullptr && player.m_deathTimer.GetValue() >= 0)
                {
                    return;
                }
            }
            m_globalDeathState = GLOBAL_DEATH_WAIT_LEVEL;
            Level* level = app.GetCurrentLevel();
            if (hosting && level != nullptr)
            {
                if (character != nullptr)
                {
                    character->SG_RedoQuestSync();
                }
                level->LoadCheckpoint();
                if (character != nullptr && !IsOrigin(character->m_revivePosition))
                {
                    character->SetPosition(character->m_revivePosition, true);
                }
                if (app.m_objectManager != nullptr)
                {
                    app.m_objectManager->ForceFullUpdate();
                }
            }
            break;
        }
        case GLOBAL_DEATH_WAIT_LEVEL:
        {
            const PlayerSavegame* save =
                character != nullptr ? character->m_playerSavegame : nullptr;
            const bool objectsReady =
                app.m_objectManager != nullptr && app.m_objectManager->IsFullUpdateReceived();
            if (hosting || (objectsReady &&
                            (character == nullptr || (save != nullptr && save->m_questSyncDone))))
            {
                m_globalDeathState = GLOBAL_DEATH_READY;
            }
            break;
        }
        case GLOBAL_DEATH_READY:
            m_globalDeathState = GLOBAL_DEATH_PAUSE;
            m_messageDisplayTimer = COMMON_REVIVE_WAIT_MS;
            break;
        case GLOBAL_DEATH_PAUSE:
            m_messageDisplayTimer -= FrameMs();
            if (m_messageDisplayTimer < 0)
            {
                PopMenu(FADE_TO_BLACK);
                PushMenu(FADE_FROM_BLACK);
                ReviveLocalPlayers(true);
            }
            break;
        default:
            m_globalDeathState = GLOBAL_DEATH_NONE;
            break;
    }
}

// ---- Revives ----

void PlayerManager::ReviveLocalPlayers(bool commonDeath)
{
    Application& app = App();
    m_globalDeathState = GLOBAL_DEATH_NONE;
    m_localDeath = false;
    m_offlineReviveLeftMs = -1;
    const bool online = IsOnline();
    Level* level = app.GetCurrentLevel();
    if (!online && level != nullptr)
    {
        level->LoadCheckpoint();
    }
    SetEffectsVolume(true);
    const bool hosting = IsLocalPlayerHosting();
    PlayerInfo& host = GetHostingPlayer();
    const Character* hostCharacter = host.IsActive() ? host.m_character : nullptr;
    for (int n = 0; n < GetNumLocalPlayers(true); ++n)
    {
        Character* character = GetLocalPlayer(n, true).m_character;
        character->PROPS_RemoveAllBuffs();
        if (!online || (hosting && commonDeath))
        {
            if (!IsOrigin(character->m_revivePosition))
            {
                character->SetPosition(character->m_revivePosition, true);
            }
        }
        else if (hostCharacter != nullptr && hostCharacter != character &&
                 !IsOrigin(hostCharacter->GetPosition()))
        {
            character->SetPosition(hostCharacter->GetPosition(), true);
        }
        character->m_objectOfInterest = ObjectHandle();
        character->Revive(nullptr, true);
        character->SM_SetIdleState(false);
        character->RaisePotionsTo(MIN_REVIVE_POTIONS);
    }
    // The risen hero stands where the checkpoint put him, often far from where he fell: the level
    // camera jumps to him instead of sliding across the level once the screen lifts.
    if (level != nullptr && level->m_camera != nullptr && level->m_camera->GetTarget() != nullptr)
    {
        level->m_camera->SetTarget(level->m_camera->GetTarget(), 0);
        level->m_camera->EnableDamping(level->m_camera->m_damping);
    }
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->StopAllMusic(MUSIC_STOP_FADE_SEC);
        if (level != nullptr)
        {
            sound->PlayMusic(level->m_musicId, true, false, MUSIC_START_FADE_MS);
        }
    }
}

void PlayerManager::ReviveBeforeLeaving()
{
    const Character* hero = GetLocalPlayer(0, false).m_character;
    if (!IsOnline() && hero != nullptr && hero->IsDead())
    {
        ReviveLocalPlayers(false);
    }
}

// ---- Readiness ----

bool PlayerManager::AllReadyToRoll()
{
    if (!IsNetworkRoster())
    {
        return true;
    }
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, false);
        if (&player != &m_defaultPlayer && player.IsActive() &&
            (!player.m_inLevel.GetValue() || !player.m_readyToRoll.GetValue()))
        {
            return false;
        }
    }
    return true;
}

bool PlayerManager::AllClientsReadyToRoll()
{
    if (!IsNetworkRoster())
    {
        return true;
    }
    for (const int id : FriendlyIds())
    {
        PlayerInfo& player = GetPlayerByInternalID(id, false);
        if (&player == &m_defaultPlayer || !player.IsActive())
        {
            continue;
        }
        const bool ready = player.IsHost() || player.m_readyToRoll.GetValue();
        if (!player.m_inLevel.GetValue() || !ready)
        {
            return false;
        }
    }
    return true;
}
