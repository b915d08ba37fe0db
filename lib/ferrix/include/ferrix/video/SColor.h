#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{

/// 32-bit colour stored and compared as one word: red in bits 0-7, green 8-15, blue 16-23,
/// alpha 24-31, so its bytes in memory are R, G, B, A. Channels are 0 to 255.
class SColor
{
public:
    /// All channels 0 (transparent black).
    constexpr SColor() : color(0) {}
    /// From channels given alpha first; each is masked to its low 8 bits.
    constexpr SColor(core::u32 a, core::u32 r, core::u32 g, core::u32 b)
        : color(((a & 0xff) << 24) | ((b & 0xff) << 16) | ((g & 0xff) << 8) | (r & 0xff))
    {
    }
    /// From the packed word in the layout above.
    constexpr explicit SColor(core::u32 packed) : color(packed) {}

    /// Equality of the packed words.
    constexpr bool operator==(const SColor& o) const = default;

    /// Channels 0 to 255.
    constexpr core::u32 getRed() const { return color & 0xff; }
    constexpr core::u32 getGreen() const { return (color >> 8) & 0xff; }
    constexpr core::u32 getBlue() const { return (color >> 16) & 0xff; }
    constexpr core::u32 getAlpha() const { return color >> 24; }

    /// Each setter keeps the other channels and masks its value to 8 bits.
    void setRed(core::u32 r) { setChannel(0, r); }
    void setGreen(core::u32 g) { setChannel(8, g); }
    void setBlue(core::u32 b) { setChannel(16, b); }
    void setAlpha(core::u32 a) { setChannel(24, a); }
    /// Sets all channels, alpha first.
    void set(core::u32 a, core::u32 r, core::u32 g, core::u32 b) { *this = SColor(a, r, g, b); }

    /// (red + green + blue) ÷ 3, truncated.
    constexpr core::u32 getAverage() const { return (getRed() + getGreen() + getBlue()) / 3; }
    /// 0.3·red + 0.59·green + 0.11·blue.
    constexpr core::f32 getLuminance() const
    {
        return 0.3f * getRed() + 0.59f * getGreen() + 0.11f * getBlue();
    }

    /// Per channel other·(1 − d) + this·d rounded to nearest, d clamped to [0, 1]: d = 0 gives
    /// other, d = 1 this colour.
    SColor getInterpolated(const SColor& other, core::f32 d) const
    {
        d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
        const core::f32 inv = 1.0f - d;
        const auto mix = [&](core::u32 mine, core::u32 theirs)
        { return static_cast<core::u32>(theirs * inv + mine * d + 0.5f); };
        return SColor(mix(getAlpha(), other.getAlpha()), mix(getRed(), other.getRed()),
                      mix(getGreen(), other.getGreen()), mix(getBlue(), other.getBlue()));
    }

    /// The packed word.
    core::u32 color;

private:
    void setChannel(core::u32 shift, core::u32 value)
    {
        color = (color & ~(0xffu << shift)) | ((value & 0xff) << shift);
    }
};

}  // namespace ferrix::video
