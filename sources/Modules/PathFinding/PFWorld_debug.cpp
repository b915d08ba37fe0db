// The counters the debug display shows for the navigation world.
#include "Modules/PathFinding/PFWorld.h"

std::size_t PFWorld::DBG_ObstaclesInfo() const
{
    std::size_t count = 0;
    for (const auto& [floor, list] : m_obstacles)
    {
        count += list.size();
    }
    return count;
}

int PFWorld::DBG_ObstacleInfo(const PFObject& agent, Point3D<float>& force) const
{
    return _CalcObstaclesForce(agent, force, nullptr);
}

std::size_t PFWorld::DBG_MemInfo() const
{
    return m_iGraph != nullptr ? m_iGraph->DBG_GetMemUsage() : 0;
}

void PFWorld::DBG_WorldInfo(std::size_t& rooms, std::size_t& floors, std::size_t& triangles) const
{
    rooms = m_rooms.size();
    floors = 0;
    triangles = 0;
    for (const auto& room : m_rooms)
    {
        floors += room->m_floors.size();
        for (const auto& floor : room->m_floors)
        {
            triangles += floor->GetTriangleCount();
        }
    }
}

void PFWorld::DBG_PFInfo(std::size_t& nodes, std::size_t& edges) const
{
    nodes = 0;
    edges = 0;
    if (m_iGraph != nullptr)
    {
        m_iGraph->forEachNode(
            [&nodes, &edges](const PFGInnerNode&, std::size_t outgoing)
            {
                ++nodes;
                edges += outgoing;
            });
    }
}

std::uint32_t PFWorld::DBG_SearchInfo() const
{
    return m_searchTimes.empty()
               ? 0
               : static_cast<std::uint32_t>(m_searchTimeSum / m_searchTimes.size());
}
