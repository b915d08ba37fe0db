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
#include "video/COpenGLESDriver.h"

#include <algorithm>
#include <optional>

namespace ferrix::video
{

namespace
{

const SVertexStream* attributeStream(const CVertexStreams& streams, const core::u8* attributeMap,
                                     core::u32 attribute)
{
    const core::u8 index = attributeMap != nullptr ? attributeMap[attribute] : 255;
    return index < streams.getStreamCount() ? streams.begin() + index : nullptr;
}

/// A mapped stream of at least three floats per vertex; names it in the log when it is
/// missing, not float or not readable.
class CFloatStreamReader
{
public:
    CFloatStreamReader(const CVertexStreams& streams, const core::u8* attributeMap,
                       core::u32 attribute, const char* name)
    {
        const SVertexStream* stream = attributeStream(streams, attributeMap, attribute);
        const char* problem = nullptr;
        if (stream == nullptr || !stream->Buffer)
        {
            problem = "no %s stream for the light-vector colours";
        }
        else if (stream->ValueType != EVAVT_FLOAT || stream->ComponentCount < 3)
        {
            problem = "light-vector colours need three float %s components";
        }
        else
        {
            m_map.reset(stream, EBRMA_READ);
            if (m_map.get() == nullptr)
            {
                problem = "light-vector colours cannot read the %s stream";
            }
        }
        if (problem != nullptr)
        {
            os::Printer::logf(ELL_ERROR, problem, name);
        }
    }
    bool ok() const { return m_map.get() != nullptr; }
    core::vector3df at(core::u32 vertex) const
    {
        const core::f32* v = m_map.at(vertex);
        return core::vector3df(v[0], v[1], v[2]);
    }

private:
    SVertexStream::SMapBuffer<const core::f32> m_map;
};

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
    std::optional<CFloatStreamReader> positions;
    if (perVertexLight)
    {
        positions.emplace(streams, attributeMap, EVA_POSITION, "position");
        if (!positions->ok())
        {
            return false;
        }
    }
    std::optional<CFloatStreamReader> tangents;
    std::optional<CFloatStreamReader> binormals;
    std::optional<CFloatStreamReader> normals;
    if (tangentSpace)
    {
        tangents.emplace(streams, attributeMap, EVA_TANGENT0, "tangent");
        binormals.emplace(streams, attributeMap, EVA_BINORMAL0, "binormal");
        normals.emplace(streams, attributeMap, EVA_NORMAL, "normal");
        if (!tangents->ok() || !binormals->ok() || !normals->ok())
        {
            return false;
        }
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
