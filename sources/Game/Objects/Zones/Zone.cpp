// Zones and their occupants. The occupant set is keyed by the object's address but holds the
// object's handle beside it: an occupant that was removed from the level (its body contact may end
// while it is being deleted, when its handle no longer resolves) is dropped at the next update
// without being touched, and an address reused by a new object is recognised as a new occupant.
#include "Game/Objects/Zones/Zone.h"

#include "Core/Application/Application.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Game/ObjectsSub/Physical/POZone.h"
#include "Utils/Assert.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/core/line3d.h"
#include "ferrix/core/triangle3d.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/ITriangleSelector.h"

#include <memory>

namespace
{

/// The node of a zone's visual whose mesh gives the zone its shape.
constexpr const char* COLLISION_ZONE_NODE = "_colzone";
/// Half the height of the segment that tests an object against the mesh, in world units.
constexpr float COLLISION_ZONE_REACH = 100.0f;

}  // namespace

// ---- Zone ----

Zone::Zone(GO_IDS type, bool withBody, bool playersOnly)
    : GameObject(type), m_withBody(withBody), m_playersOnly(playersOnly)
{
    m_static = true;
}

Zone::~Zone() = default;

void Zone::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("dimensions", m_dimensions, Point3D<float>(200, 200, 200));
}

void Zone::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    GameObject::InitPost();
    ScaleToCentredBox(m_dimensions);
    if (m_withBody)
    {
        CreateSensorBody();
    }
    LoadCollisionZone();
}

void Zone::LoadCollisionZone()
{
    if (m_colZone || m_visualObject == nullptr)
    {
        return;
    }
    ferrix::scene::ISceneNode* node = m_visualObject->GetSpecificNode(COLLISION_ZONE_NODE);
    if (node == nullptr)
    {
        return;
    }
    m_colZone = node;
    // Scene files give collada mesh nodes; models built in code give the engine's own.
    ferrix::scene::ISceneNode::NodeArray meshes;
    node->getSceneNodesFromType(ferrix::collada::ESNT_COLLADA_MESH, meshes);
    node->getSceneNodesFromType(ferrix::scene::ESNT_MESH, meshes);
    if (meshes.size() != 1)
    {
        ReportAssertFailure("meshes.size() == 1", __FILE__, __LINE__);
        return;
    }
    auto* mesh = static_cast<ferrix::scene::IMeshSceneNode*>(meshes.front());
    ferrix::core::aabbox3d<float> box = mesh->getBoundingBox();
    box.minEdge += m_position.toVector();
    box.maxEdge += m_position.toVector();
    InitWithBoundingBox(box);
    mesh->setVisible(false);
    // The triangles stay in the mesh's own space: IsInside casts relative to the zone.
    m_colZone->setTriangleSelector(
        ferrix::scene::createTriangleSelector(mesh->getMesh(), nullptr, true).get());
}

void Zone::InitWithBoundingBox(const ferrix::core::aabbox3d<float>& box)
{
    const ferrix::core::vector3d<float> extent = box.maxEdge - box.minEdge;
    m_dimensions = Point3D<float>(extent.x, extent.y, extent.z);
    const ferrix::core::vector3d<float> centre = box.getCenter();
    SetRelativeAABB(ferrix::core::aabbox3d<float>(box.minEdge - centre, box.maxEdge - centre),
                    false);
    SetPosition(Point3D<float>(centre.x, centre.y, centre.z), true);
    if (m_withBody)
    {
        CreateSensorBody();
    }
}

void Zone::CreateSensorBody()
{
    PhysicalWorld* world = Singleton<Application>::s_inst.m_physicalWorld;
    SetPhysicalObject(std::make_unique<POZone>(world, this, m_playersOnly), false);
}

bool Zone::IsCharacterContact(const GameObject* go)
{
    if (go == nullptr)
    {
        ReportAssertFailure("go", __FILE__, __LINE__);
        return false;
    }
    return go->IsCharacter();
}

bool Zone::IsInside(const GameObject* go) const
{
    if (go == nullptr)
    {
        ReportAssertFailure("go", __FILE__, __LINE__);
        return false;
    }
    if (go->GetPhysicalObject() == nullptr)
    {
        return false;
    }
    ferrix::scene::ITriangleSelector* selector =
        m_colZone ? m_colZone->getTriangleSelector() : nullptr;
    ferrix::scene::CSceneManager* scene = m_colZone ? m_colZone->getSceneManager() : nullptr;
    if (selector == nullptr || scene == nullptr || scene->getSceneCollisionManager() == nullptr)
    {
        return m_absoluteBox.isPointInside(go->GetPosition().toVector());
    }
    // A vertical segment through the object, 100 units up and down, must cross the mesh.
    const ferrix::core::vector3df r = (go->GetPosition() - m_position).toVector();
    const ferrix::core::vector3df up(0.0f, 0.0f, COLLISION_ZONE_REACH);
    ferrix::core::vector3df hit;
    ferrix::core::triangle3df triangle;
    return scene->getSceneCollisionManager()->getCollisionPoint(
        ferrix::core::line3df(r + up, r - up), selector, hit, triangle);
}

// ---- ZoneEx ----

void ZoneEx::OnCollisionBegins(GameObject* go)
{
    if (!IsInside(go))
    {
        return;
    }
    const auto entry = m_occupants.find(go);
    if (entry != m_occupants.end())
    {
        if (entry->second.handle.GetObject(false) == go)
        {
            return;
        }
        Erase(entry);
    }
    const bool character = go->IsCharacter();
    const bool player = character && go->IsPlayer();
    m_occupants.emplace(go, Occupant{go->GetHandle(), character, player});
    m_characterCount += character ? 1 : 0;
    m_playerCount += player ? 1 : 0;
}

void ZoneEx::OnCollisionEnds(GameObject* go)
{
    if (IsInside(go))
    {
        return;
    }
    const auto entry = m_occupants.find(go);
    if (entry != m_occupants.end())
    {
        Erase(entry);
    }
}

void ZoneEx::Update()
{
    for (auto entry = m_occupants.begin(); entry != m_occupants.end();)
    {
        const GameObject* go = entry->second.handle;
        entry = go == nullptr || !IsInside(go) ? Erase(entry) : std::next(entry);
    }
}

ZoneEx::OccupantSet::iterator ZoneEx::Erase(OccupantSet::iterator entry)
{
    m_characterCount -= entry->second.character ? 1 : 0;
    m_playerCount -= entry->second.player ? 1 : 0;
    return m_occupants.erase(entry);
}
