#pragma once

#include "Modules/PathFinding/PFGraph.h"
#include "Utils/Point3D.h"

#include <cstdint>
#include <list>
#include <memory>

class PFFloor;
class PFRoom;

/// A game object's agent in the navigation world: where it stands, which floors it may use, its
/// width, its path and its obstacle state. Placed and moved through PFWorld; main thread only.
class PFObject
{
public:
    /// The position keeps its own height when the agent is placed.
    static constexpr std::uint32_t PFO_FREE_HEIGHT = 0x1;
    /// AvoidObstacles acts on the agent (set while its owner walks).
    static constexpr std::uint32_t PFO_AVOID_OBSTACLES = 0x2;
    /// The agent is listed as an obstacle on its floor.
    static constexpr std::uint32_t PFO_IS_OBSTACLE = 0x4;
    /// A listed obstacle pushes other agents (set while its owner is enabled).
    static constexpr std::uint32_t PFO_BLOCKING = 0x8;
    /// Ability bits, matched against the floor types hole (1) and water (2).
    static constexpr std::uint32_t ABILITY_FLYING = 0x1;
    static constexpr std::uint32_t ABILITY_SWIMMING = 0x2;
    /// The step limit of a path search when the owner sets none.
    static constexpr int DEFAULT_PATH_LIMIT = 30;

    PFObject() = default;
    PFObject(const PFObject&) = delete;
    PFObject& operator=(const PFObject&) = delete;
    /// Drops the path and leaves the obstacle list of its floor.
    ~PFObject();

    bool HasPath() const { return !m_path.empty(); }
    /// The point the last FindPath was given (the agent's position after DropPath).
    const Point3D<float>& GetGoal() const { return m_goal; }

    /// False for no floor; true for a plain floor; else true when the agent has every type bit.
    bool CanPathOn(const PFFloor* floor) const;
    bool IsOverAHole() const;
    bool IsInWater() const;
    /// Forgets every leg, the smoothed one too.
    void ClearPath()
    {
        m_path.clear();
        m_smoothedLeg.reset();
        path_smoothIdx = 0;
    }
    bool IsFlying() const { return (m_abilities & ABILITY_FLYING) != 0; }
    bool IsSwimming() const { return (m_abilities & ABILITY_SWIMMING) != 0; }
    void SetFlying(bool on) { SetAbility(ABILITY_FLYING, on); }
    void SetSwimming(bool on) { SetAbility(ABILITY_SWIMMING, on); }

    /// The owning game object (non-owning; null until InitObject).
    const void* m_owner = nullptr;
    std::uint32_t m_flags = PFO_BLOCKING;
    /// The agent's width for edge tests and smoothing, world units (at least 1 once placed).
    float m_size = 1.0f;
    /// Where the agent stands (non-owning; null off the floors).
    PFRoom* m_room = nullptr;
    PFFloor* m_floor = nullptr;
    std::uint32_t m_abilities = ABILITY_SWIMMING;
    Point3D<float> m_position;
    /// The floor's normal under the agent, not normalised.
    Point3D<float> m_normal{0, 0, 1};
    float m_obstacleRadius = 1.0f;
    float m_obstacleStrength = 0.0f;

    /// Legs still ahead, the one walked first (non-owning). The first path_smoothIdx (0 or 1)
    /// legs are the smoothed leg below.
    std::list<PFGInnerEdge*> m_path;
    Point3D<float> m_goal;
    /// The leg used when start and goal share a triangle.
    PFGInnerDirectEdge m_directEdge;
    unsigned path_smoothIdx = 0;
    /// The leg smoothing made in place of the path's first edge, owned while it leads.
    std::unique_ptr<PFGInnerDirectEdge> m_smoothedLeg;
    /// The first leg's ground vector (destination − source, z = 0).
    Point3D<float> m_waypointVec;

    /// Set once the agent has been placed in the world.
    bool m_registered = false;
    /// The owner's footprint radius, world units.
    float m_radius = 0.0f;
    /// The owner's step limit for path searches; 0 means DEFAULT_PATH_LIMIT.
    int m_pathLengthLimit = 0;
    /// The step limit of the last path search.
    unsigned long m_lastSearchLimit = 0;
    /// The world's flush count when the agent took its floor and path: older ones are stale.
    std::uint32_t m_generation = 0;

private:
    void SetAbility(std::uint32_t bit, bool on)
    {
        m_abilities = on ? m_abilities | bit : m_abilities & ~bit;
    }
};
