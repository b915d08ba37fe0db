#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/os/Printer.h"
#include "ferrix/ps/AlphaSort.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/psMemory.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CParticleSystemBaker.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ferrix::ps
{

/// The render data of a system: after each update the particles' bounding box ("BBox") and
/// their back-to-front order from the camera of "ViewMatrix"; on demand the bake of every live
/// particle into vertex streams, as copies of "RenderMesh" rewritten by the four bakers, with
/// the index stream over "OutIndexBuffer" (the owner's: the mesh's indices repeated per
/// particle, offset by the mesh's vertex count). Baking needs an init with a render mesh
/// (of at most PositionBaker::MAX_MESH_VERTICES vertices) and a material.
template <class P, class ShaderParametersBaker, class ColorBaker, class NormalBaker,
          class PositionBaker, class TexCoordsBaker>
class PRenderDataBillboardModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PRenderDataBillboardModel()
    {
        this->useFixedRight = false;
        this->useFixedUp = false;
        this->fixedRight = core::vector3df(0.5f, 0.0f, 0.0f);
        this->fixedUp = core::vector3df(0.0f, 0.5f, 0.0f);
        this->alignToVelocity = false;
        this->registerPParameter(allocateBuffer, "AllocateBuffer");
        this->registerPParameter(renderMesh, "RenderMesh");
        this->registerPParameter(outIndexBuffer, "OutIndexBuffer");
        this->registerPParameter(renderMaterial, "RenderMaterial");
        this->registerPParameter(renderBuffer, "RenderBuffer");
        this->registerPParameter(rBufferSizeNeeded, "RBufferSizeNeeded");
        this->registerPParameter(viewMatrix, "ViewMatrix");
        this->registerPParameter(bBox, "BBox");
    }

    ~PRenderDataBillboardModel() override { releaseOwnedBuffer(); }

    /// Bakes and returns the streams to draw; empty when the streams are not prepared.
    SParticleRenderData getRenderData(int) override
    {
        if (!m_prepared || renderMesh == nullptr || renderMesh->Streams == nullptr)
        {
            return {};
        }
        const core::u32 baked = baker.template bake<ColorBaker, NormalBaker, PositionBaker,
                                                    TexCoordsBaker, ShaderParametersBaker>(
            *this, *renderMesh->Streams, *vertexStreams, viewMatrix, renderMaterial.get());
        const core::u32 vertices = baked * renderMesh->Streams->getVertexCount();
        vertexStreams->setVertexCount(vertices);
        primitiveStream.Count = baked * renderMesh->Primitives.Count;
        primitiveStream.VertexStart = 0;
        primitiveStream.VertexEnd = vertices;
        return {vertexStreams.get(), &primitiveStream};
    }

    boost::intrusive_ptr<video::CVertexStreams> getRenderVertexStreams() override
    {
        return vertexStreams;
    }

    core::u32 getRenderBufferSizeNeeded() const override { return rBufferSizeNeeded; }

    void setRenderBuffer(void* block, unsigned long size) override
    {
        if (block == nullptr)
        {
            return;
        }
        releaseOwnedBuffer();
        allocateBuffer = false;
        renderBuffer = block;
        renderBufferSize = static_cast<core::u32>(
            std::min<unsigned long>(size, std::numeric_limits<core::u32>::max()));
        video::IBuffer* buffer = firstStreamBuffer();
        if (buffer != nullptr)
        {
            buffer->reset(renderBufferSize, block, false);
        }
    }

    /// Lays the streams out for the render mesh's attributes and sizes the vertex memory for
    /// "MaxParticles" particles; without a render mesh and material, or with a mesh the
    /// bakers cannot handle, the streams stay unprepared.
    void initPRenderDataModel() override
    {
        m_prepared = false;
        const core::s32* maxParticles = this->template getParameter<core::s32>("MaxParticles");
        const core::u64 maximum = maxParticles != nullptr && *maxParticles > 0
                                      ? static_cast<core::u64>(*maxParticles)
                                      : 0;
        if (renderMesh == nullptr || renderMaterial == nullptr || renderMesh->Streams == nullptr)
        {
            return;
        }
        const core::u32 meshVertices = renderMesh->Streams->getVertexCount();
        if (meshVertices > PositionBaker::MAX_MESH_VERTICES)
        {
            os::Printer::logf(ELL_ERROR,
                              "particle render mesh: %u vertices, billboards take at most %u",
                              meshVertices, PositionBaker::MAX_MESH_VERTICES);
            return;
        }
        const core::u32 mask = renderMesh->Streams->getActiveAttributeMask();
        if (vertexStreams == nullptr || (vertexStreams->getAttributeMask() & mask) != mask)
        {
            vertexStreams = video::CVertexStreams::allocate(mask);
        }
        const boost::intrusive_ptr<video::IBuffer> buffer = firstStreamBuffer();
        const core::u64 bytes =
            static_cast<core::u64>(vertexStreams->setupStreams(buffer, mask)) * meshVertices;
        if (bytes * maximum > std::numeric_limits<core::u32>::max())
        {
            os::Printer::logf(ELL_ERROR, "particle render data: %llu particles do not fit a buffer",
                              static_cast<unsigned long long>(maximum));
            return;
        }
        bytesPerParticle = static_cast<core::u32>(bytes);
        primitiveStream.IndexType = video::EIT_16BIT;
        primitiveStream.Count = 0;
        primitiveStream.VertexStart = 0;
        primitiveStream.VertexEnd = 0;
        primitiveStream.IndexBuffer = outIndexBuffer;
        rBufferSizeNeeded = static_cast<core::u32>(bytes * maximum);
        m_prepared = true;
    }

    void initPRenderData(ParticleItt, ParticleItt) override {}

    /// Bounding box and sort keys, then the back-to-front sort.
    void applyPRenderData(ParticleItt first, ParticleItt last) override
    {
        constexpr core::f32 BIG = std::numeric_limits<core::f32>::max();
        bBox = core::aabbox3df(BIG, BIG, BIG, -BIG, -BIG, -BIG);
        const core::vector3df camera(viewMatrix[12], viewMatrix[13], viewMatrix[14]);
        for (ParticleItt p = first; p != last; ++p)
        {
            p->sortKey = camera.getDistanceFromSQ(p->position);
            bBox.addInternalPoint(p->position);
        }
        const core::CMatrix4<core::f32>* world = this->getWorldMatrixPtr();
        if (this->localSpace && world != nullptr)
        {
            const core::vector3df offset(world->pointer()[12], world->pointer()[13],
                                         world->pointer()[14]);
            bBox.minEdge += offset;
            bBox.maxEdge += offset;
        }
        if (first != last)
        {
            std::sort(first, last, AlphaSort<P>());
        }
    }

    /// "RenderMesh": copied for every particle; not owned.
    scene::CMeshBuffer* renderMesh = nullptr;
    /// "RenderMaterial": handed to the shader-parameters baker.
    boost::intrusive_ptr<video::CMaterial> renderMaterial;
    /// The streams particles are baked into, and their index stream.
    boost::intrusive_ptr<video::CVertexStreams> vertexStreams;
    video::CPrimitiveStream primitiveStream{video::EPT_TRIANGLES, nullptr, 0, video::EIT_NONE};
    /// Vertex size times the render mesh's vertex count.
    core::u32 bytesPerParticle = 0;
    /// "ViewMatrix": the camera's, written by the owner when it draws.
    core::CMatrix4<core::f32> viewMatrix;
    /// "BBox": the particles' bounding box after the last update, inverted when empty.
    core::aabbox3df bBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    /// "AllocateBuffer": the model owns "RenderBuffer" (from PS_NEW) and frees it.
    bool allocateBuffer = true;
    /// "RenderBuffer": the memory behind the vertex buffer, or null.
    void* renderBuffer = nullptr;
    core::u32 renderBufferSize = 0;
    /// "RBufferSizeNeeded": bytes for the maximum particle count.
    core::u32 rBufferSizeNeeded = 0;
    video::CParticleSystemBaker<P> baker;
    /// "OutIndexBuffer": the owner's index buffer for the maximum particle count.
    boost::intrusive_ptr<video::IBuffer> outIndexBuffer;

private:
    video::IBuffer* firstStreamBuffer() const
    {
        return vertexStreams != nullptr && vertexStreams->begin() != vertexStreams->end()
                   ? vertexStreams->begin()->Buffer.get()
                   : nullptr;
    }

    void releaseOwnedBuffer()
    {
        if (!allocateBuffer || renderBuffer == nullptr)
        {
            return;
        }
        video::IBuffer* buffer = firstStreamBuffer();
        if (buffer != nullptr && buffer->getLocalCopy() == renderBuffer)
        {
            buffer->reset(0, nullptr, false);
        }
        PS_FREE(renderBuffer);
        renderBuffer = nullptr;
        renderBufferSize = 0;
    }

    /// An init with a render mesh and material laid the streams out.
    bool m_prepared = false;
};

}  // namespace ferrix::ps
