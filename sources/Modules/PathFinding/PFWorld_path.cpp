// The path search runs A* over the triangle-edge midpoints from the node of the agent's triangle
// nearest to it to the node of the goal's triangle nearest to the goal. Legs are smoothed one at
// a time as the agent reaches them: each leg heads for the point where the straight line to the
// goal crosses the next triangle edge, kept half the agent's width inside the edge's ends.
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Modules/PathFinding/PathTests.h"
#include "Utils/Assert.h"
#include "Utils/Point2D.h"
#include "Utils/ProfilingContext.h"

#include "ferrix/os/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{

bool SameTriangle(const ferrix::core::triangle3df& a, const ferrix::core::triangle3df& b)
{
    return a.pointA == b.pointA && a.pointB == b.pointB && a.pointC == b.pointC;
}

/// The candidates at the midpoints of the triangle's edges AB, AC and BC (null where missing).
void EdgeNodes(const PFFloor& floor, const ferrix::core::triangle3df& t, PFGInnerNode* out[3])
{
    const Point3D<float> a(t.pointA), b(t.pointB), c(t.pointC);
    out[0] = floor._GetNodeAt((a + b) * 0.5f);
    out[1] = floor._GetNodeAt((a + c) * 0.5f);
    out[2] = floor._GetNodeAt((b + c) * 0.5f);
}

/// The candidate nearest to point (an earlier one wins ties; missing ones are skipped); null
/// when the triangle has none.
PFGInnerNode* Nearest(PFGInnerNode* const candidates[3], const Point3D<float>& point)
{
    PFGInnerNode* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (candidates[i] == nullptr)
        {
            continue;
        }
        const Point3D<float> d = candidates[i]->m_position - point;
        if (best == nullptr || d.dot(d) < bestDistance)
        {
            best = candidates[i];
            bestDistance = d.dot(d);
        }
    }
    return best;
}

}  // namespace

bool PFWorld::FindPath(PFObject& agent, const Point3D<float>& goal, unsigned long stepLimit)
{
    const ProfilingScope scope("PFWorld::FindPath");
    ForgetStale(agent);
    DropPath(agent);
    agent.m_goal = goal;
    agent.m_lastSearchLimit = stepLimit;
    const bool found = _SearchGraph(&agent, agent.m_position, goal, stepLimit, &agent.m_path);
    if (found)
    {
        _SmoothPath(agent);
        _CalcWaypointVec(agent);
    }
    return found;
}

bool PFWorld::_SearchGraph(PFObject* agent, const Point3D<float>& from, const Point3D<float>& to,
                           unsigned long stepLimit, std::list<PFGInnerEdge*>* path)
{
    Point3D<float> hit;
    ferrix::core::triangle3df fromTriangle, toTriangle;
    PFFloor* fromFloor = nullptr;
    PFFloor* toFloor = nullptr;
    if (!GetCollisionAt(from, hit, fromTriangle, nullptr, &fromFloor, false) ||
        !GetCollisionAt(to, hit, toTriangle, nullptr, &toFloor, false))
    {
        return false;
    }
    const auto direct = [&]()
    {
        if (agent != nullptr && path != nullptr)
        {
            agent->m_directEdge.m_source = from;
            agent->m_directEdge.m_destination = to;
            path->push_back(&agent->m_directEdge);
        }
        return true;
    };
    if (SameTriangle(fromTriangle, toTriangle))
    {
        return direct();
    }
    PFGInnerNode* fromNodes[3];
    PFGInnerNode* toNodes[3];
    EdgeNodes(*fromFloor, fromTriangle, fromNodes);
    EdgeNodes(*toFloor, toTriangle, toNodes);
    PFGInnerNode* start = Nearest(fromNodes, from);
    PFGInnerNode* goal = Nearest(toNodes, to);
    if (start == nullptr || goal == nullptr)
    {
        return false;
    }
    if (start == goal)
    {
        return direct();
    }
    const auto limit = static_cast<std::uint32_t>(std::min<unsigned long>(stepLimit, UINT32_MAX));
    for (auto it = m_failCache.rbegin(); it != m_failCache.rend(); ++it)
    {
        if (it->start == start && it->goal == goal && it->limit == limit)
        {
            return false;
        }
    }
    sfc::math::graph::AlgoAStar<PFGInnerGraph, CairnIPhoneHeuristic> search(*m_iGraph,
                                                                            m_searchMarks);
    const ferrix::core::u64 began = ferrix::os::Timer::getMicroSeconds();
    const bool found =
        agent != nullptr
            ? search.findNode(start->getID(), PFInnerTest_Default(goal, *agent), stepLimit, path)
            : search.findNode(start->getID(), PFInnerTest_Anonymous(goal), stepLimit, path);
    RecordSearchTime(ferrix::os::Timer::getMicroSeconds() - began);
    if (!found)
    {
        if (m_failCache.size() > FAIL_CACHE_SIZE)
        {
            m_failCache.clear();
        }
        m_failCache.push_back({start, goal, limit});
        if (path != nullptr)
        {
            path->clear();
        }
        return false;
    }
    if (path != nullptr && path->size() > 1)
    {
        const PFGInnerNode* last = path->back()->getFromNode();
        if (last == toNodes[0] || last == toNodes[1] || last == toNodes[2])
        {
            path->pop_back();
        }
    }
    return true;
}

void PFWorld::RecordSearchTime(std::uint64_t microseconds)
{
    const auto time = static_cast<std::uint32_t>(std::min<std::uint64_t>(microseconds, UINT32_MAX));
    if (m_searchTimes.size() == SEARCH_STATS)
    {
        m_searchTimeSum -= m_searchTimes.front();
        m_searchTimes.pop_front();
    }
    m_searchTimes.push_back(time);
    m_searchTimeSum += time;
}

void PFWorld::_SmoothPath(PFObject& agent)
{
    if (agent.m_path.empty())
    {
        ReportAssertFailure("pfo.path.size() > 0", __FILE__, __LINE__);
        return;
    }
    if (agent.path_smoothIdx != 0)
    {
        return;
    }
    agent.path_smoothIdx = 1;
    PFGInnerEdge* first = agent.m_path.front();
    const PFGInnerNode* to = first->getToNode();
    agent.m_smoothedLeg =
        std::make_unique<PFGInnerDirectEdge>(first->GetSource(), first->GetDestination());
    PFGInnerDirectEdge* smoothed = agent.m_smoothedLeg.get();
    agent.m_path.front() = smoothed;
    if (to == nullptr)
    {
        return;
    }
    const float b = (to->m_length - agent.m_size) * 0.5f;
    const Point3D<float> a1 = to->m_position + to->m_direction * b;
    const Point3D<float> a2 = to->m_position - to->m_direction * b;
    Point2D<float> cross;
    float ua = 0.0f, ub = 0.0f;
    const int where = Point2D<float>::lineIntersection(
        {a1.x, a1.y}, {a2.x, a2.y}, {smoothed->m_source.x, smoothed->m_source.y},
        {agent.m_goal.x, agent.m_goal.y}, cross, ua, ub);
    if (where == Point2D<float>::CROSS_INSIDE_A || where == Point2D<float>::CROSS_INSIDE_BOTH)
    {
        smoothed->m_destination.x = cross.x;
        smoothed->m_destination.y = cross.y;
    }
    else if (where == Point2D<float>::CROSS_INSIDE_B)
    {
        const Point3D<float>& end = ua < 0.0f ? a1 : a2;
        smoothed->m_destination.x = end.x;
        smoothed->m_destination.y = end.y;
    }
}

void PFWorld::_CalcWaypointVec(PFObject& agent)
{
    if (agent.m_path.empty())
    {
        ReportAssertFailure("pfo.path.size() > 0", __FILE__, __LINE__);
        return;
    }
    const PFGInnerEdge* first = agent.m_path.front();
    const Point3D<float> v = first->GetDestination() - first->GetSource();
    agent.m_waypointVec = {v.x, v.y, 0.0f};
}

bool PFWorld::MovePath(PFObject& agent, Point3D<float>& point)
{
    ForgetStale(agent);
    if (agent.m_path.empty())
    {
        point = agent.m_position;
        return false;
    }
    PFGInnerEdge* first = agent.m_path.front();
    point = first->GetDestination();
    const Point3D<float> walked = agent.m_position - first->GetSource();
    if (walked.x * agent.m_waypointVec.x + walked.y * agent.m_waypointVec.y < 0.0f)
    {
        return true;
    }
    agent.m_path.pop_front();
    if (agent.path_smoothIdx > 0)
    {
        --agent.path_smoothIdx;
        agent.m_smoothedLeg.reset();
    }
    if (agent.m_path.empty())
    {
        point = agent.m_goal;
        return false;
    }
    _SmoothPath(agent);
    _CalcWaypointVec(agent);
    point = agent.m_path.front()->GetDestination();
    return true;
}

void PFWorld::DropPath(PFObject& agent)
{
    if (agent.m_path.empty())
    {
        return;
    }
    ASSERT(agent.path_smoothIdx <= agent.m_path.size());
    agent.ClearPath();
    agent.m_goal = agent.m_position;
}

void PFWorld::FlagFloorAsDeadEnd(PFObject& agent, bool deadEnd)
{
    ForgetStale(agent);
    if (agent.m_floor == nullptr)
    {
        return;
    }
    agent.m_floor->m_linkFlags = deadEnd ? agent.m_floor->m_linkFlags | PFFloor::LINK_DEAD_END
                                         : agent.m_floor->m_linkFlags & ~PFFloor::LINK_DEAD_END;
}
