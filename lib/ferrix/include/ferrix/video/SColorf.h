#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix::video
{

/// Floating-point colour: red, green, blue, alpha, 1.0 being full intensity.
class SColorf
{
public:
    /// Opaque black (0, 0, 0, 1).
    constexpr SColorf() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
    constexpr SColorf(core::f32 nr, core::f32 ng, core::f32 nb, core::f32 na = 1.0f)
        : r(nr), g(ng), b(nb), a(na)
    {
    }
    /// Each 8-bit channel multiplied by 1/255 (the float 0x3B808081).
    constexpr explicit SColorf(SColor c)
        : r(c.getRed() * INV_255),
          g(c.getGreen() * INV_255),
          b(c.getBlue() * INV_255),
          a(c.getAlpha() * INV_255)
    {
    }

    /// Exact equality of the four channels.
    constexpr bool operator==(const SColorf& o) const = default;

    /// Each channel clamped to [0, 1] (NaN gives 0), times 255, truncated toward zero: 1.0
    /// gives 255, 0.5 gives 127. Exact inverse of the SColor constructor.
    constexpr SColor toSColor() const { return SColor(toByte(a), toByte(r), toByte(g), toByte(b)); }

    /// Sets all channels, red first.
    void set(core::f32 nr, core::f32 ng, core::f32 nb, core::f32 na = 1.0f)
    {
        r = nr;
        g = ng;
        b = nb;
        a = na;
    }

    /// Per channel other·(1 − d) + this·d: d = 0 gives other, d = 1 this colour.
    constexpr SColorf getInterpolated(const SColorf& other, core::f32 d) const
    {
        const core::f32 inv = 1.0f - d;
        return SColorf(other.r * inv + r * d, other.g * inv + g * d, other.b * inv + b * d,
                       other.a * inv + a * d);
    }

    /// Channels, in layout order.
    core::f32 r;
    core::f32 g;
    core::f32 b;
    core::f32 a;

private:
    static constexpr core::f32 INV_255 = 1.0f / 255.0f;

    static constexpr core::u32 toByte(core::f32 v)
    {
        return (v > 0.0f) ? static_cast<core::u32>((v < 1.0f ? v : 1.0f) * 255.0f) : 0u;
    }
};

}  // namespace ferrix::video
