#include "Modules/PathFinding/PFWorld.h"

#include "Modules/PathFinding/PFObject.h"
#include "Utils/Assert.h"

namespace
{

/// Squared ground distance within which a waypoint counts as reached.
constexpr float REACHED_SQUARED = 6400.0f;

}  // namespace

void PFWorld::InitObject(PFObject& agent, bool isStatic, const Point3D<float>& position, float size,
                         const GameObject* owner)
{
    (void)isStatic;
    (void)owner;
    agent.m_registered = true;
    agent.m_radius = size / 2;
    agent.m_lastPosition = position;
}

void PFWorld::FindPath(PFObject& agent, const Point3D<float>& target, int limit)
{
    agent.m_path.assign(1, target);
    agent.m_goal = target;
    agent.m_lastSearchLimit = limit;
}

void PFWorld::DropPath(PFObject& agent)
{
    agent.m_path.clear();
}

void PFWorld::MovePath(PFObject& agent, Point3D<float>& point)
{
    while (!agent.m_path.empty())
    {
        const Point3D<float>& next = agent.m_path.front();
        const float dx = next.x - agent.m_lastPosition.x;
        const float dy = next.y - agent.m_lastPosition.y;
        if (dx * dx + dy * dy >= REACHED_SQUARED)
        {
            point = next;
            return;
        }
        agent.m_path.erase(agent.m_path.begin());
    }
    point = agent.m_lastPosition;
}

void PFWorld::ValidateDirection(Point3D<float>& direction, PFObject& agent)
{
    (void)direction;
    (void)agent;
}

void PFWorld::AvoidObstacles(PFObject& agent, Point3D<float>& direction)
{
    (void)agent;
    (void)direction;
}

void PFWorld::InitObstacle(PFObject& agent, bool on, float radius, float strength)
{
    ASSERT(radius >= 0);
    agent.m_obstacle = on;
    agent.m_obstacleRadius = radius;
    agent.m_obstacleStrength = strength;
}

bool PFWorld::ValidatePosition(Point3D<float>& position, PFObject& agent)
{
    (void)position;
    (void)agent;
    return true;
}

bool PFRoom::GetFloorHeightAt(const Point3D<float>& position, float& height) const
{
    (void)position;
    // A blocked room made by hand is a wall's volume; a loaded room keeps its floors whatever its
    // solid bit says.
    if ((m_flags & FLAG_BLOCKED) != 0 && !m_floorsLoaded)
    {
        return false;
    }
    height = m_floor.m_height;
    return true;
}

const PFFloor* PFWorld::GetFloorHeightAt(const Point3D<float>& position, float& height) const
{
    if (m_rooms.empty())
    {
        height = m_openFloor.m_height;
        return &m_openFloor;
    }
    const PFRoom* room = GetRoomAt(position);
    return room != nullptr && room->GetFloorHeightAt(position, height) ? &room->m_floor : nullptr;
}

const PFRoom* PFWorld::GetRoomAt(const Point3D<float>& position) const
{
    for (const PFRoom& room : m_rooms)
    {
        if (room.Contains(position))
        {
            return &room;
        }
    }
    return nullptr;
}

void PFWorld::FlagFloorAsDeadEnd(PFObject& agent, bool deadEnd)
{
    agent.m_deadEndFloor = deadEnd;
}
