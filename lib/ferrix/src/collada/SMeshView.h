#pragma once

#include "ferrix/collada/SMesh.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <deque>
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
    SMeshView() = default;
    SMeshView(const SMeshView&) = delete;
    SMeshView& operator=(const SMeshView&) = delete;
    /// Frees the on-demand blocks still read.
    ~SMeshView();

    SMesh Mesh;
    std::vector<SVertexArray> Arrays;
    /// The interleaved block's stream tables, per stream index.
    std::vector<core::u32> Offsets;
    std::vector<core::u32> ValueTypes;
    std::vector<core::u32> ComponentCounts;
    std::vector<const SDequantization*> Dequantization;
    /// With on-demand data, one holder per block (file offset and size in Reserved); the
    /// mesh's holders point here.
    std::deque<SOnDemandData> Holders;
    std::vector<SMeshBuffer> Buffers;
    core::aabbox3df BoundingBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<boost::intrusive_ptr<scene::CMeshBuffer>> Shared;
};

/// Fills view from geometry's mesh record in file; with onDemand the index arrays and the
/// interleaved block are on-demand records, given holders that are not read yet. False
/// (logged with the file and geometry names) when the record is not a mesh the engine can draw
/// safely: a source, index array or buffer outside the image, an index past the vertices, an
/// unknown value type or primitive, an interleaved stream past the stride.
[[nodiscard]] bool readMeshRecord(const res::File& file, const SGeometry& geometry, bool onDemand,
                                  SMeshView& view);

/// The bytes of buffer's indices: 16-bit below vertex 65536, else 32-bit.
core::u64 getIndexBytes(const SMeshBuffer& buffer);

/// True when no index of buffer's indices exceeds its highest vertex.
[[nodiscard]] bool areIndicesInRange(const SMeshBuffer& buffer, const void* indices);

}  // namespace ferrix::collada
