#pragma once

#include "ferrix/core/types.h"
#include "ferrix/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{

/// The edges of an indexed triangle-list buffer, each with the one or two triangles that share
/// it, for finding silhouettes. Built once; main thread only.
class CMeshConnectivity
{
public:
    /// An edge between two vertices and the triangles met on it, in the order met.
    struct SEdge
    {
        core::u16 Low;
        core::u16 High;
        core::u32 Faces[2];
        core::u16 FaceCount;

        /// Records triangle on the edge; an edge already holding two logs and keeps them.
        void addFace(core::u32 triangle);
    };
    using Triangle = core::u16[3];

    /// Holds buffer, which must be a 16-bit indexed triangle list.
    explicit CMeshConnectivity(boost::intrusive_ptr<const CMeshBuffer> buffer);

    /// Stores the triangles (with weld, vertices of the same position as the first of them)
    /// and appends their edges in the order met. False (logged, nothing stored) for a buffer
    /// that is no 16-bit indexed triangle list or, with weld, whose positions cannot be read
    /// for every index.
    [[nodiscard]] bool creatEdgeList(bool weld);

    const std::vector<SEdge>& getEdges() const { return Edges; }
    const std::vector<core::u16>& getTriangleIndices() const { return Triangles; }
    core::u32 getTriangleCount() const { return TriangleCount; }

private:
    /// Replaces indices by the first vertex met at the same position; false when a position
    /// lies outside the position stream.
    bool weldIndices(std::vector<core::u16>& indices) const;

    boost::intrusive_ptr<const CMeshBuffer> Buffer;
    std::vector<SEdge> Edges;
    /// Three vertex indices per triangle.
    std::vector<core::u16> Triangles;
    core::u32 TriangleCount = 0;
};

}  // namespace ferrix::scene
