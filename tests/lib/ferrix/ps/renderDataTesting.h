#pragma once

#include "ferrix/ps/psCompositions.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CNullDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstring>
#include <vector>

namespace testing_support
{

/// A render mesh of vertexCount vertices (positions (0, 0, k), white) with position, first
/// texture coordinates, normal and colour interleaved in a null-driver buffer, and six
/// indices; a material to draw it with; and the vertex memory a system bakes into.
struct SParticleRenderFixture
{
    static constexpr ferrix::core::u32 MASK = 0x60003;

    explicit SParticleRenderFixture(ferrix::core::u32 vertexCount = 4)
    {
        using namespace ferrix;
        const auto streams = video::CVertexStreams::allocate(MASK);
        const core::u16 stride = streams->setupStreams(
            driver->createBuffer(video::EBT_VERTEX, video::EBU_STATIC, 0, nullptr, false), MASK);
        meshBytes.assign(static_cast<std::size_t>(stride) * vertexCount, 0xFF);
        for (core::u32 k = 0; k < vertexCount; ++k)
        {
            const core::vector3df position(0.0f, 0.0f, static_cast<float>(k));
            std::memcpy(&meshBytes[k * stride], &position, sizeof(position));
        }
        streams->begin()->Buffer->reset(static_cast<core::u32>(meshBytes.size()), meshBytes.data(),
                                        false);
        streams->setVertexCount(vertexCount);
        video::CPrimitiveStream primitives(video::EPT_TRIANGLES, nullptr, 0, video::EIT_16BIT);
        primitives.Count = 6;
        mesh = new scene::CMeshBuffer(streams, primitives);
        video::CMaterialRenderer::Array<video::CMaterialRenderer::STechnique> techniques(1);
        techniques[0].Passes.resize(1);
        material = video::CMaterial::allocate(
            new video::CMaterialRenderer("particles", {}, std::move(techniques)), "particles", 0);
    }

    /// Gives system the mesh and material, starts it with room for maxParticles, and hands
    /// it vertex memory in a null-driver buffer as the owning node would.
    template <class System>
    void prepare(System& system, ferrix::core::s32 maxParticles)
    {
        using namespace ferrix;
        *system.template getParameter<scene::CMeshBuffer*>("RenderMesh") = mesh.get();
        *system.template getParameter<boost::intrusive_ptr<video::CMaterial>>("RenderMaterial") =
            material;
        *system.template getParameter<core::s32>("MaxParticles") = maxParticles;
        system.init();
        const auto streams = system.getRenderVertexStreams();
        if (streams == nullptr)
        {
            return;
        }
        streams->setupStreams(
            driver->createBuffer(video::EBT_VERTEX, video::EBU_STATIC, 0, nullptr, false),
            streams->getAttributeMask());
        vertexBytes.assign(system.getRenderBufferSizeNeeded(), 0);
        system.setRenderBuffer(vertexBytes.data(), vertexBytes.size());
    }

    /// Value of attribute at vertex of the baked streams.
    template <class T>
    T baked(const ferrix::video::CVertexStreams& streams, ferrix::core::u32 attribute,
            ferrix::core::u32 vertex) const
    {
        const ferrix::video::SVertexStream& s = *streams.getStream(attribute);
        T value;
        std::memcpy(static_cast<void*>(&value), vertexBytes.data() + s.Offset + vertex * s.Stride,
                    sizeof(T));
        return value;
    }

    boost::intrusive_ptr<ferrix::video::IVideoDriver> driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    std::vector<ferrix::core::u8> meshBytes;
    boost::intrusive_ptr<ferrix::scene::CMeshBuffer> mesh;
    boost::intrusive_ptr<ferrix::video::CMaterial> material;
    std::vector<ferrix::core::u8> vertexBytes;
};

/// A live particle at position with size and velocity; the rest zero.
template <class P>
P particleAt(const ferrix::core::vector3df& position, ferrix::core::f32 size = 1.0f,
             const ferrix::core::vector3df& velocity = {0.0f, 0.0f, 0.0f})
{
    P p;
    p.position = position;
    p.velocity = velocity;
    p.age = 0.0f;
    p.life = 10.0f;
    p.size = size;
    p.baseSize = size;
    p.angle = 0.0f;
    p.sortKey = 0.0f;
    return p;
}

}  // namespace testing_support
