// The HUD's natives: going to and back from the game view, refreshing its controls, the minimap
// and the loading screen's progress.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Level/Level.h"
#include "Game/Menus/HUDControls.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "quire/as_value.h"
#include "quire/fn_call.h"

namespace
{

/// The online game state's connection through the online lobby, while a room is joined.
constexpr std::int32_t ONLINE_LOBBY_CONNECTION = 3;
constexpr double FULL_PERCENT = 100;

/// Shows or leaves the game view over the running level and lets go of every pressed button;
/// false without a level.
bool SetInGameView(bool shown)
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level == nullptr)
    {
        return false;
    }
    level->m_inGameView = shown;
    level->m_backOnHud = shown;
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        zoom->ResetFingerMap();
    }
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->m_multiMenuManager.ResetUpdateCursor();
    }
    return true;
}

}  // namespace

void NativeAwayFromHud(const quire::fn_call&)
{
    (void)SetInGameView(false);
}

/// Back on the game view: the HUD movie shows its layout and the controls start afresh.
void NativeBackToHud(const quire::fn_call&)
{
    if (!SetInGameView(true))
    {
        return;
    }
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr && !ScriptManager::s_inst.IsCutSceneMode())
    {
        menus->InvokeHUDCallback("DisplayRightHud", nullptr, 0);
        const quire::as_value icon(static_cast<double>(menus->m_actionIconType));
        menus->InvokeHUDCallback("FillActionIcon", &icon, 1);
    }
    HUDControls::GetInstance().Touch();
    // Back from the character menu: the armour the hero now wears may complete a set.
    if (const Character* hero =
            LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, false))
    {
        hero->TrophyCheckArmorSet(hero->SG_GetPlayerClass());
    }
}

void NativeRefreshHudManager(const quire::fn_call&)
{
    InfoHUDManager::GetInstance().MarkForRefresh();
    HUDControls::GetInstance().Touch();
}

/// The result: the running level's loading progress in percent; without a level, 0 while an
/// online lobby connection waits for its game, else 100.
void NativeGetLoadingProgress(const quire::fn_call& call)
{
    if (call.result == nullptr)
    {
        return;
    }
    if (const Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        call.result->set_double(level->m_loadingProgress);
        return;
    }
    const OnlineGameState* online = OnlineSingleton<OnlineGameState>::m_instance;
    const bool lobby = online != nullptr && online->m_connectionType == ONLINE_LOBBY_CONNECTION;
    call.result->set_double(lobby ? 0 : FULL_PERCENT);
}

void NativeShowMinimap(const quire::fn_call&)
{
    HUDMinimap::GetInstance().Show();
}

void NativeHideMinimap(const quire::fn_call&)
{
    HUDMinimap::GetInstance().Hide();
}
