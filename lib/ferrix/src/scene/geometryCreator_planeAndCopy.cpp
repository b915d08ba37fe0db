#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/IVideoDriver.h"
#include "geometryCreatorSupport.h"

#include <cmath>
#include <cstring>

namespace ferrix::scene
{

namespace
{

using core::f32;
using core::u32;
using core::vector2df;
using core::vector3df;

constexpr f32 PI_F = 3.1415927f;

}  // namespace

// ---- Hill plane ----

boost::intrusive_ptr<IMesh> createHillPlaneMesh(
    u32 mask, video::IVideoDriver* driver, const core::dimension2d<f32>& tileSize,
    const core::dimension2d<u32>& tileCount, const boost::intrusive_ptr<video::CMaterial>& material,
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map, f32 hillHeight,
    const core::dimension2d<f32>& countHills, const core::dimension2d<f32>& textureRepeatCount)
{
    const u32 w = tileCount.width;
    const u32 h = tileCount.height;
    const f32 hillsW = countHills.width < 0.01f ? 1.0f : countHills.width;
    const f32 hillsH = countHills.height < 0.01f ? 1.0f : countHills.height;
    const f32 hx = static_cast<f32>(w) * tileSize.width * 0.5f;
    const f32 hz = static_cast<f32>(h) * tileSize.height * 0.5f;
    const f32 stepU = textureRepeatCount.width / static_cast<f32>(w);
    const f32 stepV = textureRepeatCount.height / static_cast<f32>(h);
    const u32 p = h + 1;
    boost::intrusive_ptr<CMeshBuffer> buffer =
        geometry::createMeshBuffer(mask, driver, (w + 1) * p, 6 * w * h);
    {
        geometry::SMeshAccess access(*buffer, video::EBMA_WRITE_LOCAL);
        f32 sx = 0.0f;
        f32 tu = 0.0f;
        for (u32 i = 0; i <= w; ++i, sx += tileSize.width, tu += stepU)
        {
            f32 sz = 0.0f;
            f32 tv = 0.0f;
            for (u32 k = 0; k <= h; ++k, sz += tileSize.height, tv += stepV)
            {
                const u32 v = i * p + k;
                f32 y = 0.0f;
                if (hillHeight != 0.0f)
                {
                    y = std::sin((sx - hx) * hillsW * PI_F / hx) *
                        std::cos(hillsH * (sz - hz) * PI_F / hz) * hillHeight;
                }
                access.setPosition(v, vector3df(sx - hx, y, sz - hz));
                access.setTexCoord(v, vector2df(tu, 1.0f - tv));
                access.setColor(v, video::SColor(255, 255, 255, 255));
            }
        }
    }
    {
        video::CPrimitiveStream::SMapBuffer<core::u16> indices(buffer->Primitives,
                                                               video::EBMA_WRITE);
        core::u16* out = indices.get();
        for (u32 i = 0; out != nullptr && i < w; ++i)
        {
            for (u32 k = 0; k < h; ++k)
            {
                const u32 c = i * p + k;
                const u32 triangle[6] = {c, c + 1, c + p, c + 1, c + 1 + p, c + p};
                for (const u32 index : triangle)
                {
                    *out++ = static_cast<core::u16>(index);
                }
            }
        }
    }
    if ((buffer->Streams->getAttributeMask() & (1u << video::EVA_NORMAL)) != 0)
    {
        video::SVertexStream::SMapBuffer<vector3df> positions(*buffer->Streams->begin(),
                                                              video::EBMA_READ_WRITE);
        video::SVertexStream::SMapBuffer<vector3df> normals(
            *buffer->Streams->getStream(video::EVA_NORMAL), video::EBMA_READ_WRITE);
        video::CPrimitiveStream::SMapBuffer<const core::u16> indices(buffer->Primitives,
                                                                     video::EBRMA_READ);
        const core::u16* in = indices.get();
        for (u32 t = 0; in != nullptr && positions.get() != nullptr && t < 2 * w * h; ++t)
        {
            const core::u16* corner = in + 3 * t;
            const vector3df& p0 = *positions.at(corner[0]);
            const vector3df& p1 = *positions.at(corner[1]);
            const vector3df& p2 = *positions.at(corner[2]);
            vector3df normal = geometry::cross(p2 - p0, p1 - p0);
            normal.normalize();
            for (u32 c = 0; c < 3; ++c)
            {
                *normals.at(corner[c]) = normal;
            }
        }
    }
    return geometry::finishMesh(buffer, material, map);
}

boost::intrusive_ptr<IMesh> createTerrainMesh(video::CImage*, video::CImage*,
                                              const core::dimension2d<f32>&, f32,
                                              video::IVideoDriver*,
                                              const core::dimension2d<core::s32>&, bool)
{
    return nullptr;
}

// ---- Mesh copy ----

boost::intrusive_ptr<IMesh> createMeshCopy(const IMesh* source, video::IVideoDriver* driver,
                                           u32 requestedMask, u32 forcedMask)
{
    if (source == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<CMesh> copy = new (memory::EMH_DEFAULT) CMesh();
    u32 mask = requestedMask;
    for (u32 b = 0; b < source->getMeshBufferCount(); ++b)
    {
        const boost::intrusive_ptr<CMeshBuffer> from = source->getMeshBuffer(b);
        const video::CVertexStreams& streams = *from->Streams;
        mask &= forcedMask | streams.getAttributeMask();

        video::CPrimitiveStream primitives = from->Primitives;
        if (primitives.IndexBuffer)
        {
            primitives.IndexBuffer = primitives.IndexBuffer->clone();
            if (primitives.IndexBuffer)
            {
                (void)primitives.IndexBuffer->copy();
            }
        }

        const u32 vertexCount = streams.getVertexCount();
        boost::intrusive_ptr<video::CVertexStreams> to = video::CVertexStreams::allocate(mask);
        to->setVertexCount(vertexCount);
        boost::intrusive_ptr<video::IBuffer> vertices =
            driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_MEMORY, 0, nullptr, true);
        u32 offset = 0;
        for (video::SVertexStream* s = to->begin(); s != to->end(); ++s)
        {
            const video::SVertexStream* original = streams.getStream(s->Attribute);
            if (original != streams.end())
            {
                s->ValueType = original->ValueType;
                s->ComponentCount = original->ComponentCount;
            }
            else
            {
                const auto& layout =
                    video::detail::SVertexAttributeTypeInspection::Defaults[s->Attribute];
                s->ValueType = layout.valueType;
                s->ComponentCount = layout.componentCount;
            }
            s->Buffer = vertices;
            s->Offset = offset;
            offset += s->getValueSize();
        }
        for (video::SVertexStream* s = to->begin(); s != to->end(); ++s)
        {
            s->Stride = static_cast<core::u16>(offset);
        }
        to->updateHomogeneityInternal(false);
        const u32 bytes = vertexCount * offset;
        if (vertices)
        {
            void* data = bytes != 0 ? FerrixAlloc(bytes, memory::EMH_DEFAULT) : nullptr;
            if (data != nullptr)
            {
                std::memset(data, 0, bytes);
            }
            vertices->reset(bytes, data, true);
        }
        for (video::SVertexStream* s = to->begin(); s != to->end(); ++s)
        {
            const video::SVertexStream* original = streams.getStream(s->Attribute);
            if (original != streams.end() && original->Buffer)
            {
                s->copyStream(*original, 0, vertexCount, 0);
            }
        }
        boost::intrusive_ptr<CMeshBuffer> buffer =
            new (memory::EMH_DEFAULT) CMeshBuffer(to, std::move(primitives));
        copy->addMeshBuffer(buffer, source->getMaterial(b),
                            source->getMaterialVertexAttributeMap(b));
    }
    copy->setBoundingBox(source->getBoundingBox());
    return copy;
}

}  // namespace ferrix::scene
