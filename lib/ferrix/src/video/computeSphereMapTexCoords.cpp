#include "ferrix/video/computeSphereMapTexCoords.h"

#include "ferrix/core/vector3d.h"

#include <cmath>
#include <cstring>

namespace ferrix::video
{
namespace
{

core::vector3df load(const void* base, core::u32 stride, core::u32 index)
{
    core::f32 values[3];
    std::memcpy(values,
                static_cast<const core::u8*>(base) + static_cast<std::size_t>(index) * stride,
                sizeof(values));
    return core::vector3df(values[0], values[1], values[2]);
}

/// v × the 3 × 3 part of m (row vector).
core::vector3df rotate(const core::vector3df& v, const core::matrix4& m)
{
    return core::vector3df(v.x * m[0] + v.y * m[4] + v.z * m[8],
                           v.x * m[1] + v.y * m[5] + v.z * m[9],
                           v.x * m[2] + v.y * m[6] + v.z * m[10]);
}

core::vector3df normalised(const core::vector3df& v)
{
    const core::f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length != 0.0f ? core::vector3df(v.x / length, v.y / length, v.z / length) : v;
}

}  // namespace

void computeSphereMapTexCoords(const core::matrix4& modelView, const core::matrix4* normalMatrix,
                               core::u32 count, const void* positions, core::u32 positionStride,
                               const void* normals, core::u32 normalStride, void* texCoords,
                               core::u32 texCoordStride)
{
    for (core::u32 i = 0; i < count; ++i)
    {
        const core::vector3df p = rotate(load(positions, positionStride, i), modelView);
        const core::vector3df e = normalised(
            core::vector3df(p.x + modelView[12], p.y + modelView[13], p.z + modelView[14]));
        const core::vector3df normal = load(normals, normalStride, i);
        const core::vector3df n = normalMatrix != nullptr
                                      ? normalised(rotate(normal, *normalMatrix))
                                      : rotate(normal, modelView);
        const core::f32 twice = 2.0f * (e.x * n.x + e.y * n.y + e.z * n.z);
        const core::vector3df r(e.x - twice * n.x, e.y - twice * n.y, e.z - twice * n.z);
        // A reflection straight back along -z has no place on the map: it takes the centre.
        const core::f32 length = std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
        const core::f32 k = length > 0.0f ? 0.5f / length : 0.0f;
        const core::f32 out[2] = {0.5f + r.x * k, 0.5f - r.y * k};
        std::memcpy(
            static_cast<core::u8*>(texCoords) + static_cast<std::size_t>(i) * texCoordStride, out,
            sizeof(out));
    }
}

}  // namespace ferrix::video
