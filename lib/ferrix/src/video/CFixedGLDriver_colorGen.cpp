// Per-vertex colours that encode a light vector, for DOT3 bump mapping on the fixed pipeline:
// each vector v becomes the colour (0.5 v + 0.5, 1), in object space or in the tangent space of
// the vertex. The pipeline cannot compute them, so they are made here for the draw's vertices.
#include "ferrix/core/processBuffer.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/SColorf.h"
#include "video/CFixedGLDriver.h"
#include "video/CFixedGLDriver_softStreams.h"
#include "video/COpenGLESDriver.h"

#include <algorithm>
#include <optional>

namespace ferrix::video
{

namespace
{

core::vector4df encoded(core::vector3df v)
{
    if (v.getLengthSQ() > 0.0f)
    {
        v.normalize();
    }
    return core::vector4df(0.5f * v.x + 0.5f, 0.5f * v.y + 0.5f, 0.5f * v.z + 0.5f, 1.0f);
}

bool isPointLightGen(core::u32 type)
{
    return type == ECG_OBJECTSPACE_POINT || type == ECG_TANGENTSPACE_POINT;
}

}  // namespace

template <class TDriver>
core::vector3df CFixedGLDriver<TDriver>::colorGenLightVector(core::u32 type) const
{
    if (m_colorGenLight == nullptr)
    {
        return core::vector3df(0, 0, 1);
    }
    const core::matrix4& world = this->getTransform(ETS_WORLD);
    core::matrix4 toObject = world;
    if (!world.getDefinitelyIdentityMatrix() && !world.getInverse(toObject))
    {
        toObject = world;
    }
    const STransformationSource& source = m_colorGenLight->getTransformationSource();
    const core::matrix4& m = source.Matrix != nullptr ? *source.Matrix : core::IdentityMatrix;
    if (isPointLightGen(type))
    {
        core::vector3df position(m[12], m[13], m[14]);
        toObject.transformVect(position);
        return position;
    }
    // A direction turns with the object; moving the object does not change it.
    core::vector3df direction(m[8], m[9], m[10]);
    toObject.rotateVect(direction);
    return direction;
}

template <class TDriver>
bool CFixedGLDriver<TDriver>::allocColorArray(const CPrimitiveStream& primitives,
                                              core::vector4df*& scratch)
{
    const core::u32 first = primitives.VertexStart;
    const core::u32 count = primitives.VertexEnd > first ? primitives.VertexEnd - first : 0;
    core::releaseProcessBuffer(scratch);
    scratch = static_cast<core::vector4df*>(
        core::allocProcessBuffer(static_cast<core::s32>(count * sizeof(core::vector4df))));
    if (scratch == nullptr && count != 0)
    {
        os::Printer::log("softColorGen", "failed to allocate process buffer for color gen",
                         ELL_ERROR);
        return false;
    }
    return true;
}

template <class TDriver>
bool CFixedGLDriver<TDriver>::fillColorArray(const CPrimitiveStream& primitives, SColor color,
                                             core::vector4df*& scratch)
{
    if (!allocColorArray(primitives, scratch))
    {
        return false;
    }
    const SColorf value(color);
    const core::u32 count = primitives.VertexEnd - primitives.VertexStart;
    std::fill(scratch, scratch + count, core::vector4df(value.r, value.g, value.b, value.a));
    return true;
}

template <class TDriver>
bool CFixedGLDriver<TDriver>::softColorGen(core::u32 type, const CVertexStreams& streams,
                                           const core::u8* attributeMap,
                                           const CPrimitiveStream& primitives,
                                           core::vector4df*& scratch)
{
    if (type == ECG_CONSTANT_COLOR)
    {
        return fillColorArray(primitives, m_colorGenConstant, scratch);
    }
    if (!allocColorArray(primitives, scratch))
    {
        return false;
    }
    const core::u32 first = primitives.VertexStart;
    const core::u32 count = primitives.VertexEnd - first;
    const core::vector3df light = colorGenLightVector(type);
    if (type != ECG_OBJECTSPACE_POINT && type != ECG_TANGENTSPACE_DIRECTIONAL &&
        type != ECG_TANGENTSPACE_POINT)
    {
        std::fill(scratch, scratch + count, encoded(light));
        return true;
    }

    const bool perVertexLight = isPointLightGen(type);
    const bool tangentSpace = type != ECG_OBJECTSPACE_POINT;
    // Each stream is checked in turn; the first one missing ends the generation.
    std::optional<detail::CSoftStreamReader> positions;
    std::optional<detail::CSoftStreamReader> tangents;
    std::optional<detail::CSoftStreamReader> binormals;
    std::optional<detail::CSoftStreamReader> normals;
    const auto open = [&](std::optional<detail::CSoftStreamReader>& reader, core::u32 attribute,
                          const detail::SSoftStreamMessages& messages)
    {
        reader.emplace(streams, attributeMap, attribute, "softColorGen", messages);
        return reader->ok();
    };
    if (perVertexLight && !open(positions, EVA_POSITION, detail::SOFT_POSITION_MESSAGES))
    {
        return false;
    }
    if (tangentSpace && (!open(tangents, EVA_TANGENT0, detail::SOFT_TANGENT_MESSAGES) ||
                         !open(binormals, EVA_BINORMAL0, detail::SOFT_BINORMAL_MESSAGES) ||
                         !open(normals, EVA_NORMAL, detail::SOFT_NORMAL_MESSAGES)))
    {
        return false;
    }
    for (core::u32 i = 0; i < count; ++i)
    {
        const core::u32 vertex = first + i;
        core::vector3df toLight = light;
        if (perVertexLight)
        {
            toLight -= positions->at(vertex);
        }
        if (tangentSpace)
        {
            if (toLight.getLengthSQ() > 0.0f)
            {
                toLight.normalize();
            }
            toLight = core::vector3df(toLight.dotProduct(tangents->at(vertex)),
                                      toLight.dotProduct(binormals->at(vertex)),
                                      toLight.dotProduct(normals->at(vertex)));
        }
        scratch[i] = encoded(toLight);
    }
    return true;
}

template core::vector3df CFixedGLDriver<COpenGLESDriver>::colorGenLightVector(core::u32) const;
template bool CFixedGLDriver<COpenGLESDriver>::fillColorArray(const CPrimitiveStream&, SColor,
                                                              core::vector4df*&);
template bool CFixedGLDriver<COpenGLESDriver>::softColorGen(core::u32, const CVertexStreams&,
                                                            const core::u8*,
                                                            const CPrimitiveStream&,
                                                            core::vector4df*&);

}  // namespace ferrix::video
