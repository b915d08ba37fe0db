// The level's saves and its end: quick saves, checkpoints, the players' saves, restarting and
// leaving the level. A save whose conditions do not hold is logged, so that a lost save shows.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/GameEvent.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"
#include "Utils/SeedSource.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <list>
#include <string_view>

namespace
{

/// The fade of the sounds stopped when the level is left.
constexpr std::int32_t UNLOAD_FADE_MS = 500;

}  // namespace

void Level::QuickSave(bool unblock)
{
    ++m_quickSaves;
    PlayerManager* players = App().m_playerManager;
    Character* local = LocalPlayerCharacter(players, true);
    const char* reason = m_levelSavegame == nullptr            ? "the level has no save"
                         : m_loadStep != LOAD_STEP_DONE        ? "the level is not running"
                         : local == nullptr || local->IsDead() ? "no living local character"
                         : !players->IsLocalPlayerHosting()    ? "this device does not host"
                                                               : nullptr;
    if (reason != nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "Level: %s: no quick save (%s)",
                                  m_name.c_str(), reason);
        return;
    }
    const bool blocked = m_levelSavegame->m_blocked;
    if (unblock)
    {
        m_levelSavegame->m_blocked = false;
    }
    m_levelSavegame->Save();
    m_levelSavegame->m_blocked = blocked;
}

void Level::LoadCheckpoint()
{
    m_loadingCheckpoint = true;
    if (m_levelSavegame != nullptr)
    {
        m_levelSavegame->LoadCheckPoint(static_cast<std::uint32_t>(m_slot), m_hub, m_levelIndex);
    }
    // The hero's quests stay as they are: what he did since the checkpoint stays done, as the
    // monsters he killed stay dead.
    if (Character* local = LocalPlayerCharacter(App().m_playerManager, true))
    {
        local->SG_Update(true);
        local->SetPosition(local->m_checkpointPosition, true);
        if (QuestSavegame* quests = local->SG_GetQuests())
        {
            quests->CompileQuests(true);
        }
    }
    if (m_gameEvents != nullptr)
    {
        m_gameEvents->ReInit();
    }
    m_loadingCheckpoint = false;
}

void Level::SG_SavePlayer(Character* character, bool unblock)
{
    if (character == nullptr || !character->IsPlayer())
    {
        return;
    }
    const bool blocked = character->SG_IsBlocked();
    if (unblock)
    {
        character->SG_Block(false);
    }
    // A continued game comes back to this level by the entry point the hero came in by.
    character->SG_SetPlayerLevel(character->GetLevel());
    character->SG_SetSaveDate();
    character->SG_SetLevelEntryPoint(m_entryPoint, -1);
    character->SG_Save();
    character->SG_Block(blocked);
}

void Level::SG_SavePlayer(std::int32_t playerId, bool unblock)
{
    ++m_playerSaves;
    PlayerManager* players = App().m_playerManager;
    if (playerId < 0)
    {
        ReportAssertFailure("playerID >= 0", __FILE__, __LINE__);
        return;
    }
    if (players == nullptr || playerId >= players->GetNumPlayers())
    {
        ReportAssertFailure("playerID < pMgr->GetNumPlayerCharacters()", __FILE__, __LINE__);
        return;
    }
    SG_SavePlayer(players->GetPlayer(playerId, false).m_character, unblock);
}

void Level::SG_SaveAllPlayer(bool unblock)
{
    const PlayerManager* players = App().m_playerManager;
    for (std::int32_t id = 0; players != nullptr && id < players->GetNumPlayers(); ++id)
    {
        SG_SavePlayer(id, unblock);
    }
}

void Level::SG_SaveLocalPlayer(bool unblock)
{
    ++m_localPlayerSaves;
    SG_SavePlayer(LocalPlayerCharacter(App().m_playerManager, true), unblock);
}

void Level::SG_BlockLevel(bool block)
{
    if (m_levelSavegame != nullptr)
    {
        m_levelSavegame->m_blocked = block;
    }
}

void Level::Restart()
{
    App().LoadLevel(m_name.c_str(), m_entryPoint, static_cast<std::uint32_t>(m_slot), false, true,
                    0, false, 0, 0);
}

Character* Level::GetMPReferee()
{
    if (Character* referee = m_referee)
    {
        return referee;
    }
    static constexpr std::string_view REFEREE_PREFIX = "referee";
    ObjectManager* objects = App().m_objectManager;
    for (Character* character :
         objects != nullptr ? objects->GetCharacters() : std::list<Character*>{})
    {
        if (character->GetName().compare(0, REFEREE_PREFIX.size(), REFEREE_PREFIX) == 0)
        {
            m_referee = ObjectHandle(character);
            return character;
        }
    }
    return nullptr;
}

void Level::PlaceFaeryAndFollowers(Character* anchor)
{
    ObjectManager* objects = App().m_objectManager;
    if (anchor == nullptr)
    {
        anchor = LocalPlayerCharacter(App().m_playerManager, true);
    }
    if (objects == nullptr || anchor == nullptr)
    {
        return;
    }
    Point3D<float> ahead;
    anchor->GetLookAtVec(ahead);
    for (Character* character : objects->GetCharacters())
    {
        if (!character->IsFaerie() && !character->IsFollower())
        {
            continue;
        }
        character->SetPosition(anchor->GetTargetPosition() + ahead, true);
        character->ForceUpdatePosition();
        if (character->IsFollower())
        {
            character->DisableZoning();
        }
    }
}

void Level::Unload()
{
    m_unloadSteps.clear();
    const auto step = [this](const char* name) { m_unloadSteps.emplace_back(name); };
    Application& app = App();
    QuickSave(m_unloadForNextLevel);
    step("quick save");
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr)
    {
        menus->PushMenu("menu_Loading");
    }
    step("push menu_Loading");
    if (app.m_zoomHandler != nullptr && app.m_zoomHandler->getCamera() == m_camera.get())
    {
        app.m_zoomHandler->setCamera(nullptr);
    }
    m_camera.reset();
    m_overviewCamera.reset();
    m_hasCamera = false;
    step("delete cameras");
    for (std::int32_t id = 0;
         app.m_playerManager != nullptr && id < app.m_playerManager->GetNumPlayers(); ++id)
    {
        SG_SavePlayer(id, m_unloadForNextLevel);
    }
    step("save players");
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->StopAllSounds(UNLOAD_FADE_MS);
    }
    step("stop sounds");
    const MenuBase* loading = menus != nullptr ? menus->GetMenuByName("menu_Loading") : nullptr;
    if (loading != nullptr && loading->IsVisible())
    {
        menus->PopMenu("menu_Loading");
    }
    step("pop menu_Loading");
    m_loadStep = 0;
    step("load step 0");
    if (app.m_playerManager != nullptr)
    {
        app.m_playerManager->Update();
    }
    step("players not loading");
    Random::s_seed = SeedSource::Fresh();
    Random::s_syncedSeed = 0;
    step("random seeds");
}
