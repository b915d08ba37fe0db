#include "Modules/PathFinding/PFWorld.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/SceneManager.h"
#include "Modules/PathFinding/PFObject.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/ISceneNode.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

/// Texts found in the names of a scene's meshes.
constexpr const char* FLOOR_MARK = "floor";
constexpr const char* EXIT_MARK = "_exit_";
/// A room's own picture for the maps, drawn there in place of its floors.
constexpr const char* MINIMAP_MARK = "minimap";
/// A screen ray rising or falling less than this (world units over its length) never meets the
/// ground.
constexpr float GROUND_RAY_RISE = 0.001f;

struct ExitWord
{
    const char* word;
    PFWorld::ExitDirection direction;
};
constexpr ExitWord EXIT_WORDS[] = {{"_north", PFWorld::EXIT_NORTH},
                                   {"_south", PFWorld::EXIT_SOUTH},
                                   {"_east", PFWorld::EXIT_EAST},
                                   {"_west", PFWorld::EXIT_WEST}};

/// The node whose name counts: the node, or its parent when the node has no name.
ferrix::scene::ISceneNode* NamedNode(ferrix::scene::ISceneNode* node)
{
    const char* name = node->getName();
    if ((name == nullptr || name[0] == '\0') && node->getParent() != nullptr)
    {
        return node->getParent();
    }
    return node;
}

const char* NameOf(const ferrix::scene::ISceneNode* node)
{
    return node->getName() != nullptr ? node->getName() : "";
}

/// The game's scene manager, which keeps the map node; null without a device or under a plain
/// engine scene manager.
SceneManager* GameScene()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr;
}

/// Parks a node of its own over a walkable floor's mesh, where it stands in the world, under the
/// map node that the minimap and the map sheet draw. Walls and void stay off the maps. The floor
/// keeps its node: its triangle selector answers the path queries.
void AddFloorToMap(SceneManager& scene, const PFFloor& floor)
{
    auto* source = dynamic_cast<ferrix::scene::IMeshSceneNode*>(floor.m_node.get());
    if (source == nullptr || floor.IsSolidOrVoid())
    {
        return;
    }
    const ferrix::core::matrix4& place = source->getAbsoluteTransformation();
    ferrix::scene::IMeshSceneNode* copy =
        scene.addMeshSceneNode(source->getMesh(), nullptr, -1, place.getTranslation(),
                               ferrix::core::quaternion(place), place.getScale());
    if (copy != nullptr)
    {
        copy->updateAbsolutePosition(false);
        scene.AddNodeToMap(copy);
    }
}

}  // namespace

// ---- Loading ----

void PFWorld::_Init()
{
    if (m_state == RS_NONE)
    {
        ASSERT(m_iGraph == nullptr);
        m_iGraph = std::make_unique<PFGInnerGraph>();
        m_state = RS_LOADING;
    }
    ASSERT(m_iGraph);
}

// The game's scene manager's map node gets each room's "minimap" mesh, or else copies of its
// walkable floors; Flush empties it with the world.
PFRoom* PFWorld::LoadRoom(ferrix::scene::ISceneNode* node, unsigned long id, const char* name)
{
    _Init();
    if (m_state != RS_LOADING || node == nullptr)
    {
        ReportAssertFailure(node == nullptr ? "node" : "m_state == RS_LOADING", __FILE__, __LINE__);
        return nullptr;
    }
    const MemoryContext booked(MemoryContext::PF_LOAD_ROOM);
    node->updateAbsolutePosition(true);
    ferrix::scene::ISceneNode::NodeArray meshes;
    node->getSceneNodesFromType(ferrix::collada::ESNT_COLLADA_MESH, meshes);
    node->getSceneNodesFromType(ferrix::scene::ESNT_MESH, meshes);
    auto room =
        std::make_unique<PFRoom>(name, static_cast<std::uint32_t>(id), this, m_iGraph.get());
    ferrix::scene::ISceneNode* minimap = nullptr;
    for (ferrix::scene::ISceneNode* mesh : meshes)
    {
        if (std::strstr(NameOf(NamedNode(mesh)), MINIMAP_MARK) != nullptr)
        {
            minimap = mesh;
        }
    }
    SceneManager* scene = GameScene();
    std::vector<ferrix::scene::ISceneNode*> exits;
    for (ferrix::scene::ISceneNode* mesh : meshes)
    {
        ferrix::scene::ISceneNode* named = NamedNode(mesh);
        const char* meshName = NameOf(named);
        if (std::strstr(meshName, FLOOR_MARK) != nullptr && room->_LoadFloor(mesh, meshName) &&
            scene != nullptr && minimap == nullptr)
        {
            AddFloorToMap(*scene, *room->m_floors.back());
        }
        if (std::strstr(meshName, EXIT_MARK) != nullptr)
        {
            exits.push_back(named);
        }
    }
    for (ferrix::scene::ISceneNode* exit : exits)
    {
        _AddExitPosition(exit, NameOf(exit));
    }
    if (room->m_floors.empty())
    {
        return nullptr;
    }
    if (scene != nullptr && minimap != nullptr)
    {
        scene->AddNodeToMap(minimap);
    }
    if (m_rooms.empty())
    {
        m_box = room->m_box;
    }
    else
    {
        m_box.addInternalBox(room->m_box);
    }
    m_rooms.push_back(std::move(room));
    return m_rooms.back().get();
}

void PFWorld::_AddExitPosition(ferrix::scene::ISceneNode* node, const char* name)
{
    ExitDirection direction = EXIT_NORTH;
    for (const ExitWord& word : EXIT_WORDS)
    {
        if (std::strstr(name, word.word) != nullptr)
        {
            direction = word.direction;
            break;
        }
    }
    m_exits.emplace_back(direction, Point3D<float>(node->getAbsolutePosition()));
    node->remove();
}

void PFWorld::PostLoad()
{
    const MemoryContext booked(MemoryContext::PF_POST_LOAD);
    if (m_state != RS_LOADING)
    {
        return;
    }
    m_state = RS_LOADED;
    constexpr float ROOM_LINK_MARGIN = 50.0f;
    for (std::size_t i = 0; i < m_rooms.size(); ++i)
    {
        ferrix::core::aabbox3df widened = m_rooms[i]->m_box;
        widened.minEdge -= ferrix::core::vector3df(ROOM_LINK_MARGIN);
        widened.maxEdge += ferrix::core::vector3df(ROOM_LINK_MARGIN);
        for (std::size_t k = i + 1; k < m_rooms.size(); ++k)
        {
            if (widened.intersectsWithBox(m_rooms[k]->m_box))
            {
                m_rooms[i]->_Link(*m_rooms[k]);
            }
        }
        m_rooms[i]->_PostLoad();
    }
}

void PFWorld::Flush()
{
    m_rooms.clear();
    m_box = ferrix::core::aabbox3df(0, 0, 0, 0, 0, 0);
    m_obstacles.clear();
    m_exits.clear();
    // The cached failures point at nodes of the graph that goes now.
    m_failCache.clear();
    m_searchTimes.clear();
    m_searchTimeSum = 0;
    m_iGraph.reset();
    m_searchMarks = {};
    m_state = RS_NONE;
    m_bodyFilter = nullptr;
    ++m_generation;
    // The maps drew these rooms' floors: the next level must not find them there.
    if (SceneManager* scene = GameScene(); scene != nullptr && scene->GetMapNode() != nullptr)
    {
        scene->GetMapNode()->removeAll();
    }
}

// ---- Queries ----

bool PFWorld::InWorld(const Point3D<float>& point) const
{
    return !m_rooms.empty() && m_box.isPointInside(point.toVector());
}

bool PFWorld::GetFloorHeightAt(const Point3D<float>& point, float* height, Point3D<float>* normal,
                               PFRoom** room, PFFloor** floor, bool allFloors) const
{
    if (!InWorld(point))
    {
        return false;
    }
    for (const auto& r : m_rooms)
    {
        if (r->GetFloorHeightAt(point, height, normal, floor, allFloors))
        {
            if (room != nullptr)
            {
                *room = r.get();
            }
            return true;
        }
    }
    return false;
}

bool PFWorld::GetCollisionAt(const Point3D<float>& point, Point3D<float>& hit,
                             ferrix::core::triangle3df& triangle, PFRoom** room, PFFloor** floor,
                             bool allFloors) const
{
    if (!InWorld(point))
    {
        return false;
    }
    for (const auto& r : m_rooms)
    {
        if (r->GetCollisionAt(point, hit, triangle, floor, allFloors))
        {
            if (room != nullptr)
            {
                *room = r.get();
            }
            return true;
        }
    }
    return false;
}

PFRoom* PFWorld::GetRoomAt(const Point3D<float>& point) const
{
    for (const auto& room : m_rooms)
    {
        if (room->Contains(point))
        {
            return room.get();
        }
    }
    return nullptr;
}

bool PFWorld::TranslateScreenToWorld(const Point2D<float>& screen, Point3D<float>& out) const
{
    ferrix::core::line3df ray;
    return ScreenRay(screen, ray) && FirstFloorOnRay(ray, out);
}

bool PFWorld::FirstFloorOnRay(const ferrix::core::line3df& ray, Point3D<float>& out) const
{
    for (const auto& room : m_rooms)
    {
        if (room->GetCollisionAt(Point3D<float>(ray.start), Point3D<float>(ray.end), out, false))
        {
            return true;
        }
    }
    return false;
}

bool PFWorld::TranslateScreenToFloor(const Point2D<float>& screen, const PFObject& agent,
                                     Point3D<float>& out) const
{
    ferrix::core::line3df ray;
    if (!ScreenRay(screen, ray))
    {
        return false;
    }
    if (FirstFloorOnRay(ray, out))
    {
        return true;
    }
    // The ray meets the ground at the agent's height ahead of the camera, or not at all.
    const float rise = ray.end.z - ray.start.z;
    const float along =
        std::fabs(rise) > GROUND_RAY_RISE ? (agent.m_position.z - ray.start.z) / rise : -1.0f;
    if (along < 0.0f)
    {
        return false;
    }
    const ferrix::core::vector3df ground = ray.start + ray.getVector() * along;
    return GetNearestFloorPoint(Point3D<float>(ground), agent, out);
}

bool PFWorld::GetNearestFloorPoint(const Point3D<float>& point, const PFObject& agent,
                                   Point3D<float>& out) const
{
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const auto& room : m_rooms)
    {
        for (const auto& floor : room->m_floors)
        {
            if (!floor->IsSolidOrVoid() && agent.CanPathOn(floor.get()) &&
                floor->GetNearestPoint(point, agent.m_radius + NEAREST_FLOOR_INSET, out, best))
            {
                found = true;
            }
        }
    }
    return found;
}

bool PFWorld::ScreenRay(const Point2D<float>& screen, ferrix::core::line3df& ray)
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::scene::CSceneManager* scene = device != nullptr ? device->getSceneManager() : nullptr;
    ferrix::scene::ISceneCollisionManager* collision =
        scene != nullptr ? scene->getSceneCollisionManager() : nullptr;
    if (collision == nullptr)
    {
        return false;
    }
    ray = collision->getRayFromScreenCoordinates(
        ferrix::core::position2di(static_cast<int>(screen.x), static_cast<int>(screen.y)), nullptr);
    return true;
}
