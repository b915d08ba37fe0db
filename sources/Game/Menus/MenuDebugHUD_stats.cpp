// The statistics overlay's text: one group of lines per toggle that is on. Each group has its
// writer below; STAT_WRITERS lists them in the order the overlay shows them (the toggle order,
// except that draw calls come before triangles).
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Scripts/LuaScript.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"
#include "Utils/memory/AllocationHooks.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

using Counters = std::map<std::string, int>;
using Writer = void (*)(std::string& out, const Counters& counters);

constexpr float DEGREES_PER_RADIAN = 57.295776f;

/// printf into a string of at most 127 characters.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

/// value with no decimals, as "%.f" prints it.
std::string Decimal(float value)
{
    return Format("%.f", static_cast<double>(value));
}

/// One counter of the overlay's map; 0 when nothing counted it this frame.
int Counter(const Counters& counters, const char* name)
{
    const auto found = counters.find(name);
    return found != counters.end() ? found->second : 0;
}

PlayerManager* Players()
{
    return Singleton<Application>::s_inst.m_playerManager;
}

// ---- Engine ----

/// The draw calls and triangles of the last frame, index 0 all, 1 the menus' share.
struct DrawFigures
{
    long long calls[2] = {};
    long long triangles[2] = {};
};

DrawFigures Draws()
{
    DrawFigures figures;
    const Application& app = Singleton<Application>::s_inst;
    if (const ferrix::video::IVideoDriver* driver =
            app.m_device != nullptr ? app.m_device->getVideoDriver() : nullptr)
    {
        figures.calls[0] = driver->getDrawCallCount();
        figures.triangles[0] = driver->getPrimitiveCountDrawn(0);
    }
    if (const MenuManager* menus = MenuManager::GetInstance())
    {
        figures.calls[1] =
            static_cast<long long>(menus->m_drawStatsAfter[0]) - menus->m_drawStatsBefore[0];
        figures.triangles[1] =
            static_cast<long long>(menus->m_drawStatsAfter[2]) - menus->m_drawStatsBefore[2];
    }
    return figures;
}

void WriteFps(std::string& out, const Counters&)
{
    out += "fps: " + std::to_string(Singleton<Application>::s_inst.m_fps) + "\n";
}

void WriteMemory(std::string& out, const Counters&)
{
    // No memory figure is measured on this platform.
    out += "mem : 0 MB\n";
}

void WriteDrawCalls(std::string& out, const Counters&)
{
    const DrawFigures d = Draws();
    out += "draw call:" + std::to_string(d.calls[0] - d.calls[1]) + "\n";
}

void WriteTriangles(std::string& out, const Counters&)
{
    const DrawFigures d = Draws();
    out += "tris:" + std::to_string(d.triangles[0] - d.triangles[1]) + "\n";
}

void WriteMenuDrawCalls(std::string& out, const Counters&)
{
    out += "swf draw call:" + std::to_string(Draws().calls[1]) + "\n";
}

void WriteMenuTriangles(std::string& out, const Counters&)
{
    out += "swf tris:" + std::to_string(Draws().triangles[1]) + "\n";
}

void WriteSceneNodes(std::string& out, const Counters&)
{
    out += " onAnimated : " + std::to_string(RootSceneNode::s_dbgAnimatedNodeCount) + "\n";
    out += " updateTimeNode : " + std::to_string(RootSceneNode::s_dbgUpdateTimeNodeCount) + "\n";
    out +=
        " onUpdateAbsPos : " + std::to_string(RootSceneNode::s_dbgNumUpdateAbsolutePosition) + "\n";
}

void WriteRandom(std::string& out, const Counters&)
{
    out += " Random-Seed : " + std::to_string(Random::s_seed) + "\n";
    out += " Random-SyncSeed : " + std::to_string(Random::s_syncedSeed) + "\n";
    out += " Random-NumCalls : " + std::to_string(Random::s_debugRandomCounters[0]) + "\n";
    out += " Random-SyncNumCalls : " + std::to_string(Random::s_debugRandomCounters[1]) + "\n";
}

// ---- Level ----

void WriteGameObjects(std::string& out, const Counters&)
{
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr)
    {
        return;
    }
    out += "game objects updated : " + std::to_string(objects->GetUpdateList().size()) + "\n";
    out += "characters updated : " + std::to_string(objects->GetCharacters().size()) + "\n";
    out += "game objects deleted : " + std::to_string(objects->GetDeletionList().size()) + "\n";
}

void WriteRoomZones(std::string& out, const Counters&)
{
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (objects == nullptr)
    {
        return;
    }
    std::size_t listed = 0;
    for (const ObjectManager::RoomObjectList* list : objects->GetRoomObjectsList())
    {
        listed += list != nullptr ? list->size() : 0;
    }
    // The no-room list is always among the registered lists: the rooms hold the rest.
    const std::size_t outside = objects->GetNoRoomList().size();
    out += "room-zone active : " + std::to_string(objects->m_roomPassCounter) + " (" +
           std::to_string(objects->GetRoomZones().size()) + ")\n";
    out += "room-zone objects : (" + std::to_string(listed - outside) + "+" +
           std::to_string(outside) + ")/" + std::to_string(objects->GetObjectCount()) + "\n";
}

void WriteAnimatedEffects(std::string& out, const Counters&)
{
    std::uint32_t free = 0;
    std::uint32_t inUse = 0;
    Singleton<VisualFXManager>::s_inst.DBG_GetAnimatedFXStats(free, inUse);
    out += "fx: " + std::to_string(inUse) + " + " + std::to_string(free) + " = " +
           std::to_string(inUse + free) + "\n";
}

void WritePathFinding(std::string& out, const Counters&)
{
    const PFWorld& world = Singleton<PFWorld>::s_inst;
    std::size_t rooms = 0, floors = 0, triangles = 0, nodes = 0, edges = 0;
    world.DBG_WorldInfo(rooms, floors, triangles);
    world.DBG_PFInfo(nodes, edges);
    out += "pf-world: R=" + std::to_string(rooms) + ", F=" + std::to_string(floors) +
           ", T=" + std::to_string(triangles) + "\n";
    out += "pf-graph: N=" + std::to_string(nodes) + ", E=" + std::to_string(edges) + "\n";
    out += "pf-obstacles: #=" + std::to_string(world.DBG_ObstaclesInfo()) + "\n";
    out += "pf-mem: IG=" + std::to_string(world.DBG_MemInfo()) + "\n";
    out += Format("pf-search: T=%.3f ms\n", world.DBG_SearchInfo() / 1000.0);
}

void WriteCamera(std::string& out, const Counters&)
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const ferrix::scene::ICameraSceneNode* camera =
        level != nullptr && level->m_camera != nullptr ? level->m_camera->GetCameraNode() : nullptr;
    if (camera == nullptr)
    {
        return;
    }
    out += "cam-vfov: " + std::to_string(static_cast<int>(camera->getFOV() * DEGREES_PER_RADIAN)) +
           " deg\n";
    out += "cam-nearclip: " + Decimal(camera->getNearValue()) + "\n";
    out += "cam-farclip: " + Decimal(camera->getFarValue()) + "\n";
}

void WriteLuaCalls(std::string& out, const Counters&)
{
    out += "lua-calls: " + std::to_string(LuaScript::s_numCalls) + " calls\n";
}

/// "<label><calls> calls (<average> obj avg)" for a search counter and its list-size counter.
void WriteSearch(std::string& out, const Counters& counters, const char* label, const char* calls,
                 const char* sizes)
{
    const int count = Counter(counters, calls);
    const int average = count > 0 ? Counter(counters, sizes) / count : 0;
    out += std::string(label) + std::to_string(count) + " calls (" + std::to_string(average) +
           " obj avg)\n";
}

void WriteTargetSearches(std::string& out, const Counters& counters)
{
    WriteSearch(out, counters, "searchTarget : ", "TargetList::Search",
                "TargetList::SearchOListSize");
    WriteSearch(out, counters, "searchTargetRect : ", "TargetList::SearchRect",
                "TargetList::SearchRectOListSize");
}

/// The referee script's integers shown one line each: the label, then the integer's name.
constexpr const char* ARENA_LINES[][2] = {{"Arena-State: ", "game_state"},
                                          {"Arena-Num Players: ", "num_players"},
                                          {"Arena-Num Monsters: ", "num_monsters"}};

void WriteArena(std::string& out, const Counters&)
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    Character* referee = level != nullptr ? level->GetMPReferee() : nullptr;
    if (referee == nullptr)
    {
        return;
    }
    LuaScript* script = referee->AI_GetScript();
    const auto value = [script](const char* name)
    { return script != nullptr ? script->GetInt(name) : 0; };
    for (const auto& line : ARENA_LINES)
    {
        out += line[0] + std::to_string(value(line[1])) + "\n";
    }
    out += "Arena-Waves: " + std::to_string(value("wave_number")) + "/" +
           std::to_string(value("num_waves")) + "\n";
    // The wave times are kept in milliseconds and shown in seconds.
    out += "Arena-Time: " + std::to_string(value("wave_time") / 1000) + "/" +
           std::to_string(value("wave_total_time") / 1000) + "\n";
}

void WriteThreat(std::string& out, const Counters&)
{
    PlayerManager* players = Players();
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (players == nullptr || objects == nullptr || players->GetNumPlayers() == 0)
    {
        return;
    }
    for (ObjectBase* object : objects->GetUpdateList())
    {
        const auto* monster = dynamic_cast<const Character*>(object);
        if (monster == nullptr || monster->IsPlayer() || monster->IsDead())
        {
            continue;
        }
        out += monster->GetName();
        for (int i = 0; i < players->GetNumPlayers(); ++i)
        {
            const Character* hero = players->GetPlayer(i, true).m_character;
            const float aggro = hero != nullptr ? monster->AI_GetAggro(hero) : 0.0f;
            out += Format(" || %.1f", static_cast<double>(aggro));
        }
        out += "\n";
    }
}

// ---- Players ----

void WritePlayerObstacles(std::string& out, const Counters&)
{
    Character* hero = LocalPlayerCharacter(Players(), false);
    if (hero == nullptr)
    {
        return;
    }
    Point3D<float> force;
    const int count = Singleton<PFWorld>::s_inst.DBG_ObstacleInfo(hero->m_pfObject, force);
    out += "pf-obstacles: " + hero->GetName() +
           Format(" - #=%u, F=%.2f, %.2f\n", static_cast<unsigned>(count),
                  static_cast<double>(force.x), static_cast<double>(force.y));
}

/// label, the name of what hero looks at, where it stands and how far it is; nothing for none.
void WriteFocus(std::string& out, const char* label, const Character& hero, const GameObject* focus)
{
    if (focus == nullptr)
    {
        return;
    }
    const Point3D<float>& at = focus->GetPosition();
    const Point3D<float>& from = hero.GetPosition();
    const float dx = at.x - from.x;
    const float dy = at.y - from.y;
    const float dz = at.z - from.z;
    out += label + focus->GetName() + " <" + Decimal(at.x) + ", " + Decimal(at.y) +
           "> D=" + Decimal(std::sqrt(dx * dx + dy * dy + dz * dz)) + "\n";
}

void WritePlayerFocus(std::string& out, const Counters&)
{
    const Character* hero = LocalPlayerCharacter(Players(), false);
    if (hero != nullptr)
    {
        WriteFocus(out, "player-ooi: ", *hero, hero->GetObjectOfInterest());
        WriteFocus(out, "player-target: ", *hero, hero->AI_GetTarget());
    }
}

void WriteInventories(std::string& out, const Counters&)
{
    PlayerManager* players = Players();
    for (int i = 0; players != nullptr && i < players->GetNumPlayers(); ++i)
    {
        Character* hero = players->GetPlayer(i, true).m_character;
        if (hero == nullptr)
        {
            continue;
        }
        const std::string prefix = "player-" + std::to_string(i);
        const ItemInventory& inventory = hero->GetInventory();
        // The potion limit is one signed byte: "no limit" (-1) shows as that byte reads.
        const auto potionCap = static_cast<std::int8_t>(inventory.m_potionCap);
        out += prefix + "-gold: " + std::to_string(inventory.GetGold()) + " / " +
               std::to_string(inventory.m_goldCap) + "\n";
        out += prefix + "-potions: " + std::to_string(inventory.GetNumPotions()) + " / " +
               std::to_string(potionCap) + " (" +
               std::to_string(hero->PROPS_GetInt(PROP_MAX_POTIONS)) + ")\n";
        out += prefix + "-num-items: " + std::to_string(inventory.GetNumItems()) + "\n";
    }
}

/// The writers in the overlay's order; a toggle without one (the memory dump, the motion
/// controller) writes nothing.
constexpr struct
{
    MenuDebugHUD::Toggle toggle;
    Writer write;
} STAT_WRITERS[] = {
    {MenuDebugHUD::FPS, WriteFps},
    {MenuDebugHUD::TOTAL_MEMORY, WriteMemory},
    {MenuDebugHUD::DRAW_CALLS, WriteDrawCalls},
    {MenuDebugHUD::TRIS, WriteTriangles},
    {MenuDebugHUD::SWF_DRAW_CALLS, WriteMenuDrawCalls},
    {MenuDebugHUD::SWF_TRIS, WriteMenuTriangles},
    {MenuDebugHUD::GAME_OBJECTS, WriteGameObjects},
    {MenuDebugHUD::ROOM_ZONES, WriteRoomZones},
    {MenuDebugHUD::ANIMATED_FX, WriteAnimatedEffects},
    {MenuDebugHUD::WORLD_PATH_FINDING, WritePathFinding},
    {MenuDebugHUD::PLAYER_PATH_FINDING, WritePlayerObstacles},
    {MenuDebugHUD::PLAYER_TARGET, WritePlayerFocus},
    {MenuDebugHUD::PLAYER_INVENTORY, WriteInventories},
    {MenuDebugHUD::CAMERAS, WriteCamera},
    {MenuDebugHUD::LUA_CALLS, WriteLuaCalls},
    {MenuDebugHUD::TARGET_SEARCH, WriteTargetSearches},
    {MenuDebugHUD::FERRIX, WriteSceneNodes},
    {MenuDebugHUD::MP_ARENA, WriteArena},
    {MenuDebugHUD::ONLINE, WriteRandom},
    {MenuDebugHUD::THREAT, WriteThreat},
};

}  // namespace

void MenuDebugHUD::Update()
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level == nullptr || level->m_loadStep != Level::LOAD_STEP_DONE)
    {
        return;
    }
    m_statsText.clear();
    AppendStats(m_statsText);
    SetText(m_statsText.empty() ? nullptr : m_statsText.c_str());
    const auto shown = [](const CachedCharacter& clip)
    { return clip.GetChar() != nullptr && clip.GetChar()->get_visible(); };
    SetVisible(shown(m_text) || shown(m_timesLoadedText) || shown(m_freshness) ||
               shown(m_freshnessFail));
}

void MenuDebugHUD::AppendStats(std::string& out)
{
    if (m_toggles[DUMP_MEMORY])
    {
        ShowMemoryStats("debug overlay");
        m_toggles[DUMP_MEMORY] = false;
        (void)SaveToFile();
    }
    for (const auto& writer : STAT_WRITERS)
    {
        if (m_toggles[writer.toggle])
        {
            writer.write(out, m_counters);
        }
    }
}
