#include "ferrix/collada/animation_track/rotationMath.h"

#include <cmath>

namespace ferrix::collada::animation_track
{

namespace
{

constexpr core::f32 LINEAR_THRESHOLD = 0.05f;

core::f32 dot(const core::quaternion& a, const core::quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

core::quaternion compose(const core::quaternion& p, const core::quaternion& q)
{
    return core::quaternion(p.w * q.x + q.w * p.x + p.y * q.z - p.z * q.y,
                            p.w * q.y + q.w * p.y + p.z * q.x - p.x * q.z,
                            p.w * q.z + q.w * p.z + p.x * q.y - p.y * q.x,
                            p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

core::quaternion conjugate(const core::quaternion& q)
{
    return core::quaternion(-q.x, -q.y, -q.z, q.w);
}

core::quaternion slerp(core::quaternion from, const core::quaternion& to, core::f32 s)
{
    core::f32 d = dot(from, to);
    if (d < 0.0f)
    {
        from = from * -1.0f;
        d = -d;
    }
    if (1.0f - d >= LINEAR_THRESHOLD)
    {
        const core::f32 theta = std::acos(d);
        const core::f32 k = 1.0f / std::sin(theta);
        return from * (std::sin((1.0f - s) * theta) * k) + to * (std::sin(s * theta) * k);
    }
    core::quaternion r = from * (1.0f - s) + to * s;
    const core::f32 lengthSq = dot(r, r);
    if (lengthSq != 1.0f)
    {
        r = r * (1.0f / std::sqrt(lengthSq));
    }
    return r;
}

core::quaternion blendRotations(const core::quaternion* values, const core::f32* weights, int count)
{
    int first = 0;
    while (first < count && weights[first] == 0.0f)
    {
        ++first;
    }
    if (first >= count)
    {
        return core::quaternion();
    }
    core::quaternion q = values[first];
    core::f32 sum = weights[first];
    if (sum == 1.0f)
    {
        return q;
    }
    for (int k = first + 1; k < count; ++k)
    {
        if (weights[k] != 0.0f)
        {
            sum += weights[k];
            q = slerp(q, values[k], weights[k] / sum);
        }
    }
    return q;
}

core::quaternion addRotations(const core::quaternion* values, const core::f32* weights, int count)
{
    core::quaternion acc;
    for (int k = 0; k < count; ++k)
    {
        core::f32 w = weights[k];
        if (w == 0.0f)
        {
            continue;
        }
        const core::quaternion v = w < 0.0f ? conjugate(values[k]) : values[k];
        w = w < 0.0f ? -w : w;
        acc = compose(slerp(core::quaternion(), v, w), acc);
    }
    return acc;
}

core::quaternion angleRotation(const core::vector3df& axis, core::f32 angle)
{
    const core::f32 s = std::sin(angle * 0.5f);
    return core::quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

}  // namespace ferrix::collada::animation_track
