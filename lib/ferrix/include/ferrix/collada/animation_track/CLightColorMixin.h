#pragma once

#include "ferrix/collada/animation_track/CApplyValueEx.h"
#include "ferrix/collada/animation_track/colorBytes.h"
#include "ferrix/video/CLight.h"

#include <cstring>

namespace ferrix::collada::animation_track
{

/// A light's diffuse colour from keys of three unsigned bytes K (red, green, blue); the info is
/// not used. The light is written as bytes / 255 with alpha 1.
template <class K>
struct CLightColorMixin
{
    using Bytes = SColorBytes<3>;

    static Bytes value(const SAnimationAccessor& acc, int key)
    {
        Bytes out;
        std::memcpy(out.data(), static_cast<const K*>(acc.getOutput(0)) + key * 3, 3);
        return out;
    }
    static void keyValue(const SAnimationAccessor& acc, int key, Bytes& out)
    {
        out = value(acc, key);
    }
    /// Reads key and key + 1 whatever key1 says.
    static void interpolated(const SAnimationAccessor& acc, int key0, int /*key1*/, core::f32 f,
                             Bytes& out)
    {
        const Bytes values[2] = {value(acc, key0), value(acc, key0 + 1)};
        const core::f32 weights[2] = {1.0f - f, f};
        out = sumBytes(values, weights, 2);
    }
    static void relative(const SAnimationAccessor& acc, int refKey, int key0, int key1, core::f32 f,
                         Bytes& out)
    {
        interpolated(acc, key0, key1, f, out);
        out = subtractBytes(out, value(acc, refKey));
    }
    static void delta(const SAnimationAccessor& acc, int fromKey, int toKey, Bytes& out)
    {
        out = subtractBytes(value(acc, toKey), value(acc, fromKey));
    }
    static void set(void* light, const Bytes& v, CApplicatorInfo*)
    {
        constexpr core::f32 FULL = 255.0f;
        static_cast<video::CLight*>(light)->DiffuseColor =
            video::SColorf(v[0] / FULL, v[1] / FULL, v[2] / FULL, 1.0f);
    }
    static void get(void* light, Bytes& out)
    {
        const video::SColorf& c = static_cast<video::CLight*>(light)->DiffuseColor;
        out = {wrapToByte(c.r * 255.0f), wrapToByte(c.g * 255.0f), wrapToByte(c.b * 255.0f)};
    }
};

}  // namespace ferrix::collada::animation_track
