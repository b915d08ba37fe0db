#pragma once

#include "Utils/Point3D.h"

#include <cstdint>
#include <vector>

struct PFFloor;

/// A game object's agent in the navigation world. Until path finding arrives it holds its flag
/// word, radius, last position, obstacle state and a path of waypoints toward a goal.
class PFObject
{
public:
    /// Flag bit set while the owner walks.
    static constexpr std::uint32_t FLAG_WALKING = 0x2;
    /// Flag bit set while the owner is enabled and cleared while it is disabled.
    static constexpr std::uint32_t FLAG_ENABLED = 0x8;
    /// Flag bits of an agent that crosses any floor (flying) or water (swimming).
    static constexpr std::uint32_t FLAG_FLYING = 0x100;
    static constexpr std::uint32_t FLAG_SWIMMING = 0x200;
    /// The path-length limit used when the agent sets none.
    static constexpr int DEFAULT_PATH_LIMIT = 30;

    bool HasPath() const { return !m_path.empty(); }
    /// The last waypoint; meaningful only with a path.
    const Point3D<float>& GetGoal() const { return m_goal; }
    void SetFlying(bool on) { SetFlag(FLAG_FLYING, on); }
    void SetSwimming(bool on) { SetFlag(FLAG_SWIMMING, on); }
    /// Whether the agent may move over floor: a flying agent over any, others over any floor
    /// that exists (the navigation world has no floor kinds yet).
    bool CanPathOn(const PFFloor* floor) const
    {
        return (m_flags & FLAG_FLYING) != 0 || floor != nullptr;
    }

    std::uint32_t m_flags = 0;
    /// Set once the agent has been entered into the navigation world.
    bool m_registered = false;
    /// World units.
    float m_radius = 0.0f;
    Point3D<float> m_lastPosition;
    /// Waypoints still ahead, the next first.
    std::vector<Point3D<float>> m_path;
    Point3D<float> m_goal;
    /// 0 means DEFAULT_PATH_LIMIT.
    int m_pathLengthLimit = 0;
    /// The limit of the last path search.
    int m_lastSearchLimit = 0;
    bool m_obstacle = false;
    float m_obstacleRadius = 0.0f;
    float m_obstacleStrength = 0.0f;
    /// The floor under the agent is a dead end for paths.
    bool m_deadEndFloor = false;

private:
    void SetFlag(std::uint32_t flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
};
