#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/EVertexAttribute.h"

#include <algorithm>
#include <cstring>

namespace ferrix::video
{

class CMaterial;

/// Bakes the particles of a system over record P into vertex streams: the render mesh's
/// vertices are copied once per particle, then each baker rewrites its attribute of every
/// copy. A baker names the attribute it writes (EVA_COUNT for none), its value type, and
/// rewrites the vertices [first, first + count) of one particle; it is built once per bake
/// from the context and the view matrix. Draw thread only.
template <class P>
class CParticleSystemBaker
{
public:
    /// Bakes as many particles as destination's buffer holds, in array order, and returns how
    /// many; 0 when either side has no position buffer. source holds one mesh (its vertex
    /// count vertices), destination the interleaved layout of the same attributes.
    template <class ColorBaker, class NormalBaker, class PositionBaker, class TexCoordsBaker,
              class ShaderParametersBaker>
    core::u32 bake(ps::IParticleContext<P>& context, const CVertexStreams& source,
                   CVertexStreams& destination, const core::CMatrix4<core::f32>& view,
                   CMaterial* material) const
    {
        const core::u32 meshVertices = source.getVertexCount();
        const SVertexStream* target = destination.getStream(EVA_POSITION);
        if (meshVertices == 0 || target == destination.end() || target->Buffer == nullptr ||
            target->Stride == 0 || target->Buffer->getSize() < target->Offset)
        {
            return 0;
        }
        const core::u64 bytesPerParticle = static_cast<core::u64>(target->Stride) * meshVertices;
        const core::u64 capacity = (target->Buffer->getSize() - target->Offset) / bytesPerParticle;
        const auto count = static_cast<core::u32>(
            std::min<core::u64>(capacity, static_cast<core::u64>(context.particles.size())));
        replicate(source, destination, count);
        ShaderParametersBaker::bake(context, material);
        bakeAttribute<ColorBaker>(context, destination, view, count, meshVertices);
        bakeAttribute<NormalBaker>(context, destination, view, count, meshVertices);
        bakeAttribute<PositionBaker>(context, destination, view, count, meshVertices);
        bakeAttribute<TexCoordsBaker>(context, destination, view, count, meshVertices);
        return count;
    }

private:
    /// Copies the mesh's vertices count times: one block copy per particle when both sides
    /// share one interleaved layout, else attribute by attribute.
    static void replicate(const CVertexStreams& source, CVertexStreams& destination,
                          core::u32 count)
    {
        const core::u32 vertices = source.getVertexCount();
        const SVertexStream& from = *source.begin();
        const SVertexStream& to = *destination.getStream(EVA_POSITION);
        if (source.isHomogeneous() && from.Buffer != nullptr && from.Stride == to.Stride &&
            source.getActiveAttributeMask() == destination.getActiveAttributeMask() &&
            from.Buffer->getSize() >= from.Offset + static_cast<core::u64>(from.Stride) * vertices)
        {
            const SBufferMapGuard<const core::u8> in(from.Buffer.get(), from.Offset, EBRMA_READ);
            SBufferMapGuard<core::u8> out(to.Buffer.get(), to.Offset, EBMA_READ_WRITE_LOCAL);
            if (in.get() == nullptr || out.get() == nullptr)
            {
                return;
            }
            const std::size_t block = static_cast<std::size_t>(from.Stride) * vertices;
            for (core::u32 p = 0; p < count; ++p)
            {
                std::memcpy(out.get() + p * block, in.get(), block);
            }
            return;
        }
        const core::u32 mask = source.getActiveAttributeMask();
        for (core::u32 p = 0; p < count; ++p)
        {
            destination.copyStreams(source, 0, vertices, static_cast<core::s32>(p * vertices),
                                    mask);
        }
    }

    template <class Baker>
    static void bakeAttribute(ps::IParticleContext<P>& context, CVertexStreams& destination,
                              const core::CMatrix4<core::f32>& view, core::u32 count,
                              core::u32 meshVertices)
    {
        if constexpr (Baker::ATTRIBUTE != EVA_COUNT)
        {
            SVertexStream* stream = destination.getStream(Baker::ATTRIBUTE);
            if (stream == destination.end() || stream->Buffer == nullptr)
            {
                return;
            }
            const typename SVertexStream::template SMapBuffer<typename Baker::Value> out(
                *stream, EBMA_READ_WRITE_LOCAL);
            if (out.get() == nullptr)
            {
                return;
            }
            Baker baker(context, view);
            core::u32 first = 0;
            for (core::u32 p = 0; p < count; ++p, first += meshVertices)
            {
                baker.bake(context.particles[p], out, first, meshVertices);
            }
        }
    }
};

}  // namespace ferrix::video
