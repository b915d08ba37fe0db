// Agents stand on floors they may use: moves onto other floors, or up or down a step of the
// maximum height or more, are refused. A direction that would leave the floor turns along the
// crossed triangle edge. Obstacles push agents on the same floor, the push falling off with
// distance; obstacles beyond the agent's next waypoint or goal are ignored.
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float SAME_POSITION = 0.0001f;
/// How far ahead a direction is probed, world units.
constexpr float PROBE_DISTANCE = 10.0f;
constexpr float PARALLEL = 0.000001f;
constexpr float HALF_PI = 1.5707964f;
/// With several obstacles, a deflection of at least this much turns the agent by exactly it.
constexpr float AVOID_TURN_RAD = 0.0872664600610733f;

Point3D<float> Normalised(const Point3D<float>& v)
{
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

/// Whether ground segments p1-p2 and q1-q2 meet (ends included).
bool SegmentsCross(const Point3D<float>& p1, const Point3D<float>& p2, const Point3D<float>& q1,
                   const Point3D<float>& q2)
{
    const float rx = p2.x - p1.x, ry = p2.y - p1.y;
    const float sx = q2.x - q1.x, sy = q2.y - q1.y;
    const float denominator = rx * sy - ry * sx;
    if (std::fabs(denominator) <= PARALLEL)
    {
        return false;
    }
    const float t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / denominator;
    const float u = ((q1.x - p1.x) * ry - (q1.y - p1.y) * rx) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool TypeAllowed(std::uint32_t type, unsigned long allowed)
{
    return type == 0 || (allowed & type) == type;
}

float GroundDistanceSquared(const Point3D<float>& a, const Point3D<float>& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

void PFWorld::ForgetStale(PFObject& agent) const
{
    if (agent.m_generation == m_generation)
    {
        return;
    }
    agent.m_generation = m_generation;
    agent.m_room = nullptr;
    agent.m_floor = nullptr;
    agent.m_flags &= ~PFObject::PFO_IS_OBSTACLE;
    // The graph edges of the path went with the old world.
    agent.ClearPath();
}

void PFWorld::InitObject(PFObject& agent, bool freeHeight, const Point3D<float>& position,
                         float size, const void* owner)
{
    ForgetStale(agent);
    agent.m_owner = owner;
    agent.m_registered = true;
    agent.m_flags = freeHeight ? agent.m_flags | PFObject::PFO_FREE_HEIGHT
                               : agent.m_flags & ~PFObject::PFO_FREE_HEIGHT;
    agent.m_size = size < 1.0f ? 1.0f : size;
    agent.m_position = position;
    (void)GetFloorHeightAt(position, freeHeight ? nullptr : &agent.m_position.z, &agent.m_normal,
                           &agent.m_room, &agent.m_floor, false);
}

// ---- Positions and directions ----

bool PFWorld::ValidatePosition(Point3D<float>& pos, PFObject* agent)
{
    if (agent == nullptr)
    {
        float height = 0.0f;
        if (!InWorld(pos))
        {
            return false;
        }
        if (GetFloorHeightAt(pos, &height, nullptr, nullptr, nullptr, false))
        {
            pos.z = height;
        }
        return true;
    }
    ForgetStale(*agent);
    if (agent->m_position == pos)
    {
        return true;
    }
    float height = 0.0f;
    Point3D<float> normal;
    PFRoom* room = agent->m_room;
    PFFloor* floor = nullptr;
    bool found =
        agent->m_floor != nullptr && agent->m_floor->GetFloorHeightAt(pos, &height, &normal);
    if (found)
    {
        floor = agent->m_floor;
    }
    else if (room != nullptr)
    {
        found = room->GetFloorHeightAt(pos, &height, &normal, &floor, false);
    }
    if (!found)
    {
        found = GetFloorHeightAt(pos, &height, &normal, &room, &floor, false);
    }
    if (!found)
    {
        pos = agent->m_position;
        return false;
    }
    if (!agent->CanPathOn(floor) || (!m_warmUp && !(std::fabs(height - pos.z) < m_maxStepHeight)))
    {
        pos = agent->m_position;
        return true;
    }
    _ChangeObstacleParentList(*agent, floor);
    agent->m_position = {pos.x, pos.y, height};
    pos.z = height;
    agent->m_normal = normal;
    agent->m_room = room;
    agent->m_floor = floor;
    return true;
}

bool PFWorld::ValidateDirection(Point3D<float>& direction, PFObject& agent)
{
    ForgetStale(agent);
    return ValidateDirection(direction, agent.m_position, agent.m_size, agent.m_abilities);
}

bool PFWorld::ValidateDirection(Point3D<float>& dir, const Point3D<float>& pos, float size,
                                unsigned long allowed)
{
    (void)size;
    Point3D<float> hit;
    ferrix::core::triangle3df triangle;
    PFFloor* floor = nullptr;
    if (!GetCollisionAt(pos, hit, triangle, nullptr, &floor, false) ||
        !TypeAllowed(floor->m_type, allowed))
    {
        return false;
    }
    const Point3D<float> ahead = pos + Normalised(dir) * PROBE_DISTANCE;
    PFFloor* aheadFloor = nullptr;
    if (GetFloorHeightAt(ahead, nullptr, nullptr, nullptr, &aheadFloor, false) &&
        TypeAllowed(aheadFloor->m_type, allowed))
    {
        return true;
    }
    const Point3D<float> a(triangle.pointA), b(triangle.pointB), c(triangle.pointC);
    const Point3D<float> edges[3][2] = {{a, b}, {a, c}, {b, c}};
    const Point3D<float>* crossed = nullptr;
    for (const auto& edge : edges)
    {
        if (SegmentsCross(pos, ahead, edge[0], edge[1]))
        {
            crossed = edge;
            break;
        }
    }
    if (crossed == nullptr)
    {
        return true;
    }
    Point3D<float> along{crossed[0].x - crossed[1].x, crossed[0].y - crossed[1].y, 0.0f};
    const Point3D<float> ground{dir.x, dir.y, 0.0f};
    if (!(along.angle(ground) < HALF_PI))
    {
        along = along * -1.0f;
    }
    const Point3D<float> unit = Normalised(along);
    if (!GetFloorHeightAt(pos + unit * PROBE_DISTANCE, nullptr, nullptr, nullptr, nullptr, false))
    {
        return false;
    }
    dir = unit * dir.length();
    return true;
}

// ---- Obstacles ----

void PFWorld::InitObstacle(PFObject& agent, bool on, float radius, float strength)
{
    ASSERT(radius >= 0.0f);
    ForgetStale(agent);
    const bool listed = (agent.m_flags & PFObject::PFO_IS_OBSTACLE) != 0;
    if (on && strength != 0.0f)
    {
        if (!listed)
        {
            if (agent.m_floor == nullptr)
            {
                (void)GetFloorHeightAt(agent.m_position, nullptr, &agent.m_normal, &agent.m_room,
                                       &agent.m_floor, false);
            }
            if (agent.m_floor == nullptr)
            {
                return;
            }
            m_obstacles[agent.m_floor].push_back(&agent);
        }
        agent.m_obstacleRadius = radius;
        agent.m_obstacleStrength = strength;
        agent.m_flags |= PFObject::PFO_IS_OBSTACLE;
        return;
    }
    if (listed)
    {
        if (const auto list = m_obstacles.find(agent.m_floor); list != m_obstacles.end())
        {
            const auto it = std::find(list->second.begin(), list->second.end(), &agent);
            if (it != list->second.end())
            {
                list->second.erase(it);
            }
        }
    }
    agent.m_obstacleRadius = 0.0f;
    agent.m_obstacleStrength = 0.0f;
    agent.m_flags &= ~PFObject::PFO_IS_OBSTACLE;
}

void PFWorld::_ChangeObstacleParentList(PFObject& agent, PFFloor* floor)
{
    if ((agent.m_flags & PFObject::PFO_IS_OBSTACLE) == 0 || agent.m_floor == floor)
    {
        return;
    }
    const auto list = m_obstacles.find(agent.m_floor);
    if (list == m_obstacles.end())
    {
        return;
    }
    const auto it = std::find(list->second.begin(), list->second.end(), &agent);
    if (it == list->second.end())
    {
        return;
    }
    list->second.erase(it);
    m_obstacles[floor].push_back(&agent);
}

int PFWorld::_CalcObstaclesForce(const PFObject& agent, Point3D<float>& force,
                                 std::vector<ObstacleForce>* details) const
{
    force = {};
    int count = 0;
    const auto list = m_obstacles.find(agent.m_floor);
    if (list == m_obstacles.end())
    {
        return 0;
    }
    constexpr std::uint32_t PUSHING = PFObject::PFO_IS_OBSTACLE | PFObject::PFO_BLOCKING;
    for (const PFObject* o : list->second)
    {
        ASSERT(o);
        if (o == nullptr || o == &agent || (o->m_flags & PUSHING) != PUSHING)
        {
            continue;
        }
        // Bodies that pass through each other do not push either.
        if (m_bodyFilter != nullptr && agent.m_owner != nullptr && o->m_owner != nullptr &&
            !m_bodyFilter(agent.m_owner, o->m_owner))
        {
            continue;
        }
        const Point3D<float> d{agent.m_position.x - o->m_position.x,
                               agent.m_position.y - o->m_position.y, 0.0f};
        const float m = d.dot(d);
        if (!agent.m_path.empty() &&
            GroundDistanceSquared(agent.m_path.front()->GetDestination(), agent.m_position) <= m)
        {
            continue;
        }
        if (GroundDistanceSquared(agent.m_goal, agent.m_position) <= m)
        {
            continue;
        }
        const float reach = agent.m_size + o->m_size + o->m_obstacleRadius;
        // An obstacle at the agent's own spot has no direction to push in.
        if (!(m < reach * reach) || m <= 0.0f)
        {
            continue;
        }
        const float k = 1.0f - m / (reach * reach);
        const Point3D<float> push = d * (k * o->m_obstacleStrength / std::sqrt(m));
        force = force + push;
        ++count;
        if (details != nullptr)
        {
            details->push_back({push, k, o});
        }
    }
    return count;
}

void PFWorld::AvoidObstacles(PFObject& agent, Point3D<float>& dir)
{
    ForgetStale(agent);
    if (agent.m_floor == nullptr || (agent.m_flags & PFObject::PFO_FREE_HEIGHT) != 0 ||
        (agent.m_flags & PFObject::PFO_AVOID_OBSTACLES) == 0)
    {
        return;
    }
    Point3D<float> force;
    const int count = _CalcObstaclesForce(agent, force, nullptr);
    if (count == 0 || force.dot(dir) >= 0.0f)
    {
        return;
    }
    Point3D<float> side = Normalised({dir.y, -dir.x, 0.0f});
    const float t = force.dot(side);
    if (std::fabs(t) >= SAME_POSITION && t < 0.0f)
    {
        side = side * -1.0f;
    }
    const Point3D<float> candidate = dir + side * force.length();
    if (count > 1 && candidate.angle(dir) >= AVOID_TURN_RAD)
    {
        dir = dir + side * (dir.length() * std::tan(AVOID_TURN_RAD));
    }
    else
    {
        dir = candidate;
    }
}
