#pragma once

#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"

#include <cstdint>
#include <deque>
#include <string>

namespace ferrix::scene
{
class ISceneNode;
}
class GameObject;
class PFObject;
class PFWorld;

/// A walkable surface of the navigation world: its height and flag word.
struct PFFloor
{
    /// Flag bit of a floor that stops nothing that flies over it.
    static constexpr std::uint32_t FLAG_PASSABLE = 1u << 25;

    float m_height = 0.0f;
    std::uint32_t m_flags = 0;
};

/// A room of the navigation world: a ground rectangle with one floor, or none when blocked.
struct PFRoom
{
    /// Flag bit of a room that nothing may enter (a wall's volume), and that stops projectiles.
    static constexpr std::uint32_t FLAG_BLOCKED = 0x1;

    bool Contains(const Point3D<float>& position) const
    {
        return position.x >= m_minX && position.x <= m_maxX && position.y >= m_minY &&
               position.y <= m_maxY;
    }
    /// The room's floor height, or false for a blocked room without loaded floors.
    bool GetFloorHeightAt(const Point3D<float>& position, float& height) const;

    /// Grows the room's box (and its ground rectangle) to contain box.
    void AddToBox(const ferrix::core::aabbox3d<float>& box);

    float m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    std::uint32_t m_flags = 0;
    PFFloor m_floor;
    /// Set for rooms loaded from a model: its name and id, its floors' box and its world.
    std::string m_name;
    std::uint32_t m_id = 0;
    ferrix::core::aabbox3d<float> m_box;
    PFWorld* m_world = nullptr;
    bool m_floorsLoaded = false;
};

/// The navigation world (one instance: Singleton<PFWorld>::s_inst). Until path finding arrives
/// it plans straight paths over an open floor: a path is its goal, and every position and
/// direction is accepted. Without rooms the floor (height 0) is everywhere; once rooms are
/// added, only they have floors. Main thread only.
class PFWorld
{
public:
    /// Enters a game object's agent into the world at position with size (world units: the
    /// larger of its footprint's sides); a static agent never moves. From then on the agent is
    /// registered and its owner keeps its obstacle state and radius up to date. owner is not
    /// kept.
    void InitObject(PFObject& agent, bool isStatic, const Point3D<float>& position, float size,
                    const GameObject* owner);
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
    /// Marks the floor under the agent as a dead end for paths (a closed door), or clears it.
    void FlagFloorAsDeadEnd(PFObject& agent, bool deadEnd);

    /// The floor under position and its height there, or null (height untouched) when
    /// position lies in no open room.
    const PFFloor* GetFloorHeightAt(const Point3D<float>& position, float& height) const;
    /// The room containing position (the first added), or null.
    const PFRoom* GetRoomAt(const Point3D<float>& position) const;
    void AddRoom(const PFRoom& room) { m_rooms.push_back(room); }
    void ClearRooms()
    {
        m_rooms.clear();
        m_box = ferrix::core::aabbox3d<float>();
        m_hasBox = false;
    }
    /// Builds a room from the mesh nodes named "floor" below node (the model of a level object
    /// of module id) and answers it, or null when the model holds no floor (or node is null).
    /// The room is owned by the world and lives until ClearRooms.
    PFRoom* LoadRoom(ferrix::scene::ISceneNode* node, std::uint32_t id, const char* name);
    /// The union of the loaded rooms' boxes; rooms loaded later grow it.
    ferrix::core::aabbox3d<float>& GetBox() { return m_box; }

private:
    /// Rooms keep their address while others are added.
    std::deque<PFRoom> m_rooms;
    ferrix::core::aabbox3d<float> m_box;
    bool m_hasBox = false;
    PFFloor m_openFloor;
};
