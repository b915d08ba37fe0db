#pragma once

#include "Modules/PathFinding/PFGraph.h"
#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/triangle3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ferrix::scene
{
class ISceneNode;
class ITriangleSelector;
}  // namespace ferrix::scene
class PFRoom;

/// Orders node positions: x and y agree within 0.0001, z exactly.
struct CompPos
{
    bool operator()(const Point3D<float>& a, const Point3D<float>& b) const;
};

/// One walkable surface: the triangles of one floor mesh (world space, in an octree for height
/// and ray queries), its type, and the graph nodes made from its triangle edges.
class PFFloor
{
public:
    /// Link flags.
    static constexpr std::uint32_t LINK_WALKABLE = 0x1;
    static constexpr std::uint32_t LINK_DEAD_END = 0x2;
    static constexpr std::uint32_t LINK_NO_NODES = 0x1000000;
    static constexpr std::uint32_t LINK_NO_EDGES = 0x2000000;
    static constexpr std::uint32_t LINK_NO_LINK = 0x4000000;
    /// Floor types.
    static constexpr std::uint32_t TYPE_HOLE = 0x1;
    static constexpr std::uint32_t TYPE_WATER = 0x2;
    static constexpr std::uint32_t TYPE_VOID = 0x1000000;
    static constexpr std::uint32_t TYPE_WALL = 0x2000000;

    /// An edge on the floor's border that got no node, kept until post-load to link floors.
    struct InvalidNode
    {
        Point3D<float> mid, p1, p2;
        PFGInnerNode* others[2];
        Point3D<float> normal;
    };

    /// room and graph are not owned and must outlive the floor.
    PFFloor(const char* name, PFRoom* room, PFGInnerGraph* graph);
    ~PFFloor();
    PFFloor(const PFFloor&) = delete;
    PFFloor& operator=(const PFFloor&) = delete;

    /// Reads the floor's type from its parent's user properties, takes the mesh's triangles in
    /// world space and makes the nodes and edges. False (and the floor answers nothing) when
    /// node holds no mesh.
    [[nodiscard]] bool _LoadNavMesh(ferrix::scene::ISceneNode* node);
    void _CreateNodes(const ferrix::core::triangle3df* triangles, std::size_t count);
    /// The node at the midpoint of p1-p2 (made when new), or null on the floor's border.
    PFGInnerNode* _CreateNode(const Point3D<float>& p1, const Point3D<float>& p2,
                              const Point3D<float>& normal, bool noTest);
    PFGInnerEdge* _CreateEdge(PFGInnerNode* from, PFGInnerNode* to);
    /// Joins this floor's border nodes to other's.
    void _Link(PFFloor& other);
    /// Frees the build lists.
    void _PostLoad();
    /// The node stored under point, or null.
    PFGInnerNode* _GetNodeAt(const Point3D<float>& point) const;

    /// Height (the hit's z) and normal (not normalised) of the floor under p, within the box.
    bool GetFloorHeightAt(const Point3D<float>& p, float* height, Point3D<float>* normal) const;
    /// The hit and triangle of the vertical ray at p, within the box.
    bool GetCollisionAt(const Point3D<float>& p, Point3D<float>& hit,
                        ferrix::core::triangle3df& triangle) const;
    /// The hit of the segment start-end nearest to start.
    bool GetCollisionAt(const Point3D<float>& start, const Point3D<float>& end,
                        Point3D<float>& hit) const;

    /// The point of the floor nearest to p over the ground (x and y), moved inset units inside
    /// its triangle and raised onto it; true (out and bestSquared, its squared ground distance,
    /// replaced) only when it lies nearer than bestSquared.
    bool GetNearestPoint(const Point3D<float>& p, float inset, Point3D<float>& out,
                         float& bestSquared) const;

    bool IsUnlinked() const { return (m_linkFlags & LINK_NO_LINK) != 0; }
    /// Void and wall floors answer queries only when asked for all floors.
    bool IsSolidOrVoid() const { return (m_type & (TYPE_VOID | TYPE_WALL)) != 0; }
    std::size_t GetNodeCount() const { return m_nodes.size(); }
    /// The number of triangles the floor answers queries with.
    std::size_t GetTriangleCount() const;

    std::string m_name;
    PFRoom* m_room;
    std::uint32_t m_linkFlags = LINK_WALKABLE;
    std::uint32_t m_type = 0;
    std::string m_typeText;
    /// The floor mesh node (held; hidden).
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_node;
    /// The mesh's box, widened by 1000 down and up.
    ferrix::core::aabbox3df m_box;
    Point3D<float> m_position;
    PFGInnerGraph* m_iGraph;
    std::set<PFFloor*> m_linked;

private:
    bool Ray(const Point3D<float>& start, const Point3D<float>& end, Point3D<float>& hit,
             ferrix::core::triangle3df& triangle) const;

    boost::intrusive_ptr<ferrix::scene::ITriangleSelector> m_selector;
    /// Room for the triangles a ray query may return, kept between queries (main thread only).
    mutable std::vector<ferrix::core::triangle3df> m_scratch;
    std::map<Point3D<float>, PFGInnerNode*, CompPos> m_nodes;
    std::vector<InvalidNode> m_invalid;
    std::vector<std::pair<InvalidNode, PFGInnerNode*>> m_boundary;
};
