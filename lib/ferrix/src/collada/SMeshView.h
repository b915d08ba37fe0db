#pragma once

#include "ferrix/collada/SMesh.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::res
{
class File;
}  // namespace ferrix::res

namespace ferrix::collada
{

struct SGeometry;

/// The checked host view of one geometry's mesh record, kept beside the loaded file: the
/// streams and mesh buffers the mesh-buffer builder reads, the record's box, and per mesh
/// buffer the shared CMeshBuffer every mesh over this geometry draws.
struct SMeshView
{
    SMesh Mesh;
    std::vector<SVertexArray> Arrays;
    std::vector<SMeshBuffer> Buffers;
    core::aabbox3df BoundingBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> Shared;
};

/// Fills view from geometry's mesh record in file. False (logged with the file and geometry
/// names) when the record is not a mesh the engine can draw safely: a source, index array or
/// buffer outside the image, an index past the vertices, an unknown value type or primitive.
[[nodiscard]] bool readMeshRecord(const res::File& file, const SGeometry& geometry,
                                  SMeshView& view);

}  // namespace ferrix::collada
