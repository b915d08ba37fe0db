// A floor keeps its mesh's triangles in world space in an octree selector: height and ray
// queries cast a segment through it and take the hit nearest to the segment's start. Its graph
// nodes are the midpoints of triangle edges that have floor on both sides; border edges are kept
// as InvalidNode records until the world links floors that touch.
#include "Modules/PathFinding/PFFloor.h"

#include "Utils/Assert.h"
#include "Utils/UserProperties.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/core/line3d.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/ITriangleSelector.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr float SAME_POSITION = 0.0001f;
/// How far the box reaches above and below the mesh, and the vertical ray's half length.
constexpr float FLOOR_REACH = 1000.0f;
/// Octree nodes split above this many triangles.
constexpr int OCTREE_POLYGONS = 15;
/// Border nodes of two floors are linked only within this height difference.
constexpr float LINK_HEIGHT = 100.0f;

Point3D<float> Cross(const Point3D<float>& a, const Point3D<float>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point3D<float> Normalised(const Point3D<float>& v)
{
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

struct FloorTypeWord
{
    const char* word;
    std::uint32_t type;
};
constexpr FloorTypeWord FLOOR_TYPES[] = {{"void", PFFloor::TYPE_VOID},
                                         {"wall", PFFloor::TYPE_WALL},
                                         {"hole", PFFloor::TYPE_HOLE},
                                         {"water", PFFloor::TYPE_WATER}};

}  // namespace

bool CompPos::operator()(const Point3D<float>& a, const Point3D<float>& b) const
{
    if (std::fabs(a.x - b.x) < SAME_POSITION)
    {
        return std::fabs(a.y - b.y) < SAME_POSITION ? a.z < b.z : a.y < b.y;
    }
    return a.x < b.x;
}

PFFloor::PFFloor(const char* name, PFRoom* room, PFGInnerGraph* graph)
    : m_name(name != nullptr ? name : ""), m_room(room), m_iGraph(graph)
{
    ASSERT(m_room);
    ASSERT(m_iGraph);
}

PFFloor::~PFFloor() = default;

// ---- Building ----

bool PFFloor::_LoadNavMesh(ferrix::scene::ISceneNode* node)
{
    if (node == nullptr || node->getParent() == nullptr)
    {
        ReportAssertFailure("node->getParent()", __FILE__, __LINE__);
        return false;
    }
    const UserProperties properties(node->getParent()->getUserPropertyStr());
    if (const auto it = properties.m_properties.find("floortypes");
        it != properties.m_properties.end())
    {
        m_typeText = it->second;
    }
    for (const FloorTypeWord& word : FLOOR_TYPES)
    {
        if (m_typeText.find(word.word) != std::string::npos)
        {
            m_type |= word.type;
        }
    }
    if (IsSolidOrVoid())
    {
        m_linkFlags |= LINK_NO_NODES | LINK_NO_EDGES | LINK_NO_LINK;
    }
    const ferrix::scene::E_SCENE_NODE_TYPE type = node->getType();
    if (type != ferrix::scene::ESNT_MESH && type != ferrix::collada::ESNT_COLLADA_MESH)
    {
        return false;
    }
    const boost::intrusive_ptr<ferrix::scene::IMesh> mesh =
        static_cast<ferrix::scene::IMeshSceneNode*>(node)->getMesh();
    node->updateAbsolutePosition(false);
    m_node = node;
    m_node->setVisible(false);
    m_position = Point3D<float>(node->getAbsolutePosition());
    m_selector = ferrix::scene::createOctTreeTriangleSelector(mesh, node, OCTREE_POLYGONS, true);
    std::vector<ferrix::core::triangle3df> triangles(
        static_cast<std::size_t>(std::max(0, m_selector->getTriangleCount())));
    ferrix::core::s32 count = 0;
    m_selector->getTriangles(triangles.data(), static_cast<ferrix::core::s32>(triangles.size()),
                             count, nullptr);
    triangles.resize(static_cast<std::size_t>(std::max(0, count)));
    // The box of the world-space triangles: a mesh's own box may be stale after editing.
    m_box = triangles.empty() ? node->getTransformedBoundingBox()
                              : ferrix::core::aabbox3df(triangles[0].pointA);
    for (const ferrix::core::triangle3df& triangle : triangles)
    {
        m_box.addInternalPoint(triangle.pointA);
        m_box.addInternalPoint(triangle.pointB);
        m_box.addInternalPoint(triangle.pointC);
    }
    m_box.minEdge.z -= FLOOR_REACH;
    m_box.maxEdge.z += FLOOR_REACH;
    _CreateNodes(triangles.data(), triangles.size());
    return true;
}

void PFFloor::_CreateNodes(const ferrix::core::triangle3df* triangles, std::size_t count)
{
    if ((m_linkFlags & LINK_NO_NODES) != 0)
    {
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const Point3D<float> a(triangles[i].pointA);
        const Point3D<float> b(triangles[i].pointB);
        const Point3D<float> c(triangles[i].pointC);
        const Point3D<float> normal = Cross(c - a, b - a);
        PFGInnerNode* nodes[3] = {_CreateNode(a, b, normal, false),
                                  _CreateNode(a, c, normal, false),
                                  _CreateNode(b, c, normal, false)};
        for (int from = 0; from < 3; ++from)
        {
            for (int to = 0; to < 3; ++to)
            {
                if (from != to)
                {
                    (void)_CreateEdge(nodes[from], nodes[to]);
                }
            }
        }
        const Point3D<float> ends[3][2] = {{a, b}, {a, c}, {b, c}};
        const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
        for (int k = 0; k < 3; ++k)
        {
            if (nodes[k] == nullptr)
            {
                m_invalid.push_back({(ends[k][0] + ends[k][1]) * 0.5f,
                                     ends[k][0],
                                     ends[k][1],
                                     {nodes[others[k][0]], nodes[others[k][1]]},
                                     normal});
            }
        }
    }
}

PFGInnerNode* PFFloor::_CreateNode(const Point3D<float>& p1, const Point3D<float>& p2,
                                   const Point3D<float>& normal, bool noTest)
{
    if ((m_linkFlags & LINK_NO_NODES) != 0)
    {
        return nullptr;
    }
    const Point3D<float> mid = (p1 + p2) * 0.5f;
    if (const auto it = m_nodes.find(mid); it != m_nodes.end())
    {
        return it->second;
    }
    if (!noTest)
    {
        const Point3D<float> side = Normalised(Cross(p2 - p1, normal));
        if (!GetFloorHeightAt(mid + side, nullptr, nullptr) ||
            !GetFloorHeightAt(mid - side, nullptr, nullptr))
        {
            return nullptr;
        }
    }
    const float length = (p2 - p1).length();
    PFGInnerNode* node = m_iGraph->CreateNode(mid, Normalised(p2 - p1), length, this);
    m_nodes.emplace(mid, node);
    return node;
}

PFGInnerEdge* PFFloor::_CreateEdge(PFGInnerNode* from, PFGInnerNode* to)
{
    if ((m_linkFlags & LINK_NO_EDGES) != 0 || from == nullptr || to == nullptr)
    {
        return nullptr;
    }
    PFGInnerEdge* edge = m_iGraph->addEdge(from->getID(), to->getID());
    if (edge != nullptr)
    {
        edge->m_distance = (to->m_position - from->m_position).length();
        edge->m_width = std::min(from->m_length, to->m_length);
        edge->setWeight(edge->m_distance);
    }
    return edge;
}

// ---- Linking ----

namespace
{

/// The pairs (record, node) for floor's records whose midpoint lies in other's widened box.
void CollectBoundary(PFFloor& floor, const std::vector<PFFloor::InvalidNode>& records,
                     const ferrix::core::aabbox3df& otherBox,
                     std::vector<std::pair<PFFloor::InvalidNode, PFGInnerNode*>>& out)
{
    ferrix::core::aabbox3df box = otherBox;
    box.minEdge -= ferrix::core::vector3df(1, 1, 1);
    box.maxEdge += ferrix::core::vector3df(1, 1, 1);
    for (const PFFloor::InvalidNode& record : records)
    {
        if (box.isPointInside(record.mid.toVector()))
        {
            out.emplace_back(record, floor._CreateNode(record.p1, record.p2, record.normal, true));
        }
    }
}

}  // namespace

void PFFloor::_Link(PFFloor& other)
{
    if (IsUnlinked() || other.IsUnlinked())
    {
        return;
    }
    const std::size_t ownStart = m_boundary.size();
    const std::size_t otherStart = other.m_boundary.size();
    CollectBoundary(*this, m_invalid, other.m_box, m_boundary);
    CollectBoundary(other, other.m_invalid, m_box, other.m_boundary);
    for (std::size_t i = ownStart; i < m_boundary.size(); ++i)
    {
        const auto& [r, n] = m_boundary[i];
        for (PFGInnerNode* o : r.others)
        {
            (void)_CreateEdge(n, o);
            (void)_CreateEdge(o, n);
        }
        for (std::size_t j = otherStart; j < other.m_boundary.size(); ++j)
        {
            const auto& [s, m] = other.m_boundary[j];
            if (i == ownStart)
            {
                for (PFGInnerNode* o : s.others)
                {
                    (void)other._CreateEdge(m, o);
                    (void)other._CreateEdge(o, m);
                }
            }
            if (n != nullptr && m != nullptr)
            {
                const Point3D<float> gap = n->m_position - m->m_position;
                const float reach = n->m_length + m->m_length;
                if (gap.dot(gap) < reach * reach &&
                    std::fabs(n->m_position.z - m->m_position.z) < LINK_HEIGHT)
                {
                    (void)_CreateEdge(n, m);
                    (void)other._CreateEdge(m, n);
                }
            }
            m_linked.insert(&other);
            other.m_linked.insert(this);
        }
    }
}

void PFFloor::_PostLoad()
{
    m_invalid.clear();
    m_invalid.shrink_to_fit();
    m_boundary.clear();
    m_boundary.shrink_to_fit();
}

std::size_t PFFloor::GetTriangleCount() const
{
    return m_selector ? static_cast<std::size_t>(std::max(0, m_selector->getTriangleCount())) : 0;
}

PFGInnerNode* PFFloor::_GetNodeAt(const Point3D<float>& point) const
{
    const auto it = m_nodes.find(point);
    return it != m_nodes.end() ? it->second : nullptr;
}

// ---- Queries ----

bool PFFloor::Ray(const Point3D<float>& start, const Point3D<float>& end, Point3D<float>& hit,
                  ferrix::core::triangle3df& triangle) const
{
    if (!m_selector)
    {
        return false;
    }
    const ferrix::core::line3df line(start.toVector(), end.toVector());
    std::vector<ferrix::core::triangle3df>& candidates = m_scratch;
    candidates.resize(static_cast<std::size_t>(std::max(0, m_selector->getTriangleCount())));
    ferrix::core::s32 count = 0;
    m_selector->getTriangles(candidates.data(), static_cast<ferrix::core::s32>(candidates.size()),
                             count, line, nullptr);
    bool found = false;
    float nearest = 0.0f;
    for (ferrix::core::s32 i = 0; i < count; ++i)
    {
        ferrix::core::vector3df point;
        const ferrix::core::triangle3df& candidate = candidates[static_cast<std::size_t>(i)];
        if (!candidate.getIntersectionWithLimitedLine(line, point))
        {
            continue;
        }
        const float distance = point.getDistanceFromSQ(line.start);
        if (!found || distance < nearest)
        {
            found = true;
            nearest = distance;
            hit = Point3D<float>(point);
            triangle = candidate;
        }
    }
    return found;
}

bool PFFloor::GetNearestPoint(const Point3D<float>& p, float inset, Point3D<float>& out,
                              float& bestSquared) const
{
    if (!m_selector)
    {
        return false;
    }
    std::vector<ferrix::core::triangle3df>& triangles = m_scratch;
    triangles.resize(static_cast<std::size_t>(std::max(0, m_selector->getTriangleCount())));
    ferrix::core::s32 count = 0;
    m_selector->getTriangles(triangles.data(), static_cast<ferrix::core::s32>(triangles.size()),
                             count, nullptr);
    // Everything is measured on the ground: the triangles are flattened to z 0.
    const ferrix::core::vector3df flat(p.x, p.y, 0.0f);
    bool found = false;
    ferrix::core::triangle3df nearest;
    ferrix::core::vector3df nearestPoint;
    float nearestHeight = 0.0f;
    for (ferrix::core::s32 i = 0; i < count; ++i)
    {
        const ferrix::core::triangle3df& t = triangles[static_cast<std::size_t>(i)];
        const ferrix::core::triangle3df ground({t.pointA.x, t.pointA.y, 0.0f},
                                               {t.pointB.x, t.pointB.y, 0.0f},
                                               {t.pointC.x, t.pointC.y, 0.0f});
        ferrix::core::vector3df point = flat;
        if (!ground.isPointInside(flat))
        {
            const ferrix::core::vector3df edges[3] = {
                ferrix::core::line3df(ground.pointA, ground.pointB).getClosestPoint(flat),
                ferrix::core::line3df(ground.pointB, ground.pointC).getClosestPoint(flat),
                ferrix::core::line3df(ground.pointC, ground.pointA).getClosestPoint(flat)};
            point = edges[0];
            for (const ferrix::core::vector3df& edge : edges)
            {
                if (edge.getDistanceFromSQ(flat) < point.getDistanceFromSQ(flat))
                {
                    point = edge;
                }
            }
        }
        const float squared = point.getDistanceFromSQ(flat);
        if (squared < bestSquared)
        {
            bestSquared = squared;
            nearest = ground;
            nearestPoint = point;
            nearestHeight = (t.pointA.z + t.pointB.z + t.pointC.z) / 3.0f;
            found = true;
        }
    }
    if (!found)
    {
        return false;
    }
    // A point beside the floor is found on its border: it is moved toward the triangle's
    // middle, by no more than the middle is away.
    const ferrix::core::vector3df middle =
        (nearest.pointA + nearest.pointB + nearest.pointC) / 3.0f;
    const ferrix::core::vector3df inward = middle - nearestPoint;
    const float length = inward.getLength();
    if (bestSquared > 0.0f && length > 0.0f)
    {
        nearestPoint += inward * (std::min(inset, length) / length);
    }
    out = Point3D<float>(nearestPoint.x, nearestPoint.y, nearestHeight);
    float height = 0.0f;
    if (GetFloorHeightAt(out, &height, nullptr))
    {
        out.z = height;
    }
    return true;
}

bool PFFloor::GetFloorHeightAt(const Point3D<float>& p, float* height, Point3D<float>* normal) const
{
    Point3D<float> hit;
    ferrix::core::triangle3df triangle;
    if (!GetCollisionAt(p, hit, triangle))
    {
        return false;
    }
    if (height != nullptr)
    {
        *height = hit.z;
    }
    if (normal != nullptr)
    {
        const Point3D<float> a(triangle.pointA);
        *normal = Cross(Point3D<float>(triangle.pointC) - a, Point3D<float>(triangle.pointB) - a);
    }
    return true;
}

bool PFFloor::GetCollisionAt(const Point3D<float>& p, Point3D<float>& hit,
                             ferrix::core::triangle3df& triangle) const
{
    if (!m_box.isPointInside(p.toVector()))
    {
        return false;
    }
    return Ray({p.x, p.y, p.z + FLOOR_REACH}, {p.x, p.y, p.z - FLOOR_REACH}, hit, triangle);
}

bool PFFloor::GetCollisionAt(const Point3D<float>& start, const Point3D<float>& end,
                             Point3D<float>& hit) const
{
    ferrix::core::triangle3df triangle;
    return Ray(start, end, hit, triangle);
}
