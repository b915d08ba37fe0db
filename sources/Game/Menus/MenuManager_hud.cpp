// The menu manager's hand-over of the HUD movie to the HUD managers, and their frame.
#include "Core/Application/Application.h"
#include "Game/Menus/FlashAnimManager.h"
#include "Game/Menus/HUDCombatTexts.h"
#include "Game/Menus/HUDControls.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/SWFAnim/SWFAnimDropTips.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

void MenuManager::HandOverHUD(Folio* hud)
{
    InfoHUDManager& info = InfoHUDManager::GetInstance();
    HUDControls& controls = HUDControls::GetInstance();
    FlashAnimManager& anims = FlashAnimManager::GetInstance();
    info.SetHUDMovie(hud);
    controls.SetHUDMovie(hud);
    // The drops' names were shown by the movie handed over before.
    SWFAnimDropTips::GetInstance().Flush();
    if (hud == nullptr)
    {
        anims.ResetScanForAnims(GetHUDRoot());
        CharacterHooks::Install(nullptr);
        HUDMinimap::GetInstance().Flush();
        return;
    }
    CharacterHooks::Install(&HUDCombatTexts::GetInstance());
    info.initCachedChars();
    controls.initCachedChars();
    anims.ScanForAnims(hud);
    HUDMinimap::GetInstance().InitAll();
}

void MenuManager::UpdateHUDManagers()
{
    const ProfilingScope scope("MenuManager::HUDManager");
    if (Singleton<Application>::s_inst.IsCurrentlyInGameView())
    {
        InfoHUDManager::GetInstance().Update();
        HUDControls::GetInstance().Update();
        SWFAnimDropTips::GetInstance().Update();
    }
    FlashAnimManager::GetInstance().Update();
}

void MenuManager::DrawHUDManagers()
{
    InfoHUDManager::GetInstance().Draw();
    HUDControls::GetInstance().Draw();
    FlashAnimManager::GetInstance().Draw();
}
