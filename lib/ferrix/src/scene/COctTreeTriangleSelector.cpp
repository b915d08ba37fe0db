#include "scene/COctTreeTriangleSelector.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "scene/triangleQueries.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

constexpr core::f32 POINT_TOLERANCE = 1e-6f;

bool isPoint(const core::aabbox3df& box)
{
    const core::vector3df e = box.getExtent();
    return std::fabs(e.x) <= POINT_TOLERANCE && std::fabs(e.y) <= POINT_TOLERANCE &&
           std::fabs(e.z) <= POINT_TOLERANCE;
}

bool isTriangleInside(const core::triangle3df& t, const core::aabbox3df& box)
{
    return box.isPointInside(t.pointA) && box.isPointInside(t.pointB) &&
           box.isPointInside(t.pointC);
}

/// Octant corner c: bit 2 picks max X, bit 0 max Y, bit 1 max Z.
core::vector3df octantCorner(const core::aabbox3df& box, core::u32 c)
{
    return {(c & 4) != 0 ? box.maxEdge.x : box.minEdge.x,
            (c & 1) != 0 ? box.maxEdge.y : box.minEdge.y,
            (c & 2) != 0 ? box.maxEdge.z : box.minEdge.z};
}

}  // namespace

// ---- Construction ----

COctTreeTriangleSelector::COctTreeTriangleSelector(const boost::intrusive_ptr<const IMesh>& mesh,
                                                   const ISceneNode* node,
                                                   core::s32 minimalPolygonsPerNode,
                                                   bool bakeTransform)
    : CTriangleSelector(mesh, node, bakeTransform), MinimalPolygonsPerNode(minimalPolygonsPerNode)
{
    if (Triangles.empty())
    {
        return;
    }
    const core::u32 t0 = os::Timer::getRealTime();
    OctTreeRoot = std::make_unique<SOctTreeNode>();
    OctTreeRoot->Triangles = Triangles;
    constructOctTree(*OctTreeRoot);
    const core::u32 t1 = os::Timer::getRealTime();
    os::Printer::logf(ELL_INFORMATION,
                      "Needed %ums to create OctTreeTriangleSelector.(%d nodes, %u polys)", t1 - t0,
                      NodeCount, static_cast<core::u32>(Triangles.size()));
}

void COctTreeTriangleSelector::constructOctTree(SOctTreeNode& node)
{
    ++NodeCount;
    node.Bounds.reset(node.Triangles.front().pointA);
    for (const core::triangle3df& t : node.Triangles)
    {
        node.Bounds.addInternalPoint(t.pointA);
        node.Bounds.addInternalPoint(t.pointB);
        node.Bounds.addInternalPoint(t.pointC);
    }
    if (isPoint(node.Bounds) ||
        static_cast<core::s64>(node.Triangles.size()) <= MinimalPolygonsPerNode)
    {
        return;
    }
    const core::vector3df center = node.Bounds.getCenter();
    for (core::u32 c = 0; c < 8; ++c)
    {
        core::aabbox3df childBox(center);
        childBox.addInternalPoint(octantCorner(node.Bounds, c));
        auto child = std::make_unique<SOctTreeNode>();
        TriangleArray stay;
        for (const core::triangle3df& t : node.Triangles)
        {
            (isTriangleInside(t, childBox) ? child->Triangles : stay).push_back(t);
        }
        if (child->Triangles.empty())
        {
            continue;
        }
        node.Triangles.swap(stay);
        constructOctTree(*child);
        node.Children[c] = std::move(child);
    }
}

// ---- Queries ----

void COctTreeTriangleSelector::writeCandidates(bool line) const
{
    if (OctTreeRoot && !isOutputFull())
    {
        (void)walk(*OctTreeRoot, line);
    }
}

bool COctTreeTriangleSelector::walk(const SOctTreeNode& node, bool line) const
{
    if (!boxesOverlap(node.Bounds, QueryBox) ||
        (line && !segmentTouchesBox(QueryLine.start, QueryLine.end, node.Bounds)))
    {
        return true;
    }
    if (!writeMatching(node.Triangles, line))
    {
        return false;
    }
    for (const std::unique_ptr<SOctTreeNode>& child : node.Children)
    {
        if (child && !walk(*child, line))
        {
            return false;
        }
    }
    return true;
}

// ---- Creation ----

boost::intrusive_ptr<ITriangleSelector> createOctTreeTriangleSelector(
    const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node,
    core::s32 minimalPolygonsPerNode, bool bakeTransform)
{
    return adopt(new (memory::EMH_DEFAULT)
                     COctTreeTriangleSelector(mesh, node, minimalPolygonsPerNode, bakeTransform));
}

}  // namespace ferrix::scene
