#include "geometryCreatorSupport.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::scene::geometry
{

boost::intrusive_ptr<CMeshBuffer> createMeshBuffer(core::u32 mask, video::IVideoDriver* driver,
                                                   core::u32 vertexCount, core::u32 indexCount)
{
    void* indices = indexCount != 0
                        ? FerrixAlloc(indexCount * sizeof(core::u16), memory::EMH_DEFAULT)
                        : nullptr;
    boost::intrusive_ptr<video::IBuffer> indexBuffer =
        driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_MEMORY,
                             indexCount * static_cast<core::u32>(sizeof(core::u16)), indices, true);
    video::CPrimitiveStream primitives(video::EPT_TRIANGLES, indexBuffer, 0, video::EIT_16BIT);
    primitives.Count = indexCount;
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexCount;
    boost::intrusive_ptr<CMeshBuffer> buffer = new (memory::EMH_DEFAULT)
        CMeshBuffer(video::CVertexStreams::allocate(mask), std::move(primitives));

    boost::intrusive_ptr<video::IBuffer> vertexBuffer =
        driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_MEMORY, 0, nullptr, true);
    const core::u32 vertexSize = buffer->Streams->setupStreams(vertexBuffer, 0xFFFFFFFFu);
    buffer->Streams->setVertexCount(vertexCount);
    if (vertexBuffer)
    {
        const core::u32 bytes = vertexCount * vertexSize;
        vertexBuffer->reset(bytes, bytes != 0 ? FerrixAlloc(bytes, memory::EMH_DEFAULT) : nullptr,
                            true);
    }
    return buffer;
}

SMeshAccess::SMeshAccess(CMeshBuffer& buffer, core::u32 access)
{
    video::CVertexStreams& streams = *buffer.Streams;
    Positions.reset(streams.begin(), access);
    const core::u32 mask = streams.getAttributeMask();
    if ((mask & (1u << video::EVA_TEXCOORD0)) != 0)
    {
        TexCoords.reset(streams.getStream(video::EVA_TEXCOORD0), access);
    }
    if ((mask & (1u << video::EVA_NORMAL)) != 0)
    {
        Normals.reset(streams.getStream(video::EVA_NORMAL), access);
    }
    if ((mask & (1u << video::EVA_COLOR0)) != 0)
    {
        Colors.reset(streams.getStream(video::EVA_COLOR0), access);
    }
}

boost::intrusive_ptr<CMesh> finishMesh(
    const boost::intrusive_ptr<CMeshBuffer>& buffer,
    const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    boost::intrusive_ptr<CMesh> mesh = new (memory::EMH_DEFAULT) CMesh();
    mesh->addMeshBuffer(buffer, material, map);
    mesh->recalculateBoundingBox();
    return mesh;
}

}  // namespace ferrix::scene::geometry
