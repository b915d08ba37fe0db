// The level's loading steps and running frame, as far as they drive the world's objects, and
// what its end takes down with it.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Game/Level/Level.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/Objects/Spawns/SpawnGroupManager.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include <tinyxml.h>

#include <vector>

namespace
{

/// The loading steps that do work here.
constexpr int STEP_PHYSICS = 5;
constexpr int STEP_LEVEL_FILE = 7;
constexpr int STEP_SCRIPTS = 8;
constexpr int STEP_INIT_POST = 10;
constexpr int STEP_INIT_COMMANDS = 13;
constexpr int STEP_INIT_FINAL = 17;
constexpr int STEP_PRECACHE = 29;
/// The physics world's bounds in physics units.
constexpr float WORLD_MIN = -2000.0f;
constexpr float WORLD_MAX = 2000.0f;

}  // namespace

Level::~Level()
{
    Singleton<ProjectileManager>::s_inst.Flush();
    Application& app = Singleton<Application>::s_inst;
    if (app.m_objectManager != nullptr)
    {
        app.m_objectManager->Flush();
    }
    if (app.m_physicalWorld != nullptr)
    {
        app.m_physicalWorld->clear();
    }
    // The scripts of the next level read their files anew.
    if (app.m_luaManager != nullptr)
    {
        app.m_luaManager->FlushBufferedFiles();
    }
    ScriptManager::s_inst.Clear();
}

bool Level::_LoadProcess()
{
    if (m_loadStep >= LOAD_STEP_DONE)
    {
        return true;
    }
    Application& app = Singleton<Application>::s_inst;
    ObjectManager* manager = app.m_objectManager;
    switch (m_loadStep)
    {
        case STEP_PHYSICS:
            if (app.m_physicalWorld != nullptr)
            {
                app.m_physicalWorld->load(WORLD_MIN, WORLD_MIN, WORLD_MAX, WORLD_MAX);
            }
            break;
        case STEP_LEVEL_FILE:
            // One object per call: a large level spreads over frames.
            if (!m_name.empty() && !LoadFile(m_name.c_str(), "Level"))
            {
                return false;
            }
            break;
        case STEP_SCRIPTS:
            _LoadScripts();
            break;
        case STEP_INIT_POST:
            // One module or one object per call.
            if (manager != nullptr)
            {
                if (!m_loadStepBegun)
                {
                    manager->HandleNoRoomObjects();
                    m_loadStepBegun = true;
                }
                if (!manager->InitPost())
                {
                    return false;
                }
            }
            break;
        case STEP_INIT_COMMANDS:
            ScriptManager::s_inst.InitCommands();
            break;
        case STEP_INIT_FINAL:
            _LoadFinalInit();
            break;
        case STEP_PRECACHE:
            Singleton<ProjectileManager>::s_inst.PreCache();
            break;
        default:
            break;
    }
    m_loadStepBegun = false;
    ++m_loadStep;
    return m_loadStep >= LOAD_STEP_DONE;
}

void Level::_LoadFinalInit()
{
    ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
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

void Level::Update()
{
    const ProfilingScope scope("Level::Update");
    Application& app = Singleton<Application>::s_inst;
    (void)ScriptManager::s_inst.ExecuteAllScripts();
    if (app.m_physicalWorld != nullptr)
    {
        app.m_physicalWorld->update();
    }
    SpawnGroupManager::GetInstance().update(0.0);
    CharAI::HandleGroups();
    if (app.m_objectManager != nullptr)
    {
        app.m_objectManager->Update(1.0f);
    }
}
