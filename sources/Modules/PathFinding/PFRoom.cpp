#include "Modules/PathFinding/PFRoom.h"

#include "Utils/Assert.h"

namespace
{

/// Rooms and floors of different rooms link when their boxes lie within this distance.
constexpr float LINK_MARGIN = 50.0f;

bool OverlapsWithin(const ferrix::core::aabbox3df& a, const ferrix::core::aabbox3df& b,
                    float margin)
{
    return a.minEdge.x <= b.maxEdge.x + margin && a.maxEdge.x >= b.minEdge.x - margin &&
           a.minEdge.y <= b.maxEdge.y + margin && a.maxEdge.y >= b.minEdge.y - margin &&
           a.minEdge.z <= b.maxEdge.z + margin && a.maxEdge.z >= b.minEdge.z - margin;
}

}  // namespace

PFRoom::PFRoom(const char* name, std::uint32_t id, PFWorld* world, PFGInnerGraph* graph)
    : m_name(name != nullptr ? name : ""), m_id(id), m_world(world), m_iGraph(graph)
{
    ASSERT(m_world);
    ASSERT(m_iGraph);
}

bool PFRoom::_LoadFloor(ferrix::scene::ISceneNode* node, const char* name)
{
    auto floor = std::make_unique<PFFloor>(name, this, m_iGraph);
    if (!floor->_LoadNavMesh(node))
    {
        return false;
    }
    if (m_floors.empty())
    {
        m_box = floor->m_box;
    }
    else
    {
        m_box.addInternalBox(floor->m_box);
    }
    m_floors.push_back(std::move(floor));
    return true;
}

void PFRoom::AddToBox(const ferrix::core::aabbox3df& box)
{
    m_box.addInternalBox(box);
}

void PFRoom::_Link(PFRoom& other)
{
    for (const auto& f : m_floors)
    {
        if (f->IsUnlinked())
        {
            continue;
        }
        for (const auto& g : other.m_floors)
        {
            if (!g->IsUnlinked() && OverlapsWithin(f->m_box, g->m_box, LINK_MARGIN))
            {
                f->_Link(*g);
            }
        }
    }
}

void PFRoom::_PostLoad()
{
    for (std::size_t i = 0; i < m_floors.size(); ++i)
    {
        PFFloor& floor = *m_floors[i];
        if (floor.IsUnlinked())
        {
            continue;
        }
        for (std::size_t k = i + 1; k < m_floors.size(); ++k)
        {
            if (!m_floors[k]->IsUnlinked() && OverlapsWithin(floor.m_box, m_floors[k]->m_box, 0))
            {
                floor._Link(*m_floors[k]);
            }
        }
        floor._PostLoad();
    }
}

bool PFRoom::GetFloorHeightAt(const Point3D<float>& p, float* height, Point3D<float>* normal,
                              PFFloor** floor, bool allFloors) const
{
    if (!Contains(p))
    {
        return false;
    }
    for (const auto& f : m_floors)
    {
        if ((allFloors || !f->IsSolidOrVoid()) && f->GetFloorHeightAt(p, height, normal))
        {
            if (floor != nullptr)
            {
                *floor = f.get();
            }
            return true;
        }
    }
    return false;
}

bool PFRoom::GetCollisionAt(const Point3D<float>& p, Point3D<float>& hit,
                            ferrix::core::triangle3df& triangle, PFFloor** floor,
                            bool allFloors) const
{
    if (!Contains(p))
    {
        return false;
    }
    for (const auto& f : m_floors)
    {
        if ((allFloors || !f->IsSolidOrVoid()) && f->GetCollisionAt(p, hit, triangle))
        {
            if (floor != nullptr)
            {
                *floor = f.get();
            }
            return true;
        }
    }
    return false;
}

bool PFRoom::GetCollisionAt(const Point3D<float>& start, const Point3D<float>& end,
                            Point3D<float>& hit, bool allFloors) const
{
    for (const auto& f : m_floors)
    {
        if ((allFloors || !f->IsSolidOrVoid()) && f->GetCollisionAt(start, end, hit))
        {
            return true;
        }
    }
    return false;
}
