#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/line3d.h"
#include "ferrix/core/triangle3d.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class IMesh;
class ISceneNode;

/// The triangles of a mesh for collision and picking: all of them, those that may touch a
/// box, or those a segment passes through. Every query writes at most arraySize triangles
/// into the caller's array (nothing when arraySize <= 0) and sets outTriangleCount to the
/// number written. box and line are in world space; transform (may be null) is applied to
/// the output after the node's placement. Queries keep scratch state in the selector: one
/// query at a time, main thread only.
class ITriangleSelector : public IReferenceCounted
{
public:
    /// The number of triangles the selector holds.
    virtual core::s32 getTriangleCount() const = 0;
    /// The first arraySize triangles, in storage order.
    virtual void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                              core::s32& outTriangleCount,
                              const core::matrix4* transform) const = 0;
    /// The triangles whose bounding box touches box (a conservative test).
    virtual void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                              core::s32& outTriangleCount, const core::aabbox3df& box,
                              const core::matrix4* transform) const = 0;
    /// The triangles the segment line passes through strictly between its end points.
    virtual void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                              core::s32& outTriangleCount, const core::line3df& line,
                              const core::matrix4* transform) const = 0;
};

/// A selector over the triangle lists of mesh, walked flat by every query. node (may be null,
/// not held: keep it alive while querying) places the triangles: baked into world space now
/// when bakeTransform, else applied at every query. A null mesh gives a selector without
/// triangles. Never null.
boost::intrusive_ptr<ITriangleSelector> createTriangleSelector(
    const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node, bool bakeTransform);

/// As createTriangleSelector, with the triangles also distributed over an octree whose nodes
/// split while they hold more than minimalPolygonsPerNode triangles; box and line queries skip
/// whole subtrees. Logs the build time. Never null.
boost::intrusive_ptr<ITriangleSelector> createOctTreeTriangleSelector(
    const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node,
    core::s32 minimalPolygonsPerNode, bool bakeTransform);

}  // namespace ferrix::scene
