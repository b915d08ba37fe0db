#pragma once

#include "Modules/PathFinding/PFFloor.h"

#include <memory>
#include <string>
#include <vector>

class PFWorld;

/// A room of the navigation world: the floors loaded from one scene node and their box.
class PFRoom
{
public:
    /// A flag of the room's word: the room is a solid decor (it stops projectiles).
    static constexpr std::uint32_t FLAG_BLOCKED = 0x1;

    /// world and graph are not owned and must outlive the room.
    PFRoom(const char* name, std::uint32_t id, PFWorld* world, PFGInnerGraph* graph);

    /// Loads a floor from a mesh node; false when the node holds no mesh.
    bool _LoadFloor(ferrix::scene::ISceneNode* node, const char* name);
    /// Links this room's floors with other's that lie within 50 units.
    void _Link(PFRoom& other);
    /// Links the room's overlapping floors, then frees their build lists.
    void _PostLoad();
    /// Grows the room's box to contain box.
    void AddToBox(const ferrix::core::aabbox3df& box);

    /// The first floor in load order under p (skipping void and wall floors unless allFloors).
    bool GetFloorHeightAt(const Point3D<float>& p, float* height, Point3D<float>* normal,
                          PFFloor** floor, bool allFloors) const;
    bool GetCollisionAt(const Point3D<float>& p, Point3D<float>& hit,
                        ferrix::core::triangle3df& triangle, PFFloor** floor, bool allFloors) const;
    bool GetCollisionAt(const Point3D<float>& start, const Point3D<float>& end, Point3D<float>& hit,
                        bool allFloors) const;
    bool Contains(const Point3D<float>& p) const { return m_box.isPointInside(p.toVector()); }

    std::string m_name;
    std::uint32_t m_id;
    PFWorld* m_world;
    /// The owner's word (FLAG_BLOCKED).
    std::uint32_t m_flags = 0;
    PFGInnerGraph* m_iGraph;
    std::vector<std::unique_ptr<PFFloor>> m_floors;
    ferrix::core::aabbox3df m_box;
};
