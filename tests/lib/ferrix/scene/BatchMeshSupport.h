#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CBatchMesh.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstring>
#include <vector>

namespace testing_support
{

/// A mesh buffer of one unit quad (4 positions, 6 indices) per entry of xs, the quad spanning
/// x … x + 1, y 0 … 1 at z = 10, over client-memory buffers of driver.
inline boost::intrusive_ptr<ferrix::scene::CMeshBuffer> makeQuadBuffer(
    ferrix::video::IVideoDriver& driver, const std::vector<float>& xs)
{
    using namespace ferrix;
    using namespace ferrix::video;
    std::vector<float> positions;
    std::vector<core::u16> indices;
    for (std::size_t q = 0; q < xs.size(); ++q)
    {
        const float x = xs[q];
        const float corners[4][3] = {{x, 0, 10}, {x + 1, 0, 10}, {x + 1, 1, 10}, {x, 1, 10}};
        for (const auto& corner : corners)
        {
            positions.insert(positions.end(), corner, corner + 3);
        }
        const core::u16 base = static_cast<core::u16>(4 * q);
        for (const core::u16 i : {0, 1, 2, 0, 2, 3})
        {
            indices.push_back(static_cast<core::u16>(base + i));
        }
    }
    const core::u32 vertexBytes = static_cast<core::u32>(positions.size() * sizeof(float));
    const core::u32 indexBytes = static_cast<core::u32>(indices.size() * sizeof(core::u16));
    void* vertexData = FerrixAlloc(vertexBytes + 4, memory::EMH_DEFAULT);
    std::memcpy(vertexData, positions.data(), vertexBytes);
    void* indexData = FerrixAlloc(indexBytes + 4, memory::EMH_DEFAULT);
    std::memcpy(indexData, indices.data(), indexBytes);
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(0u);
    streams->begin()[0] = SVertexStreamData{
        driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, vertexBytes, vertexData, true), 0,
        EVAVT_FLOAT, 3, 12};
    streams->setVertexCount(static_cast<core::u32>(4 * xs.size()));
    CPrimitiveStream primitives(
        EPT_TRIANGLES,
        driver.createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, indexBytes, indexData, true), 0,
        EIT_16BIT);
    primitives.Count = static_cast<core::u32>(indices.size());
    primitives.VertexEnd = static_cast<core::u32>(4 * xs.size());
    return new scene::CMeshBuffer(streams, primitives);
}

/// Appends a batch to mesh over makeQuadBuffer(driver, xs), one segment per quad, drawn with
/// material (may be null). Returns the batch index.
inline ferrix::core::u32 addQuadBatch(
    ferrix::scene::CBatchMesh& mesh, ferrix::video::IVideoDriver& driver,
    const boost::intrusive_ptr<ferrix::video::CMaterial>& material, const std::vector<float>& xs)
{
    const ferrix::core::u32 batch = mesh.addBatch();
    for (std::size_t q = 0; q < xs.size(); ++q)
    {
        mesh.addSegment(4, 6, 0);
    }
    mesh.setBuffer(batch, makeQuadBuffer(driver, xs), material);
    return batch;
}

/// The 16-bit indices of batch's buffer in mesh.
inline std::vector<ferrix::core::u16> batchIndices(const ferrix::scene::CBatchMesh& mesh,
                                                   ferrix::core::u32 batch)
{
    using namespace ferrix;
    const video::CPrimitiveStream& primitives = mesh.getBatch(batch)->MeshBuffer->Primitives;
    video::CPrimitiveStream::SMapBuffer<const core::u16> map(primitives, video::EBRMA_READ_LOCAL);
    return std::vector<core::u16>(map.get(), map.get() + primitives.Count);
}

}  // namespace testing_support
