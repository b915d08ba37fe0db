#pragma once

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/collada/animation_track/CApplicatorInfo.h"
#include "ferrix/collada/animation_track/colorBytes.h"
#include "ferrix/collada/animation_track/rotationMath.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/vector3d.h"

#include <array>
#include <type_traits>

namespace ferrix::collada::animation_track
{

/// Component c of element element of a key array of storage K: float keys as stored, integer
/// keys as offsets[c] + stored × scales[c].
template <class K>
core::f32 decodeKey(const SAnimationAccessor& acc, const K* keys, int element, int c)
{
    if constexpr (std::is_same_v<K, core::f32>)
    {
        return keys[element];
    }
    else
    {
        // Stored integers are signed whatever the platform's char.
        using Signed = std::make_signed_t<K>;
        return acc.getOffsets()[c] +
               static_cast<core::f32>(static_cast<Signed>(keys[element])) * acc.getScales()[c];
    }
}

/// Blending, adding and the neutral values of a value type.
template <class V>
struct SValueMath;

/// Vectors: one value is copied whatever its weight; more are summed by weight, unnormalised.
template <>
struct SValueMath<core::vector3df>
{
    static core::vector3df identity() { return core::vector3df(); }
    static core::vector3df blend(const core::vector3df* values, const core::f32* weights, int count)
    {
        if (count == 1)
        {
            return values[0];
        }
        core::vector3df sum;
        for (int k = 0; k < count; ++k)
        {
            sum += values[k] * weights[k];
        }
        return sum;
    }
    static core::vector3df add(const core::vector3df* values, const core::f32* weights, int count)
    {
        return blend(values, weights, count);
    }
};

template <>
struct SValueMath<core::quaternion>
{
    static core::quaternion identity() { return core::quaternion(); }
    static core::quaternion blend(const core::quaternion* values, const core::f32* weights,
                                  int count)
    {
        return blendRotations(values, weights, count);
    }
    static core::quaternion add(const core::quaternion* values, const core::f32* weights, int count)
    {
        return addRotations(values, weights, count);
    }
};

/// Colour bytes: blended and added by byte arithmetic, never normalised.
template <std::size_t N>
struct SValueMath<SColorBytes<N>>
{
    static SColorBytes<N> identity() { return SColorBytes<N>{}; }
    static SColorBytes<N> blend(const SColorBytes<N>* values, const core::f32* weights, int count)
    {
        return sumBytes(values, weights, count);
    }
    static SColorBytes<N> add(const SColorBytes<N>* values, const core::f32* weights, int count)
    {
        return sumBytes(values, weights, count);
    }
};

/// Plain float arrays: one value is copied whatever its weight; more are summed by weight from
/// zero.
template <std::size_t N>
struct SValueMath<std::array<core::f32, N>>
{
    using Value = std::array<core::f32, N>;
    static Value identity() { return Value{}; }
    static Value blend(const Value* values, const core::f32* weights, int count)
    {
        if (count == 1)
        {
            return values[0];
        }
        Value sum{};
        for (int k = 0; k < count; ++k)
        {
            for (std::size_t c = 0; c < N; ++c)
            {
                sum[c] += weights[k] * values[k][c];
            }
        }
        return sum;
    }
    static Value add(const Value* values, const core::f32* weights, int count)
    {
        return blend(values, weights, count);
    }
};

/// What a typed track knows of its value type V (size, neutral value, blending), joined with
/// the mixin M that decodes keys and reads and writes the target.
template <class V, class M>
struct CApplyValueEx : SValueMath<V>, M
{
    using ValueType = V;
    /// The start of a value an apply operation builds.
    static V zero() { return V(); }
};

}  // namespace ferrix::collada::animation_track
