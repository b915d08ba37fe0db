// Pause, resume and quit; the return to the main menu; level and world-map switching; and the
// game-phase queries.
#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/EventManager.h"
#include "Core/IO/AccelerometerBase.h"
#include "Core/IO/TouchScreenBase.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/PlayerManager/PlayerStatManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Data/PyData/DataReloaderManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Controllers/GamepadTweaker.h"
#include "Game/Level/Level.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/GameCenterGlue.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSLevel.h"
#include "Game/States/GSLevelMap.h"
#include "Online/COrbnetManager.h"
#include "Online/messages/GameMessages.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Utils/Savegame.h"
#include "Utils/SeedSource.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "ferrix/IDevice.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <strings.h>
#include <utility>

namespace
{

/// An online game away longer than this is ended when the application comes back.
constexpr std::uint32_t MAX_ONLINE_ABSENCE_MS = 15000;
/// The reason of a return to the main menu after a lost or ended online session.
constexpr GoToMainMenuEvent REASON_SESSION_LOST = 3;
/// Fade of the music resumed under the in-game menu, in milliseconds.
constexpr std::int32_t RESUME_MUSIC_FADE_MS = 500;

template <class T>
void DeleteAndClear(T*& manager)
{
    delete manager;
    manager = nullptr;
}

bool IsLevelDone(const Level* level)
{
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE;
}

bool IsPlatformViewOpen()
{
    const CragfallAppDelegate* delegate = CragfallAppDelegate::GetInstance();
    return delegate != nullptr &&
           (delegate->m_tavlink || delegate->m_znp || delegate->m_gamecenter);
}

/// The row of the level list named name, or whose level file is name (the menus and scripts
/// load levels by file), without regard to case; the last match wins; -1 none.
std::int32_t FindLevelRow(const char* name)
{
    std::int32_t found = -1;
    if (name == nullptr || Arrays::LevelList::m_memberNames == nullptr)
    {
        return found;
    }
    for (std::uint32_t row = 0; row < Arrays::LevelList::size; ++row)
    {
        const char* rowName = Arrays::LevelList::m_memberNames[row];
        const Structs::LevelDeclaration* level =
            Arrays::RowAt<Arrays::LevelList>(static_cast<std::int32_t>(row));
        const char* file = level != nullptr ? level->LevelFile : nullptr;
        if ((rowName != nullptr && strcasecmp(rowName, name) == 0) ||
            (file != nullptr && strcasecmp(file, name) == 0))
        {
            found = static_cast<std::int32_t>(row);
        }
    }
    return found;
}

}  // namespace

// ---- Game phase ----

Level* Application::GetCurrentLevel() const
{
    return GSLevel::s_level;
}

bool Application::IsLevelPaused(bool igmCounts) const
{
    if (GSLevel::s_level == nullptr)
    {
        return false;
    }
    const StateBase* top = m_stateMachine != nullptr ? m_stateMachine->GetCurrentState() : nullptr;
    if (top == nullptr || top != GSLevel::s_gsLevel)
    {
        return true;
    }
    return igmCounts ? false : MenuBase::s_igmOpened;
}

bool Application::IsInActionPhase() const
{
    const StateBase* top = m_stateMachine != nullptr ? m_stateMachine->GetCurrentState() : nullptr;
    return top != nullptr && top == GSLevel::s_gsLevel && IsLevelDone(GSLevel::s_level);
}

bool Application::IsInitFinish() const
{
    const StateBase* top = m_stateMachine != nullptr ? m_stateMachine->GetCurrentState() : nullptr;
    return top != nullptr && top != &GSInit::s_inst;
}

bool Application::IsCurrentlyInGameView() const
{
    return GSLevel::s_level != nullptr && GSLevel::s_level->m_inGameView;
}

// ---- Pause and resume ----

void Application::Pause()
{
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    const bool musicPlaying = sound != nullptr && sound->IsMusicPlaying();
    m_musicUnderIgm = false;
    if (sound != nullptr)
    {
        sound->PauseAllSounds();
    }
    m_igmOpenedByPause = false;
    m_pauseTime =
        m_device != nullptr ? static_cast<std::int32_t>(ferrix::os::Timer::getRealTime()) : 0;

    Level* level = GSLevel::s_level;
    if (IsLevelDone(level) && level->m_isLoaded)
    {
        level->SG_SavePlayer(0, false);
        MenuManager* menus = MenuManager::GetInstance();
        const MenuBase* fadeTo =
            menus != nullptr ? menus->GetMenuByName("menu_FadeToBlackScreen") : nullptr;
        if (level->m_inGameView && !MenuBase::s_igmOpened &&
            (fadeTo == nullptr || !fadeTo->IsVisible()))
        {
            if (menus != nullptr)
            {
                menus->PopMenu("menu_FadeFromBlackScreen");
            }
            m_igmOpenedByPause = true;
            GSFlashMenu::s_inst.m_nextMenu =
                menus != nullptr ? menus->GetMenuByName("menu_Ingame") : nullptr;
            if (m_stateMachine != nullptr)
            {
                m_stateMachine->PushState(&GSFlashMenu::s_inst, false);
            }
        }
        if (musicPlaying && MenuBase::s_igmOpened)
        {
            m_musicUnderIgm = true;
        }
    }

    if (m_settings != nullptr && m_settings->m_loaded)
    {
        m_settings->saveSettings();
    }
    if (sound != nullptr)
    {
        sound->ApplicationWillResignActive();
        sound->m_iPodQuery[0] = -3;
        sound->m_iPodQuery[1] = -3;
    }
    m_paused = true;
    if (m_stateMachine != nullptr)
    {
        m_stateMachine->Sleep();
    }
    if (!IsPlatformViewOpen())
    {
        (void)SetOrientation(m_currentOrientation, false);
    }
}

void Application::Resume()
{
    if (m_device == nullptr)
    {
        return;
    }
    const std::uint32_t now = ferrix::os::Timer::getRealTime();
    const Level* level = GSLevel::s_level;

    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        const bool menuOverLevel = (level != nullptr && level->m_inGameView) ||
                                   MenuBase::s_igmOpened || m_igmOpenedByPause;
        if (IsPlatformViewOpen() || menuOverLevel)
        {
            if (m_musicUnderIgm)
            {
                sound->ResumeMusic(RESUME_MUSIC_FADE_MS);
            }
        }
        else
        {
            sound->ResumeAllSounds();
        }
        sound->ApplicationDidBecomeActive();
    }
    m_igmOpenedByPause = false;

    if (GetOnline()->m_isOnlineGame)
    {
        if (now - static_cast<std::uint32_t>(m_pauseTime) > MAX_ONLINE_ABSENCE_MS)
        {
            m_backToMenuPending = true;
        }
        else if (OnlineSingleton<OnlineGameState>::GetInstance()->m_connectionType !=
                     OnlineGameState::CONNECTION_BLUETOOTH &&
                 !isWifiEnabled())
        {
            m_backToMenuPending = true;
        }
    }

    m_paused = false;
    if (m_stateMachine != nullptr)
    {
        m_stateMachine->WakeUp();
    }
    ResetTouch();
    m_lastRealTime = ferrix::os::Timer::getRealTime();
    ComputeDt();
}

// ---- Termination ----

void Application::Quit()
{
    if (m_settings != nullptr)
    {
        m_settings->saveSettings();
    }
    if (Level* level = GSLevel::s_level; IsLevelDone(level))
    {
        if (m_playerManager != nullptr)
        {
            m_playerManager->ReviveBeforeLeaving();
        }
        level->QuickSave(false);
        level->SG_SaveLocalPlayer(false);
    }
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->StopAllSounds(0);
    }
    // A movie still playing ends first: its overlay holds GUI elements and takes touches.
    StopMovie();
    if (m_stateMachine != nullptr)
    {
        // The settings were saved above. A menu the leaving states hide decides nothing for
        // the player: a language menu closed by quitting asks again at the next start.
        SavegameManager* settings = std::exchange(m_settings, nullptr);
        m_stateMachine->__clear();
        m_settings = settings;
    }

    DeleteAndClear(m_zoomHandler);
    DeleteAndClear(m_objectManager);
    DeleteAndClear(m_luaManager);
    DeleteAndClear(m_playerManager);
    DeleteAndClear(m_stateMachine);
    DeleteAndClear(m_eventManager);
    DeleteAndClear(m_stringManager);
    DeleteAndClear(m_dataArrays);
    DeleteAndClear(m_constants);
    DeleteAndClear(m_dataReloader);
    DeleteAndClear(m_accelerometer);
    DeleteAndClear(m_touchScreen);
    DeleteAndClear(m_physicalWorld);
    DeleteAndClear(m_console);
    DeleteAndClear(m_settings);
    for (PlayerLightTweaker*& tweaker : m_lightTweakers)
    {
        DeleteAndClear(tweaker);
    }
    DeleteAndClear(m_gamepadTweaker);
    DeleteAndClear(m_menuManager);
    // The flash-menu state outlives the menu manager: it must not keep pointing into it.
    GSFlashMenu::s_inst.m_menuManager = nullptr;
    GSFlashMenu::s_inst.m_currentMenu = nullptr;
    GSFlashMenu::s_inst.m_nextMenu = nullptr;

    ZellSoundManager::DeleteInstance();
    Savegame::FlushJobs(nullptr);
    CleanFerrix();
    if (m_device != nullptr)
    {
        // The scene manager has nothing of its own to clear yet; the driver's second pass
        // releases what the scene held.
        m_device->getVideoDriver()->removeUnused();
        m_device->closeDevice();
        m_device = nullptr;
    }
    PropertyMap::DestroyPropertyMaps();
    DeleteAndClear(OnlineSingleton<OnlineGameState>::m_instance);
    DeleteAndClear(GCSingleton<GameCenter>::m_instance);
    COnlineImpl::Destroy();
    TrophyManager::DeleteInstance();
}

// ---- Main menu and levels ----

void Application::GoToMainMenu(GoToMainMenuEvent reason)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (Level* level = GSLevel::s_level; IsLevelDone(level))
    {
        if (!level->m_inGameView && menus != nullptr)
        {
            menus->m_multiMenuManager.PopMenu(true);
        }
        level->m_isBeingLeft = true;
        if (m_playerManager != nullptr)
        {
            m_playerManager->ReviveBeforeLeaving();
        }
        level->QuickSave(false);
        level->SG_SaveLocalPlayer(false);
    }

    if (menus != nullptr)
    {
        menus->Reset();
    }
    GSFlashMenu::s_inst.m_nextMenu =
        menus != nullptr ? menus->GetMenuByName("menu_MainMenu") : nullptr;
    GSFlashMenu::s_inst.m_loadMainMenu = true;
    if (m_stateMachine != nullptr)
    {
        m_stateMachine->SwitchState(&GSFlashMenu::s_inst, false);
    }

    SendHVHiScore();

    GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
    if (gameCenter->m_featuresEnabled && gameCenter->m_authenticated)
    {
        if (TrophyManager::s_instance != nullptr)
        {
            TrophyManager::s_instance->UnlockTrophiesGameCenter();
        }
        const Character* character = LocalPlayerCharacter(m_playerManager, false);
        if (character != nullptr &&
            character->PROPS_GetInt(Character::PROP_GAME_CENTER_SCORE, false) > 0)
        {
            SubmitGameCenterScore(
                character->PROPS_GetInt(Character::PROP_GAME_CENTER_SCORE, false));
        }
    }

    if (m_playerManager != nullptr)
    {
        m_playerManager->RemoveAllPlayers();
    }

    COnline* online = GetOnline();
    if (online->m_isOnlineGame)
    {
        CSignIn* signIn = CSignIn::Get();
        if (signIn != nullptr && signIn->m_signedIn)
        {
            signIn->SignOut();
        }
        CMatching* matching = CMatching::Get();
        if (matching != nullptr && matching->IsInRoom())
        {
            static_cast<void>(matching->LeaveRoom());
        }
        CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
        CMatching::Destroy();
        online->SetIsOnlineGame(false);
        OnlineSingleton<OnlineGameState>::GetInstance()->m_gameStarted = false;
        gameCenter->m_multiplayerGame = false;
    }

    m_keyboardRequested = false;
    if (g_EAGLView != nullptr)
    {
        g_EAGLView->leaveKeyboard();
    }
    ShowStatubBar(false);
    m_goToMainMenuEvent = reason;
}

GoToMainMenuEvent Application::GetGoToMainMenuEvent(bool clear)
{
    const GoToMainMenuEvent reason = m_goToMainMenuEvent;
    if (clear)
    {
        m_goToMainMenuEvent = 0;
    }
    return reason;
}

void Application::LoadLevel(const char* name, std::int32_t entry, std::uint32_t slot, bool flagA,
                            bool flagB, std::int32_t option, bool fromNetwork, std::uint32_t seed,
                            std::uint32_t seed2)
{
    GCSingleton<GameCenter>::GetInstance()->m_inLevel = true;
    ShowStatubBar(false);

    std::int32_t handedOver = -1;
    if (Level* level = GSLevel::s_level)
    {
        if (level->m_loadStep != Level::LOAD_STEP_DONE)
        {
            return;
        }
        if (!level->m_inGameView)
        {
            if (MenuManager* menus = MenuManager::GetInstance())
            {
                menus->m_multiMenuManager.PopMenu(true);
            }
        }
        level->m_isBeingLeft = true;
        SendHVHiScore();
        handedOver = level->m_hub;
        level->m_unloadForNextLevel = true;
        level->SG_SaveLocalPlayer(true);
        level->QuickSave(true);
        level->ResetIsLoaded();
    }
    else if (m_playerManager != nullptr)
    {
        m_playerManager->m_noPreviousLevel = true;
    }

    if (!fromNetwork)
    {
        const PlayerSavegame save(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER,
                                  false);
        std::uint32_t levelSeed = save.GetLevelSeed(PlayerSavegame::m_difficultyLevel);
        if (levelSeed == 0)
        {
            levelSeed = SeedSource::Fresh();
        }
        seed = levelSeed;
        seed2 = levelSeed;

        if (GetOnline()->m_isOnlineGame)
        {
            const std::int32_t row = FindLevelRow(name);
            if (row >= 0)
            {
                auto message = NewGameMessage<CMsgStartGame>("CMsgStartGame");
                if (message != nullptr)
                {
                    message->m_levelIndex = row;
                    message->m_entry = entry;
                    message->m_flagA = flagA;
                    message->m_flagB = flagB;
                    message->m_option = option;
                    message->m_seed = seed;
                    message->m_seed2 = seed;
                    message->m_target = -1;
                    CMessaging::Get()->SendMsg(message.release());
                }
            }
            if (CMatching* matching = CMatching::Get())
            {
                matching->GetRoomAttributes().SetAttributeInt(
                    MultiplayerCallback::ATTRIBUTE_STARTED, 1);
            }
        }
    }

    // A level started over the main menu (the console, the launch options) takes the 3D scene
    // that the menu's background held.
    MenuMainMenu::ReleaseStandingBackground();
    GSLevel::LoadLevel(name, entry, slot, seed, seed2, flagA, flagB, handedOver, option);
    Singleton<PlayerStatManager>::s_inst.Reset();
    if (m_playerManager != nullptr)
    {
        m_playerManager->m_levelLoadPending = true;
        m_playerManager->Update();
    }
}

void Application::LoadWorldMap(std::int32_t map)
{
    StateBase* worldMap = GSLevelMap::Inst(map);
    if (m_stateMachine != nullptr && worldMap != nullptr)
    {
        m_stateMachine->SwitchState(worldMap, false);
    }
}

void Application::SendHVHiScore()
{
    Character* character = LocalPlayerCharacter(m_playerManager, false);
    if (character == nullptr)
    {
        return;
    }
    const std::int32_t score = character->PROPS_GetInt(Character::PROP_ONLINE_SCORE, false);
    COrbnetManager& orbnet = Singleton<COrbnetManager>::s_inst;
    if (doWeHaveInternetAccess())
    {
        orbnet.m_online = true;
        if (orbnet.UploadMyScore(score))
        {
            character->PROPS_SetInt(Character::PROP_ONLINE_SCORE, 0);
        }
    }
    else
    {
        orbnet.m_online = false;
    }
}
