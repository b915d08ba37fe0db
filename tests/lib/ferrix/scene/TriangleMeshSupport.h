#pragma once

#include "ferrix/core/triangle3d.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>
#include <vector>

namespace testing_support
{

/// How a position stream lays out its bytes.
struct SPositionLayout
{
    ferrix::core::u16 valueType = ferrix::video::EVAVT_FLOAT;
    ferrix::core::u16 components = 3;
    ferrix::core::u16 stride = 12;
};

/// A client-memory buffer of driver holding a copy of size bytes at data.
inline boost::intrusive_ptr<ferrix::video::IBuffer> makeClientBuffer(
    ferrix::video::IVideoDriver* driver, ferrix::video::E_BUFFER_TYPE type, const void* data,
    ferrix::core::u32 size)
{
    void* copy = size != 0 ? FerrixAlloc(size, ferrix::memory::EMH_DEFAULT) : nullptr;
    if (size != 0)
    {
        std::memcpy(copy, data, size);
    }
    return driver->createBuffer(type, ferrix::video::EBU_CLIENT_MEMORY, size, copy, true);
}

/// A buffer of primitiveType over raw position bytes; indices empty: unindexed over count
/// vertices.
inline boost::intrusive_ptr<ferrix::scene::CMeshBuffer> makePositionBuffer(
    ferrix::video::IVideoDriver* driver, const std::vector<ferrix::core::u8>& bytes,
    const SPositionLayout& layout, const std::vector<ferrix::core::u16>& indices,
    ferrix::core::u32 count, ferrix::video::E_PRIMITIVE_TYPE primitiveType)
{
    using namespace ferrix;
    boost::intrusive_ptr<video::IBuffer> indexBuffer;
    if (!indices.empty())
    {
        indexBuffer = makeClientBuffer(driver, video::EBT_INDEX, indices.data(),
                                       static_cast<core::u32>(indices.size() * 2));
    }
    video::CPrimitiveStream primitives(primitiveType, indexBuffer, 0,
                                       indices.empty() ? video::EIT_NONE : video::EIT_16BIT);
    primitives.Count = count;
    boost::intrusive_ptr<scene::CMeshBuffer> buffer(
        new scene::CMeshBuffer(video::CVertexStreams::allocate(0u), std::move(primitives)));
    video::SVertexStreamData data;
    data.Buffer = makeClientBuffer(driver, video::EBT_VERTEX, bytes.data(),
                                   static_cast<core::u32>(bytes.size()));
    data.ValueType = layout.valueType;
    data.ComponentCount = layout.components;
    data.Stride = layout.stride;
    buffer->Streams->setStream(0u, data, true);
    return buffer;
}

/// A float triangle-list buffer over positions; indices empty: unindexed.
inline boost::intrusive_ptr<ferrix::scene::CMeshBuffer> makeFloatBuffer(
    ferrix::video::IVideoDriver* driver, const std::vector<ferrix::core::vector3df>& positions,
    const std::vector<ferrix::core::u16>& indices)
{
    std::vector<ferrix::core::u8> bytes(positions.size() * 12);
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const float v[3] = {positions[i].x, positions[i].y, positions[i].z};
        std::memcpy(bytes.data() + i * 12, v, 12);
    }
    const auto count =
        static_cast<ferrix::core::u32>(indices.empty() ? positions.size() : indices.size());
    return makePositionBuffer(driver, bytes, {}, indices, count, ferrix::video::EPT_TRIANGLES);
}

/// A mesh of the given buffers.
inline boost::intrusive_ptr<ferrix::scene::CMesh> makeMesh(
    const std::vector<boost::intrusive_ptr<ferrix::scene::CMeshBuffer>>& buffers)
{
    boost::intrusive_ptr<ferrix::scene::CMesh> mesh(new ferrix::scene::CMesh());
    for (const auto& buffer : buffers)
    {
        mesh->addMeshBuffer(buffer, nullptr, nullptr);
    }
    return mesh;
}

/// A mesh of whole triangles, each stored so that the selector returns it as given.
inline boost::intrusive_ptr<ferrix::scene::CMesh> makeTriangleMesh(
    ferrix::video::IVideoDriver* driver, const std::vector<ferrix::core::triangle3df>& triangles)
{
    std::vector<ferrix::core::vector3df> positions;
    for (const ferrix::core::triangle3df& t : triangles)
    {
        positions.insert(positions.end(), {t.pointC, t.pointB, t.pointA});
    }
    return makeMesh({makeFloatBuffer(driver, positions, {})});
}

/// An indexed grid of cells × cells squares of size 1 on the XZ plane from the origin, two
/// triangles per square, its vertices raised by heightStep times 0 to 4 so that the triangles
/// spread over three axes.
inline boost::intrusive_ptr<ferrix::scene::CMesh> makeGridMesh(ferrix::video::IVideoDriver* driver,
                                                               ferrix::core::u16 cells,
                                                               float heightStep = 0.25f)
{
    std::vector<ferrix::core::vector3df> positions;
    const auto side = static_cast<ferrix::core::u16>(cells + 1);
    for (ferrix::core::u16 z = 0; z < side; ++z)
    {
        for (ferrix::core::u16 x = 0; x < side; ++x)
        {
            positions.emplace_back(static_cast<float>(x),
                                   heightStep * static_cast<float>((x * 7 + z * 3) % 5),
                                   static_cast<float>(z));
        }
    }
    std::vector<ferrix::core::u16> indices;
    for (ferrix::core::u16 z = 0; z < cells; ++z)
    {
        for (ferrix::core::u16 x = 0; x < cells; ++x)
        {
            const auto i = static_cast<ferrix::core::u16>(z * side + x);
            const auto down = static_cast<ferrix::core::u16>(i + side);
            indices.insert(indices.end(), {i, down, static_cast<ferrix::core::u16>(i + 1),
                                           static_cast<ferrix::core::u16>(i + 1), down,
                                           static_cast<ferrix::core::u16>(down + 1)});
        }
    }
    return makeMesh({makeFloatBuffer(driver, positions, indices)});
}

}  // namespace testing_support
