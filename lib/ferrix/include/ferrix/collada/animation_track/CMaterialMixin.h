#pragma once

#include "ferrix/collada/animation_track/CApplyValueEx.h"
#include "ferrix/collada/animation_track/CMaterialApplicatorInfo.h"
#include "ferrix/collada/animation_track/colorBytes.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/SColor.h"

#include <array>
#include <cstring>
#include <type_traits>

// Mixins of the material-parameter tracks: colours of 3 or 4 bytes and vectors of 1 to 4 floats,
// animated whole or one component at a time. Keys are never quantised. The target is a
// video::CMaterial, the info a CMaterialApplicatorInfo naming the parameter by its id; values
// reach the material through its converting setters, which refuse an id or type that does not
// fit and leave the material unchanged.

namespace ferrix::collada::animation_track
{

/// The value type V a track forms and the parameter type P the material receives.
template <class V, class P>
struct SAnimationTypes
{
    using Value = V;
    using Parameter = P;
};

/// Writes a whole value V into parameter id of a material, as a P.
template <class Types>
struct SMaterialSetParam;

/// Colour bytes red, green, blue (alpha 255) or red, green, blue, alpha, as an SColor.
template <std::size_t N>
struct SMaterialSetParam<SAnimationTypes<SColorBytes<N>, video::SColor>>
{
    using Value = SColorBytes<N>;
    static void write(video::CMaterial& material, core::u16 id, const Value& v)
    {
        constexpr core::u32 OPAQUE = 255;
        const core::u32 alpha = N == 4 ? v[N - 1] : OPAQUE;
        (void)material.setParameterCvt(id, 0, video::SColor(alpha, v[0], v[1], v[2]));
    }
};

/// N floats, as a float or a 2-, 3- or 4-float vector.
template <std::size_t N>
struct SMaterialSetParam<SAnimationTypes<std::array<core::f32, N>, std::array<core::f32, N>>>
{
    using Value = std::array<core::f32, N>;
    static void write(video::CMaterial& material, core::u16 id, const Value& v)
    {
        if constexpr (N == 1)
        {
            (void)material.setParameterCvt(id, 0, v[0]);
        }
        else if constexpr (N == 2)
        {
            (void)material.setParameterCvt(id, 0, core::vector2df(v[0], v[1]));
        }
        else if constexpr (N == 3)
        {
            (void)material.setParameterCvt(id, 0, core::vector3df(v[0], v[1], v[2]));
        }
        else
        {
            (void)material.setParameterCvt(id, 0, core::vector4df(v[0], v[1], v[2], v[3]));
        }
    }
};

/// A material parameter of N components of type E, keys of type K: the whole value from N key
/// components (C = -1), or component C from one key component with the other components taken
/// from the animation's default value. Byte results formed with float factors wrap (see
/// wrapToByte); byte differences are taken modulo 256.
template <class E, int N, class Setter, int C, class K>
struct CMixin
{
    using Value = typename Setter::Value;
    static_assert(std::is_same_v<E, K> && sizeof(Value) == sizeof(E) * N && C < N);
    static constexpr bool BYTES = std::is_same_v<E, core::u8>;
    static constexpr int PER_KEY = C < 0 ? N : 1;

    static E component(const SAnimationAccessor& acc, int key, int c)
    {
        return static_cast<const K*>(acc.getOutput(0))[key * PER_KEY + c];
    }
    static Value whole(const SAnimationAccessor& acc, int key)
    {
        Value out{};
        std::memcpy(out.data(), static_cast<const K*>(acc.getOutput(0)) + key * N, sizeof(out));
        return out;
    }
    /// a − b (bytes modulo 256).
    static E diff(E a, E b) { return static_cast<E>(a - b); }
    /// a + f × (b − a) in float.
    static E lerp(E a, E b, core::f32 f)
    {
        const core::f32 x = static_cast<core::f32>(a);
        const core::f32 y = static_cast<core::f32>(b);
        if constexpr (BYTES)
        {
            return wrapToByte(x + f * (y - x));
        }
        else
        {
            return x + f * (y - x);
        }
    }
    /// out := the default value with component C replaced by e; only component C without one.
    static void place(const SAnimationAccessor& acc, E e, Value& out)
    {
        if (acc.hasDefaultValue())
        {
            std::memcpy(out.data(), acc.getDefaultValue(), sizeof(out));
        }
        out[C] = e;
    }

    static void keyValue(const SAnimationAccessor& acc, int key, Value& out)
    {
        if constexpr (C < 0)
        {
            out = whole(acc, key);
        }
        else
        {
            place(acc, component(acc, key, 0), out);
        }
    }
    /// Whole values read key0 and key0 + 1 and sum (1 − f) and f parts from zero; a component
    /// interpolates between key0 and key1.
    static void interpolated(const SAnimationAccessor& acc, int key0, int key1, core::f32 f,
                             Value& out)
    {
        if constexpr (C < 0)
        {
            const Value values[2] = {whole(acc, key0), whole(acc, key0 + 1)};
            const core::f32 weights[2] = {1.0f - f, f};
            out = SValueMath<Value>::blend(values, weights, 2);
        }
        else
        {
            place(acc, lerp(component(acc, key0, 0), component(acc, key1, 0), f), out);
        }
    }
    static void relative(const SAnimationAccessor& acc, int refKey, int key0, int key1, core::f32 f,
                         Value& out)
    {
        if constexpr (C < 0)
        {
            const Value r = whole(acc, refKey);
            if constexpr (BYTES)
            {
                interpolated(acc, key0, key1, f, out);
            }
            else
            {
                const Value a = whole(acc, key0);
                const Value b = whole(acc, key1);
                for (int c = 0; c < N; ++c)
                {
                    out[c] = a[c] + f * (b[c] - a[c]);
                }
            }
            for (int c = 0; c < N; ++c)
            {
                out[c] = diff(out[c], r[c]);
            }
        }
        else
        {
            const E r = component(acc, refKey, 0);
            place(acc, lerp(diff(component(acc, key0, 0), r), diff(component(acc, key1, 0), r), f),
                  out);
        }
    }
    static void delta(const SAnimationAccessor& acc, int fromKey, int toKey, Value& out)
    {
        if constexpr (C < 0)
        {
            const Value from = whole(acc, fromKey);
            const Value to = whole(acc, toKey);
            for (int c = 0; c < N; ++c)
            {
                out[c] = diff(to[c], from[c]);
            }
        }
        else
        {
            place(acc, diff(component(acc, toKey, 0), component(acc, fromKey, 0)), out);
        }
    }
    /// Writes v through the material's converting setter; nothing without a material or info.
    static void set(void* material, const Value& v, CApplicatorInfo* info)
    {
        const auto* parameter = static_cast<const CMaterialApplicatorInfo*>(info);
        if (material != nullptr && parameter != nullptr)
        {
            Setter::write(*static_cast<video::CMaterial*>(material),
                          static_cast<core::u16>(parameter->ParameterId), v);
        }
    }
    /// Materials are not read back: out keeps its contents.
    static void get(void*, Value&) {}
};

/// The colour member writing component C (-1: whole) of an N-byte colour.
template <int N, int C>
using CMaterialColorMixin =
    CMixin<core::u8, N, SMaterialSetParam<SAnimationTypes<SColorBytes<N>, video::SColor>>, C,
           core::u8>;
/// The float member writing component C (-1: whole) of an N-float parameter.
template <int N, int C>
using CMaterialFloatMixin =
    CMixin<core::f32, N,
           SMaterialSetParam<SAnimationTypes<std::array<core::f32, N>, std::array<core::f32, N>>>,
           C, core::f32>;

}  // namespace ferrix::collada::animation_track
