#pragma once

#include "Utils/Point3D.h"

class PFObject;

/// The navigation world (one instance: Singleton<PFWorld>::s_inst). Until path finding arrives
/// it plans straight paths over an open floor: a path is its goal, and every position and
/// direction is accepted. Main thread only.
class PFWorld
{
public:
    /// Plans the agent's path to target within limit steps (replacing any path).
    void FindPath(PFObject& agent, const Point3D<float>& target, int limit);
    void DropPath(PFObject& agent);
    /// Writes the next waypoint into point (the agent's last position without a path); a
    /// waypoint reached (within 80 units on the ground) is passed, and the path ends with it.
    void MovePath(PFObject& agent, Point3D<float>& point);
    void ValidateDirection(Point3D<float>& direction, PFObject& agent);
    void AvoidObstacles(PFObject& agent, Point3D<float>& direction);
    /// Registers the agent as an obstacle (or not); radius >= 0 (check "radius >= 0").
    void InitObstacle(PFObject& agent, bool on, float radius, float strength);
    /// Keeps position on the agent's floors; false when it had to be corrected.
    [[nodiscard]] bool ValidatePosition(Point3D<float>& position, PFObject& agent);
};
