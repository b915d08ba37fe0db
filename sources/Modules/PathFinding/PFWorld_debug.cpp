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

void PFWorld::DBG_WorldInfo(std::size_t& rooms, std::size_t& floors) const
{
    rooms = m_rooms.size();
    floors = 0;
    for (const auto& room : m_rooms)
    {
        floors += room->m_floors.size();
    }
}
