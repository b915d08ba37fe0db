// The level's loading steps and running frame, as far as they drive the world's objects, and
// what its end takes down with it.
//
// A level loads in 39 steps, one per frame, so that the loading screen keeps moving: only the
// steps that read a whole file (7, 8 and 9) and the objects' initialisation (10) do much work.
// Step 36 waits until the loading screen says it has ended. The steps that have no case below
// only advance.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"
#include "Core/Verizude/SceneManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/Collada/BatchNodeCompiler.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemManager.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Inv.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/Objects/Spawns/SpawnGroupManager.h"
#include "Game/Objects/Spawns/SpawnPoint.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/Quests/GameEvent.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/Scripts/LuaScript.h"
#include "Game/Scripts/ScriptManager.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/AllocationHooks.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

/// The loading steps that do work here.
constexpr int STEP_START = 0;
constexpr int STEP_UNLOAD_MENUS = 2;
constexpr int STEP_EFFECT_LIBRARIES = 4;
constexpr int STEP_PHYSICS = 5;
constexpr int STEP_PLAYERS_LOADING = 6;
constexpr int STEP_LEVEL_FILE = 7;
constexpr int STEP_CONFIGURATION = 8;
constexpr int STEP_LIGHT_SET = 9;
constexpr int STEP_INIT_POST = 10;
constexpr int STEP_NAVIGATION = 11;
constexpr int STEP_INIT_COMMANDS = 13;
constexpr int STEP_PLAYERS = 14;
constexpr int STEP_SOUND_ROUTING = 15;
constexpr int STEP_INIT_FINAL = 17;
constexpr int STEP_CAMERA = 20;
constexpr int STEP_SCENE_UPDATE = 21;
constexpr int STEP_BATCH_LIST = 22;
constexpr int STEP_BATCH_MAP = 23;
constexpr int STEP_BATCHING = 24;
constexpr int STEP_CLEAN_ENGINE = 25;
constexpr int STEP_PRECACHE = 29;
constexpr int STEP_EFFECT_PRECACHE = 30;
constexpr int STEP_WARM_UP = 32;
constexpr int STEP_LEVEL_SAVE = 33;
constexpr int STEP_CHECKPOINT = 34;
constexpr int STEP_LAST = 37;
/// The physics world's bounds in physics units.
constexpr float WORLD_MIN = -2000.0f;
constexpr float WORLD_MAX = 2000.0f;
/// The fade of the sounds stopped when loading starts.
constexpr std::int32_t STOP_SOUNDS_FADE_MS = 500;
/// The level camera's view while loading: the handset's 480 x 320 screen.
constexpr float CAMERA_FOV_RAD = 0.42963001f;
constexpr float CAMERA_ASPECT = 1.5f;
constexpr std::int32_t PERCENT = 100;

/// Calls load until it reports the file finished.
void LoadWhole(Level& level, const std::string& name, const char* root)
{
    while (level.LoadFile(name.c_str(), root) == Level::LOAD_FILE_PENDING)
    {
    }
}

/// The device's scene when it is the game's; null otherwise.
SceneManager* GameScene()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr;
}

/// The scene file file becomes the scene's sky box; with no file the sky of an earlier level is
/// hidden (the next sky replaces it).
void ShowSkyBox(const std::string& file)
{
    SceneManager* scene = GameScene();
    if (scene == nullptr)
    {
        return;
    }
    if (!file.empty())
    {
        scene->AddSkyBoxSceneNode(file.c_str(), nullptr);
    }
    else if (SkyBoxMeshSceneNode* sky = scene->GetSkyBox())
    {
        sky->setVisible(false);
    }
}

/// The navigation world's body filter: the path agents' owners are game objects, and one pushes
/// another aside only when their bodies may collide (or either has none).
bool BodiesMayCollide(const void* owner, const void* other)
{
    PhysicalObject* own = static_cast<const GameObject*>(owner)->GetPhysicalObject();
    PhysicalObject* theirs = static_cast<const GameObject*>(other)->GetPhysicalObject();
    return own == nullptr || theirs == nullptr || own->canCollide(theirs);
}

}  // namespace

Level::~Level()
{
    Application& app = App();
    CharAI::ClearAllAggro();
    // The players' records forget the level's characters before the objects go.
    if (app.m_playerManager != nullptr && app.m_objectManager != nullptr)
    {
        PlayerManager& players = *app.m_playerManager;
        players.m_charactersEnabled = false;
        const auto& characters = app.m_objectManager->GetCharacters();
        for (std::int32_t id = 0; id < players.GetNumPlayers(); ++id)
        {
            PlayerInfo& player = players.GetPlayer(id, false);
            if (std::find(characters.begin(), characters.end(), player.m_character) !=
                characters.end())
            {
                player.m_character = nullptr;
            }
        }
        players.m_numCreatedCharacters = 0;
    }
    ScriptManager::s_inst.Flush();
    InfoHUDManager::GetInstance().Flush();
    HUDMinimap::GetInstance().Flush();
    MenuCharMenu_Map::GetInstance()->Flush();
    MenuCharMenu_InvMain::Flush();
    MenuMerchant::GetInstance()->Flush();
    // The batch keeps pointers to the objects: it goes before them.
    m_batchCompiler.reset();
    Singleton<ProjectileManager>::s_inst.Flush();
    Singleton<ItemManager>::s_inst.Flush();
    Singleton<VisualFXManager>::s_inst.FlushLibraries();
    if (app.m_objectManager != nullptr)
    {
        app.m_objectManager->NetworkUnInitLevel();
        app.m_objectManager->Flush();
    }
    // The characters left their groups as they went. The on-demand AI records and the summon
    // cache name this level's characters: the next level starts without them.
    CharAI::ClearGroupInfo();
    Character::ClearCharOIDCache();
    Character::ClearConcurrentAI();
    if (app.m_zoomHandler != nullptr)
    {
        app.m_zoomHandler->setCamera(nullptr);
    }
    m_camera.reset();
    m_overviewCamera.reset();
    if (app.m_device != nullptr)
    {
        app.m_device->getSceneManager()->setActiveCamera(nullptr);
    }
    if (app.m_physicalWorld != nullptr)
    {
        app.m_physicalWorld->clear();
    }
    Singleton<PFWorld>::s_inst.Flush();
    Flush();
    m_levelSavegame.reset();
    // The scripts of the next level read their files anew.
    if (app.m_luaManager != nullptr)
    {
        app.m_luaManager->FlushBufferedFiles();
    }
}

void Level::Update(bool forceRunning)
{
    const ProfilingScope scope("Level::Update");
    if (m_loadStep == LOAD_STEP_DONE || forceRunning)
    {
        UpdateRunning();
        return;
    }
    (void)_LoadProcess();
    ReportProgress();
}

void Level::ReportProgress()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (m_loadStep == LOAD_STEP_DONE)
    {
        m_loadingProgress = PERCENT;
        if (menus != nullptr)
        {
            menus->PushMenu("menu_FadeFromBlackScreen");
        }
    }
    else
    {
        m_loadingProgress = m_loadStep == LOAD_STEP_END_OF_LOADING_SCREEN
                                ? PERCENT
                                : std::min(PERCENT, m_loadStep * PERCENT / LOAD_STEP_DONE);
    }
    if (MenuBase* loading = menus != nullptr ? menus->GetMenuByName("menu_Loading") : nullptr)
    {
        loading->InvokeASCallback("onProgress");
    }
}

void Level::EndLoadingScreen()
{
    if (m_loadStep == LOAD_STEP_END_OF_LOADING_SCREEN)
    {
        ++m_loadStep;
    }
}

bool Level::_LoadProcess()
{
    if (m_loadStep >= LOAD_STEP_DONE)
    {
        m_loadStep = LOAD_STEP_DONE;
        App().m_commandLineLevelLoading = false;
        return true;
    }
    if (m_refusedUnplayable)
    {
        return false;
    }
    Application& app = App();
    ObjectManager* manager = app.m_objectManager;
    switch (m_loadStep)
    {
        case STEP_START:
            app.CleanFerrix();
            ShowMemoryStats("Before Level Loading");
            if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
            {
                sound->StopAllSounds(STOP_SOUNDS_FADE_MS);
            }
            app.m_musicAllowed = true;
            m_isLoaded = false;
            m_started = false;
            break;
        case STEP_UNLOAD_MENUS:
            // The screens that led here (main menu, a multiplayer lobby) leave the main menus'
            // stack whichever way the level was started, as a single-player start empties it.
            // The movie itself stays loaded: the main menu comes back on it.
            if (MenuManager* menus = MenuManager::GetInstance(); menus && menus->GetRoot())
            {
                menus->GetRoot()->PopAll();
            }
            break;
        case STEP_EFFECT_LIBRARIES:
            Singleton<VisualFXManager>::s_inst.BuildLibraries();
            break;
        case STEP_PHYSICS:
            if (app.m_physicalWorld != nullptr)
            {
                app.m_physicalWorld->load(WORLD_MIN, WORLD_MIN, WORLD_MAX, WORLD_MAX);
            }
            break;
        case STEP_PLAYERS_LOADING:
            if (app.m_playerManager != nullptr)
            {
                app.m_playerManager->Update();
            }
            break;
        case STEP_LEVEL_FILE:
        {
            // A level file that is not found or is refused has said so: it is not played.
            const int failures = m_fileFailures;
            _LoadLevelFile();
            if (m_fileFailures != failures)
            {
                return RefuseToPlay();
            }
            break;
        }
        case STEP_CONFIGURATION:
            _LoadConfiguration();
            _LoadScripts();
            break;
        case STEP_LIGHT_SET:
            _LoadLightSet();
            break;
        case STEP_INIT_POST:
            if (manager != nullptr)
            {
                manager->NetworkInitLevel();
            }
            while (manager != nullptr && !manager->InitPost())
            {
            }
            break;
        case STEP_NAVIGATION:
            Singleton<PFWorld>::s_inst.SetBodyFilter(&BodiesMayCollide);
            Singleton<PFWorld>::s_inst.PostLoad();
            // A level nobody can stand or walk in is not played: the player is taken back to
            // the main menu, the cause logged.
            if (!IsPlayable())
            {
                return RefuseToPlay();
            }
            break;
        case STEP_INIT_COMMANDS:
            ScriptManager::s_inst.InitCommands();
            break;
        case STEP_PLAYERS:
            _LoadPlayer();
            break;
        case STEP_SOUND_ROUTING:
            if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
            {
                (void)sound->SetLevelRouting(m_levelIndex);
            }
            break;
        case STEP_INIT_FINAL:
            _LoadFinalInit();
            _LoadGameEvents();
            _CompileQuests();
            break;
        case STEP_CAMERA:
            _LoadCamera();
            break;
        case STEP_SCENE_UPDATE:
            if (app.m_device != nullptr)
            {
                app.m_device->getSceneManager()->update(0.0f, false);
            }
            m_batchCompiler = std::make_unique<batch::BatchNodeCompiler>();
            break;
        case STEP_BATCH_LIST:
            _LoadBatchList();
            break;
        case STEP_BATCH_MAP:
            _MapBatchNodes();
            break;
        case STEP_BATCHING:
            _LoadBatching();
            break;
        case STEP_CLEAN_ENGINE:
            app.CleanFerrix();
            break;
        case STEP_PRECACHE:
            Singleton<ProjectileManager>::s_inst.PreCache();
            Singleton<ItemManager>::s_inst.PreCache();
            break;
        case STEP_EFFECT_PRECACHE:
            Singleton<VisualFXManager>::s_inst.PreCacheLibraries();
            break;
        case STEP_WARM_UP:
            _LoadWarmUp();
            break;
        case STEP_LEVEL_SAVE:
            if (m_loadLevelSave && m_levelSavegame != nullptr)
            {
                m_levelSavegame->Load();
            }
            // The hero has been placed: a continued game takes it back to this level's entry
            // point, not to the spawn point of a new game.
            if (Character* local = LocalPlayerCharacter(app.m_playerManager, true))
            {
                local->SG_SetUseSpawnPoint(false);
            }
            m_hubChanged = false;
            break;
        case STEP_CHECKPOINT:
            _LoadCheckpoint();
            break;
        case LOAD_STEP_END_OF_LOADING_SCREEN:
            // The HUD movie's loading screen ends the loading through EndLoadingScreen and turns
            // to the game view. A HUD movie that is missing or damaged cannot: the level goes
            // on without its HUD, in the game view.
            if (const MenuManager* menus = MenuManager::GetInstance(); menus && menus->IsHUDCut())
            {
                // Its loading screen would never end the loading: the level is not played.
                ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                          "Level: %s is refused: the HUD movie is cut short",
                                          m_name.c_str());
                return RefuseToPlay();
            }
            if (const MenuManager* menus = MenuManager::GetInstance();
                menus == nullptr || menus->HasHUD())
            {
                return false;
            }
            ferrix::os::Printer::log("Level: no HUD movie, the level runs without its HUD",
                                     ferrix::ELL_WARNING);
            m_inGameView = true;
            m_backOnHud = true;
            break;
        case STEP_LAST:
            if (MenuManager* menus = MenuManager::GetInstance())
            {
                const MenuBase* loading = menus->GetMenuByName("menu_Loading");
                if (loading != nullptr && loading->IsVisible())
                {
                    menus->PopMenu("menu_Loading");
                }
                // The character menu, the shop and the world map open over the running level:
                // their movie is there from now on (kept from a level before).
                if (menus->GetCharacterMenuRoot() == nullptr)
                {
                    menus->LoadMenu(MenuManager::MOVIE_CHARACTER_MENU);
                }
            }
            ShowMemoryStats("After Level Loading");
            BlockLocalControllers(false);
            PlaceFaeryAndFollowers(nullptr);
            m_isLoaded = true;
            break;
        default:
            break;
    }
    ++m_loadStep;
    if (m_loadStep < LOAD_STEP_DONE)
    {
        return false;
    }
    // A level save refused while loading is told on the running level's HUD.
    if (m_levelSavegame != nullptr)
    {
        m_levelSavegame->TellRefusal();
    }
    return true;
}

void Level::_LoadLevelFile()
{
    Random::s_seed = m_seed;
    Random::s_syncedSeed = m_syncedSeed;
    if (m_isRandom)
    {
        auto generated = std::make_unique<StreamBuffer>();
        if (GenerateRandomLevel(*generated, Random::s_seed))
        {
            m_loadData = std::move(generated);
        }
        else
        {
            m_name = BackupLevelName(m_name);
        }
    }
    if (!m_name.empty())
    {
        LoadWhole(*this, m_name, "Level");
    }
}

void Level::_LoadConfiguration()
{
    Application& app = App();
    if (m_levelConfig == nullptr && !app.m_debugLevelFile.empty())
    {
        LoadWhole(*this, app.m_debugLevelFolder + "LevelConfig.xml", "Level");
    }
    ObjectManager* manager = app.m_objectManager;
    if (m_levelConfig == nullptr && manager != nullptr)
    {
        const ObjectHandle created =
            manager->Spawn("LevelConfig", "RuntimeDefaultLevelConfig", false, true);
        ObjectBase* object = created.GetObject();
        SetLevelConfig(object != nullptr && object->GetType() == ObjectBase::GO_LEVEL_CONFIG
                           ? static_cast<LevelConfig*>(object)
                           : nullptr);
    }
    if (m_levelConfig != nullptr && !m_levelConfig->m_dfogColors.empty() && manager != nullptr)
    {
        manager->InitModulesFogColor(m_levelConfig->m_dfogColors,
                                     static_cast<int>(m_levelConfig->m_dfogChangeMinDist));
    }
}

void Level::_LoadLightSet()
{
    if (m_levelConfig == nullptr)
    {
        return;
    }
    const bool fixed = Device::IsFixedPipeline();
    const std::string& name = fixed ? m_levelConfig->m_fixedLightSet : m_levelConfig->m_lightSet;
    if (!name.empty())
    {
        LoadWhole(*this, name, "Module");
    }
}

SpawnPoint* Level::GetSpawnPoint() const
{
    const ObjectManager* manager = App().m_objectManager;
    if (manager == nullptr)
    {
        return nullptr;
    }
    for (const auto& [id, entry] : manager->GetObjects())
    {
        ObjectBase* object = entry.object;
        if (object != nullptr && object->GetType() == ObjectBase::GO_SPAWN_POINT &&
            object->IsEnabled() &&
            static_cast<SpawnPoint*>(object)->GetEntryPointId() == m_entryPoint)
        {
            return static_cast<SpawnPoint*>(object);
        }
    }
    return nullptr;
}

bool Level::RefuseToPlay()
{
    m_refusedUnplayable = true;
    Application& app = App();
    if (app.m_commandLineLevelLoading)
    {
        // Refused as a missing file is: the program entry ends the run as a bad command line,
        // the cause logged above.
        app.m_commandLineLevelLoading = false;
        app.m_commandLineError = "--level needs a level the game can play, not \"" +
                                 app.m_debugLevelFile + "\" (the line above says why)";
    }
    app.GoToMainMenu(0);
    return false;
}

bool Level::IsPlayable() const
{
    const ObjectManager* manager = App().m_objectManager;
    const PlayerManager* players = App().m_playerManager;
    bool start = players != nullptr && players->HasStartPosition();
    if (manager != nullptr)
    {
        for (const auto& [id, entry] : manager->GetObjects())
        {
            start = start || (entry.object != nullptr &&
                              entry.object->GetType() == ObjectBase::GO_SPAWN_POINT);
        }
    }
    if (!start)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is refused: it has no player start (no spawn point)",
                                  m_name.c_str());
        return false;
    }
    // The navigation world is built from the level's scene: without an engine device there is
    // no scene to build it from, and nothing to ask of it.
    std::size_t rooms = 0, floors = 0, triangles = 0;
    Singleton<PFWorld>::s_inst.DBG_WorldInfo(rooms, floors, triangles);
    if (App().m_device != nullptr && floors == 0)
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_ERROR, "Level: %s is refused: it has no navigation floors", m_name.c_str());
        return false;
    }
    return true;
}

void Level::_LoadPlayer()
{
    Application& app = App();
    PlayerManager* players = app.m_playerManager;
    if (players == nullptr)
    {
        return;
    }
    // A local player without a character gets a new hero of the class its save holds.
    players->m_charactersEnabled = true;
    const std::int32_t locals = players->GetNumLocalPlayers(false);
    for (std::int32_t index = 0; index < locals; ++index)
    {
        players->_AddCharacter(players->GetLocalPlayer(index, false).m_internalID);
    }
    // The entry point the heroes came in by is where a continued game takes them back to. A
    // client that already holds the host's start position starts beside the host; the
    // session's heroes stand side by side around the spawn point.
    SpawnPoint* spawn = GetSpawnPoint();
    const int hostNumber = players->GetHostingPlayer().m_playerNumber;
    for (std::int32_t index = 0; index < locals; ++index)
    {
        const PlayerInfo& player = players->GetLocalPlayer(index, false);
        Character* character = player.m_character;
        if (character == nullptr)
        {
            continue;
        }
        if (players->HasStartPosition())
        {
            character->SetPosition(PlayerManager::StartBeside(players->m_initialSetupPosition,
                                                              player.m_playerNumber, hostNumber),
                                   true);
        }
        else if (spawn != nullptr)
        {
            spawn->PlaceObject(character);
            character->SetPosition(
                PlayerManager::StartBeside(character->GetPosition(), player.m_playerNumber, -1),
                true);
            static_cast<void>(character->SetInitialPosition(character->GetPosition()));
        }
        character->SG_SetLevelEntryPoint(m_entryPoint, -1);
        // Placed (and its first-entry script started or not): from now on its save holds the
        // level as visited, which a death's checkpoint reload does not take back.
        if (m_levelIndex >= 0)
        {
            character->SG_SetLevelState(m_levelIndex, PlayerSavegame::LEVEL_VISITED, -1);
        }
        FindPlacesOfLevel(*character);
    }
    _RefreshLightAttachments();
}

void Level::FindPlacesOfLevel(Character& character) const
{
    FindPlacesOfLevelRow(character, m_levelIndex);
}

void Level::FindPlacesOfLevelRow(Character& character, std::int32_t levelRow)
{
    const char* levelName =
        levelRow >= 0 && static_cast<std::uint32_t>(levelRow) < Arrays::LevelList::size &&
                Arrays::LevelList::m_memberNames != nullptr
            ? Arrays::LevelList::m_memberNames[levelRow]
            : nullptr;
    for (std::uint32_t row = 0; levelName != nullptr && row < Arrays::FastTravelList::size; ++row)
    {
        const Structs::FastTravelDestination& place = Arrays::FastTravelList::members[row];
        if (place.LevelName != nullptr && std::strcmp(place.LevelName, levelName) == 0 &&
            Arrays::FastTravelList::m_memberNames != nullptr)
        {
            character.SG_SetFastTravelIdUnlocked(Arrays::FastTravelList::m_memberNames[row], true,
                                                 -1);
        }
    }
}

void Level::ForEachLocalCharacter(const std::function<void(Character&)>& action)
{
    PlayerManager* players = App().m_playerManager;
    const std::int32_t locals = players != nullptr ? players->GetNumLocalPlayers(false) : 0;
    for (std::int32_t index = 0; index < locals; ++index)
    {
        if (Character* character = players->GetLocalPlayer(index, false).m_character)
        {
            action(*character);
        }
    }
}

void Level::BlockLocalControllers(bool blocked)
{
    ForEachLocalCharacter(
        [blocked](Character& character)
        {
            if (v2Controller* controller = character.GetController())
            {
                controller->SetBlocked(blocked);
            }
        });
}

void Level::_LoadCamera()
{
    Application& app = App();
    m_overviewCamera = std::make_unique<CameraOverview>();
    m_camera = std::make_unique<CameraLevel>();
    if (m_levelConfig == nullptr)
    {
        ReportAssertFailure("m_levelConfig != 0", __FILE__, __LINE__);
        return;
    }
    m_camera->Load(m_levelConfig->m_cameraFile.c_str(),
                   Arrays::GetMemberIDByString<Arrays::CamAnimSetTable>(
                       m_levelConfig->m_cameraAnimset.c_str()),
                   m_levelConfig->m_cameraName.c_str());
    m_camera->SetData(CAMERA_FOV_RAD, CAMERA_ASPECT,
                      static_cast<float>(m_levelConfig->m_cameraZNear),
                      static_cast<float>(m_levelConfig->m_cameraZFar), true);
    m_camera->SetActive();
    m_camera->PlayAnim(m_camera->GetIdleAnim(), 0, false);
    if (GameObject* local = LocalPlayerCharacter(app.m_playerManager, true))
    {
        m_camera->SetTarget(local, 0);
    }
    if (app.m_zoomHandler != nullptr)
    {
        app.m_zoomHandler->setCamera(m_camera.get());
    }
    m_camera->m_zoomLimit = 1.0f;
    m_camera->m_zoom = 0.0f;
    ShowSkyBox(m_levelConfig->m_skybox);
}

void Level::_LoadWarmUp()
{
    Application& app = App();
    if (app.m_device != nullptr && m_levelConfig != nullptr)
    {
        const Point3D<float>& ambient = m_levelConfig->m_ambientColor;
        app.m_device->getSceneManager()->setAmbientLight(
            ferrix::video::SColorf(ambient.x, ambient.y, ambient.z, 1.0f));
    }
    PFWorld& world = Singleton<PFWorld>::s_inst;
    world.SetWarmUp(true);
    if (app.m_objectManager != nullptr)
    {
        app.m_objectManager->Update(1.0f);
    }
    if (app.m_physicalWorld != nullptr)
    {
        app.m_physicalWorld->update();
    }
    world.SetWarmUp(false);
    if (m_camera != nullptr)
    {
        m_camera->Update();
    }
}

void Level::_LoadCheckpoint()
{
    Application& app = App();
    Character* hero = LocalPlayerCharacter(app.m_playerManager, true);
    if (hero != nullptr)
    {
        hero->SG_SetLevelId(m_levelIndex, -1);
    }
    if (m_camera != nullptr)
    {
        if (hero != nullptr)
        {
            m_camera->SetTarget(hero, 0);
        }
        m_camera->SetActive();
        if (app.m_device != nullptr)
        {
            app.m_device->getSceneManager()->update(0.0f, false);
        }
        m_camera->Update();
        // The first frustum of the level comes from where the camera stands now, not from the
        // first drawn frame.
        m_camera->UpdateView();
        if (ferrix::scene::ICameraSceneNode* node = m_camera->GetCameraNode())
        {
            if (const ferrix::scene::ISceneNode* parent = node->getParent())
            {
                m_cameraOffset = Point3D<float>(node->getAbsolutePosition()) -
                                 Point3D<float>(parent->getAbsolutePosition());
            }
        }
        CaptureViewFrustum();
    }
    // The heroes stand still until the loading screen has gone (the last loading step).
    BlockLocalControllers(true);
    _CopyFogToLightTweaker();
    if (app.m_objectManager != nullptr)
    {
        app.m_objectManager->HandleNoRoomObjects();
    }
    if (SceneManager* scene = GameScene(); scene != nullptr && m_levelConfig != nullptr)
    {
        // No fog distance, no fog.
        if (m_levelConfig->m_fogEnd == 0)
        {
            scene->DisableFog(nullptr);
        }
        else
        {
            EnableFog(nullptr);
        }
    }
    const bool checkpointValid =
        m_levelSavegame != nullptr && m_levelSavegame->ValidateCheckpoint(
                                          static_cast<std::uint32_t>(m_slot), m_hub, m_levelIndex);
    if (PlayerSavegame::IsGuestMode() || (m_hasLevelSave && !checkpointValid) ||
        m_forceCheckpointSave)
    {
        Point3D<float> position;
        if (const SpawnPoint* spawn = GetSpawnPoint())
        {
            position = spawn->GetPosition();
        }
        else if (const Character* local = LocalPlayerCharacter(app.m_playerManager, true))
        {
            position = local->GetPosition();
        }
        CheckpointSave(position, m_forceCheckpointSave);
        m_forceCheckpointSave = false;
    }
}

void Level::_LoadGameEvents()
{
    m_gameEvents = std::make_unique<GameEventManager>();
    m_gameEvents->Load();
    m_gameEvents->Compile();
}

void Level::_CompileQuests()
{
    // A player's save outlives the levels it plays, so each level compiles its quests anew.
    Character* local = LocalPlayerCharacter(App().m_playerManager, true);
    if (QuestSavegame* quests = local != nullptr ? local->SG_GetQuests() : nullptr)
    {
        quests->CompileQuests(true);
    }
}

void Level::_LoadFinalInit()
{
    ObjectManager* manager = App().m_objectManager;
    if (manager == nullptr)
    {
        return;
    }
    // A final initialisation may add or remove objects, so each is looked up again by id.
    std::vector<int> ids;
    for (const auto& [id, entry] : manager->GetObjects())
    {
        ids.push_back(id);
    }
    for (const int id : ids)
    {
        const ObjectManager::ObjectListItem* entry = manager->GetEntry(id);
        if (entry != nullptr && entry->object != nullptr && entry->object->IsGameObject())
        {
            static_cast<GameObject*>(entry->object)->InitFinal();
        }
    }
}
