// The statistics overlay's text: one group of lines per toggle that is on, in toggle order.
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
#include "Game/Scripts/LuaScript.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"
#include "Utils/memory/AllocationHooks.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

/// One counter of the overlay's map; 0 when nothing counted it this frame.
int Counter(const std::map<std::string, int>& counters, const char* name)
{
    const auto found = counters.find(name);
    return found != counters.end() ? found->second : 0;
}

/// "<label><calls> calls (<average> obj avg)" for a search counter and its list-size counter.
void AppendSearch(std::string& out, const std::map<std::string, int>& counters, const char* label,
                  const char* calls, const char* sizes)
{
    const int count = Counter(counters, calls);
    const int average = count > 0 ? Counter(counters, sizes) / count : 0;
    out += std::string(label) + std::to_string(count) + " calls (" + std::to_string(average) +
           " obj avg)\n";
}

constexpr float DEGREES_PER_RADIAN = 57.295776f;

/// value with no decimals, as "%.f" prints it.
std::string Decimal(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.f", static_cast<double>(value));
    return text;
}

/// label, the name of what hero looks at, where it stands and how far it is; nothing for none.
void AppendFocus(std::string& out, const char* label, const Character& hero,
                 const GameObject* focus)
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
    if (m_toggles[FPS])
    {
        out += "fps: " + std::to_string(Singleton<Application>::s_inst.m_fps) + "\n";
    }
    if (m_toggles[TOTAL_MEMORY])
    {
        // No memory figure is measured on this platform.
        out += "mem : 0 MB\n";
    }
    if (m_toggles[DUMP_MEMORY])
    {
        ShowMemoryStats("debug overlay");
        m_toggles[DUMP_MEMORY] = false;
        (void)SaveToFile();
    }
    AppendEngineStats(out);
    AppendLevelStats(out);
    AppendPlayerStats(out);
}

void MenuDebugHUD::AppendEngineStats(std::string& out)
{
    const Application& app = Singleton<Application>::s_inst;
    const ferrix::video::IVideoDriver* driver =
        app.m_device != nullptr ? app.m_device->getVideoDriver() : nullptr;
    const MenuManager* menus = MenuManager::GetInstance();
    const long long drawCalls = driver != nullptr ? driver->getDrawCallCount() : 0;
    const long long primitives = driver != nullptr ? driver->getPrimitiveCountDrawn(0) : 0;
    const long long flashCalls =
        menus != nullptr
            ? static_cast<long long>(menus->m_drawStatsAfter[0]) - menus->m_drawStatsBefore[0]
            : 0;
    const long long flashTris =
        menus != nullptr
            ? static_cast<long long>(menus->m_drawStatsAfter[2]) - menus->m_drawStatsBefore[2]
            : 0;
    if (m_toggles[DRAW_CALLS])
    {
        out += "draw call:" + std::to_string(drawCalls - flashCalls) + "\n";
    }
    if (m_toggles[TRIS])
    {
        out += "tris:" + std::to_string(primitives - flashTris) + "\n";
    }
    if (m_toggles[SWF_DRAW_CALLS])
    {
        out += "swf draw call:" + std::to_string(flashCalls) + "\n";
    }
    if (m_toggles[SWF_TRIS])
    {
        out += "swf tris:" + std::to_string(flashTris) + "\n";
    }
    if (m_toggles[FERRIX])
    {
        out += " onAnimated : " + std::to_string(RootSceneNode::s_dbgAnimatedNodeCount) + "\n";
        out +=
            " updateTimeNode : " + std::to_string(RootSceneNode::s_dbgUpdateTimeNodeCount) + "\n";
        out +=
            " onUpdateAbsPos : " + std::to_string(RootSceneNode::s_dbgNumUpdateAbsolutePosition) +
            "\n";
    }
    if (m_toggles[ONLINE])
    {
        out += " Random-Seed : " + std::to_string(Random::s_seed) + "\n";
        out += " Random-SyncSeed : " + std::to_string(Random::s_syncedSeed) + "\n";
        out += " Random-NumCalls : " + std::to_string(Random::s_debugRandomCounters[0]) + "\n";
        out += " Random-SyncNumCalls : " + std::to_string(Random::s_debugRandomCounters[1]) + "\n";
    }
}

void MenuDebugHUD::AppendLevelStats(std::string& out)
{
    const ObjectManager* objects = ObjectManager::GetInstance();
    if (m_toggles[GAME_OBJECTS] && objects != nullptr)
    {
        out += "game objects updated : " + std::to_string(objects->GetUpdateList().size()) + "\n";
        out += "characters updated : " + std::to_string(objects->GetCharacters().size()) + "\n";
        out += "game objects deleted : " + std::to_string(objects->GetDeletionList().size()) + "\n";
    }
    if (m_toggles[ANIMATED_FX])
    {
        std::uint32_t free = 0;
        std::uint32_t inUse = 0;
        Singleton<VisualFXManager>::s_inst.DBG_GetAnimatedFXStats(free, inUse);
        out += "fx: " + std::to_string(inUse) + " + " + std::to_string(free) + " = " +
               std::to_string(inUse + free) + "\n";
    }
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const ferrix::scene::ICameraSceneNode* camera =
        level != nullptr && level->m_camera != nullptr ? level->m_camera->GetCameraNode() : nullptr;
    if (m_toggles[CAMERAS] && camera != nullptr)
    {
        out +=
            "cam-vfov: " + std::to_string(static_cast<int>(camera->getFOV() * DEGREES_PER_RADIAN)) +
            " deg\n";
        out += "cam-nearclip: " + Decimal(camera->getNearValue()) + "\n";
        out += "cam-farclip: " + Decimal(camera->getFarValue()) + "\n";
    }
    if (m_toggles[LUA_CALLS])
    {
        out += "lua-calls: " + std::to_string(LuaScript::s_numCalls) + " calls\n";
    }
    if (m_toggles[TARGET_SEARCH])
    {
        AppendSearch(out, m_counters, "searchTarget : ", "TargetList::Search",
                     "TargetList::SearchOListSize");
        AppendSearch(out, m_counters, "searchTargetRect : ", "TargetList::SearchRect",
                     "TargetList::SearchRectOListSize");
    }
}

void MenuDebugHUD::AppendPlayerStats(std::string& out)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const Character* local = LocalPlayerCharacter(players, false);
    if (m_toggles[PLAYER_TARGET] && local != nullptr)
    {
        AppendFocus(out, "player-ooi: ", *local, local->GetObjectOfInterest());
        AppendFocus(out, "player-target: ", *local, local->AI_GetTarget());
    }
    if (!m_toggles[PLAYER_INVENTORY] || players == nullptr)
    {
        return;
    }
    for (int i = 0; i < players->GetNumPlayers(); ++i)
    {
        const PlayerInfo* player = &players->GetPlayer(i, true);
        Character* hero = player != nullptr ? player->m_character : nullptr;
        if (hero == nullptr)
        {
            continue;
        }
        const std::string prefix = "player-" + std::to_string(i);
        const ItemInventory& inventory = hero->GetInventory();
        out += prefix + "-gold: " + std::to_string(inventory.GetGold()) + "\n";
        out += prefix + "-potions: " + std::to_string(inventory.GetNumPotions()) + "\n";
        out += prefix + "-num-items: " + std::to_string(inventory.GetNumItems()) + "\n";
    }
}
