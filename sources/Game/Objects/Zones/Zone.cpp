// Zones and their occupants. The occupant set is keyed by the object's address but holds the
// object's handle beside it: an occupant that was removed from the level (its body contact may end
// while it is being deleted, when its handle no longer resolves) is dropped at the next update
// without being touched, and an address reused by a new object is recognised as a new occupant.
#include "Game/Objects/Zones/Zone.h"

#include "Core/Application/Application.h"
#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Game/ObjectsSub/Physical/POZone.h"
#include "Utils/Assert.h"

#include <memory>

// ---- Zone ----

Zone::Zone(GO_IDS type, bool withBody, bool playersOnly)
    : GameObject(type), m_withBody(withBody), m_playersOnly(playersOnly)
{
    m_static = true;
}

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
    return m_absoluteBox.isPointInside(go->GetPosition().toVector());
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
