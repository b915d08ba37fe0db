#include "scene/sceneNodeMath.h"

#include <algorithm>
#include <cmath>

namespace ferrix::scene
{

core::matrix4 buildLocalMatrix(const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
{
    const core::f32 x = rotation.x;
    const core::f32 y = rotation.y;
    const core::f32 z = rotation.z;
    const core::f32 w = rotation.w;
    core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y - 2.0f * z * w;
    m[2] = 2.0f * x * z + 2.0f * y * w;
    m[3] = 0.0f;
    m[4] = 2.0f * x * y + 2.0f * z * w;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z - 2.0f * x * w;
    m[7] = 0.0f;
    m[8] = 2.0f * x * z - 2.0f * y * w;
    m[9] = 2.0f * y * z + 2.0f * x * w;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    m[11] = 0.0f;
    m[15] = 1.0f;
    if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f)
    {
        const core::f32 factors[3] = {scale.x, scale.y, scale.z};
        for (core::u32 axis = 0; axis < 3; ++axis)
        {
            for (core::u32 i = 0; i < 3; ++i)
            {
                m[4 * axis + i] *= factors[axis];
            }
        }
    }
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    return m;
}

core::matrix4 multiplyAffine(const core::matrix4& parent, const core::matrix4& child)
{
    core::matrix4 r(core::matrix4::EM4CONST_NOTHING);
    for (core::u32 column = 0; column < 4; ++column)
    {
        for (core::u32 row = 0; row < 3; ++row)
        {
            core::f32 sum = 0.0f;
            for (core::u32 k = 0; k < 3; ++k)
            {
                sum += parent[4 * k + row] * child[4 * column + k];
            }
            if (column == 3)
            {
                sum += parent[12 + row];
            }
            r[4 * column + row] = sum;
        }
    }
    r[3] = 0.0f;
    r[7] = 0.0f;
    r[11] = 0.0f;
    r[15] = 1.0f;
    return r;
}

core::vector3df axisLengths(const core::matrix4& m)
{
    const auto length = [&m](core::u32 first)
    {
        return std::sqrt(m[first] * m[first] + m[first + 1] * m[first + 1] +
                         m[first + 2] * m[first + 2]);
    };
    return core::vector3df(length(0), length(4), length(8));
}

core::quaternion rotationFromAxes(const core::matrix4& source, bool normaliseAxes)
{
    core::f32 m[11];
    for (core::u32 i = 0; i < 11; ++i)
    {
        m[i] = source[i];
    }
    if (normaliseAxes)
    {
        const core::vector3df lengths = axisLengths(source);
        const core::f32 factors[3] = {lengths.x, lengths.y, lengths.z};
        for (core::u32 axis = 0; axis < 3; ++axis)
        {
            if (factors[axis] != 0.0f)
            {
                for (core::u32 i = 0; i < 3; ++i)
                {
                    m[4 * axis + i] /= factors[axis];
                }
            }
        }
    }
    core::quaternion q;
    const core::f32 trace = m[0] + m[5] + m[10];
    if (trace > 0.0f)
    {
        const core::f32 s = std::sqrt(trace + 1.0f);
        const core::f32 t = 0.5f / s;
        q.w = s * 0.5f;
        q.x = (m[9] - m[6]) * t;
        q.y = (m[2] - m[8]) * t;
        q.z = (m[4] - m[1]) * t;
    }
    else if (m[0] > m[5] && m[0] > m[10])
    {
        const core::f32 s = std::sqrt(1.0f + m[0] - m[5] - m[10]);
        const core::f32 t = 0.5f / s;
        q.x = s * 0.5f;
        q.y = (m[1] + m[4]) * t;
        q.z = (m[2] + m[8]) * t;
        q.w = (m[9] - m[6]) * t;
    }
    else if (m[5] > m[10])
    {
        const core::f32 s = std::sqrt(1.0f + m[5] - m[0] - m[10]);
        const core::f32 t = 0.5f / s;
        q.y = s * 0.5f;
        q.x = (m[1] + m[4]) * t;
        q.z = (m[6] + m[9]) * t;
        q.w = (m[2] - m[8]) * t;
    }
    else
    {
        const core::f32 s = std::sqrt(1.0f + m[10] - m[0] - m[5]);
        const core::f32 t = 0.5f / s;
        q.z = s * 0.5f;
        q.x = (m[2] + m[8]) * t;
        q.y = (m[6] + m[9]) * t;
        q.w = (m[4] - m[1]) * t;
    }
    const core::f32 lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // A degenerate matrix (all axes zero) gives no rotation at all; keep the identity then.
    if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
    {
        return core::quaternion();
    }
    if (lengthSq != 1.0f)
    {
        const core::f32 inv = 1.0f / std::sqrt(lengthSq);
        q.x *= inv;
        q.y *= inv;
        q.z *= inv;
        q.w *= inv;
    }
    return q;
}

SFacingAxes facingAxes(const core::vector3df& up, const core::vector3df& view)
{
    // Vector products in the usual sense: a.crossProduct(b) is b × a.
    core::vector3df side = up.crossProduct(view);
    if (side.getLength() == 0.0f)
    {
        side = core::vector3df(up.y, up.x, up.z);
    }
    side.normalize();
    core::vector3df vertical = side.crossProduct(view);
    vertical.normalize();
    return {side, vertical};
}

core::aabbox3df transformBoxAxisAligned(const core::matrix4& m, const core::aabbox3df& box)
{
    const core::f32 localMin[3] = {box.minEdge.x, box.minEdge.y, box.minEdge.z};
    const core::f32 localMax[3] = {box.maxEdge.x, box.maxEdge.y, box.maxEdge.z};
    core::f32 outMin[3];
    core::f32 outMax[3];
    for (core::u32 j = 0; j < 3; ++j)
    {
        outMin[j] = m[12 + j];
        outMax[j] = m[12 + j];
        for (core::u32 i = 0; i < 3; ++i)
        {
            const core::f32 a = m[4 * i + j] * localMin[i];
            const core::f32 b = m[4 * i + j] * localMax[i];
            outMin[j] += std::min(a, b);
            outMax[j] += std::max(a, b);
        }
    }
    return core::aabbox3df(outMin[0], outMin[1], outMin[2], outMax[0], outMax[1], outMax[2]);
}

}  // namespace ferrix::scene
