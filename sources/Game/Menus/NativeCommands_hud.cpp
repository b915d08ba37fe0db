// The HUD's natives: going to and back from the game view, refreshing its controls, the minimap
// and the loading screen's progress.
#include "Game/Menus/NativeCommandFunctions.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Menus/HUDControls.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "quire/as_value.h"
#include "quire/fn_call.h"

namespace
{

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
    }
    HUDControls::GetInstance().Touch();
}

void NativeRefreshHudManager(const quire::fn_call&)
{
    InfoHUDManager::GetInstance().MarkForRefresh();
    HUDControls::GetInstance().Touch();
}

/// The result: the running level's loading progress in percent; nothing without a level.
void NativeGetLoadingProgress(const quire::fn_call& call)
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (call.result != nullptr && level != nullptr)
    {
        call.result->set_double(level->m_loadingProgress);
    }
}

void NativeShowMinimap(const quire::fn_call&)
{
    HUDMinimap::GetInstance().Show();
}

void NativeHideMinimap(const quire::fn_call&)
{
    HUDMinimap::GetInstance().Hide();
}
