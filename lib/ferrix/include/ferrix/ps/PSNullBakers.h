#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/video/EVertexAttribute.h"

namespace ferrix::video
{
class CMaterial;
}

namespace ferrix::ps
{

/// Bakes no shader parameters.
struct PSNullShaderParametersBaker
{
    template <class P>
    static void bake(IParticleContext<P>&, video::CMaterial*)
    {
    }
};

/// Writes no attribute: the copies keep the mesh's values.
template <class P>
struct PSNullAttributeBaker
{
    static constexpr core::u32 ATTRIBUTE = video::EVA_COUNT;
};

/// Mesh particles keep the mesh's colours, normals and texture coordinates.
template <class P>
using PSNullColorBaker = PSNullAttributeBaker<P>;
template <class P>
using PSGenericNormalBaker = PSNullAttributeBaker<P>;
template <class P>
using PSGenericTexCoordsBaker = PSNullAttributeBaker<P>;

}  // namespace ferrix::ps
