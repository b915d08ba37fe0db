#include "gui/GUIColorRing.h"

#include <cmath>
#include <numbers>

namespace ferrix::gui
{

using core::f32;
using core::s32;
using core::u32;

namespace
{

constexpr f32 PI = std::numbers::pi_v<f32>;
constexpr f32 TWO_PI = 2.0f * PI;
/// Alpha per unit of relative radius on the fading rims (255 over a twentieth).
constexpr f32 RIM_ALPHA_SLOPE = 5100.0f;

/// The share of one primary in the hue at angle v: rising over the first sixth of the circle,
/// full to the half, falling over the next sixth, none for the rest.
u32 hueChannel(f32 v)
{
    while (v > TWO_PI)
        v -= TWO_PI;
    while (v < 0.0f)
        v += TWO_PI;
    f32 share = 0.0f;
    if (v < PI / 3.0f)
        share = 255.0f * v / (PI / 3.0f);
    else if (v < PI)
        share = 255.0f;
    else if (v < 4.0f * PI / 3.0f)
        share = 255.0f * (4.0f * PI / 3.0f - v) / (PI / 3.0f);
    return static_cast<u32>(share);
}

/// The ring's pixel at offset (x, y) from the centre, d away from it, n the relative radius.
void setRingPixel(core::u8* p, s32 x, s32 y, f32 d, f32 n)
{
    f32 a = std::acos(static_cast<f32>(-x) / d);
    if (y > 0)
        a = TWO_PI - a;
    const f32 top = a - PI / 2.0f;
    u32 alpha = 255;
    if (n <= 0.55f)
        alpha = static_cast<u32>((n - 0.5f) * RIM_ALPHA_SLOPE);
    else if (n >= 0.95f)
        alpha = static_cast<u32>(255.0f - (n - 0.95f) * RIM_ALPHA_SLOPE);
    // A8R8G8B8 keeps alpha, red, green, blue in that byte order.
    p[0] = static_cast<core::u8>(alpha);
    p[1] = static_cast<core::u8>(hueChannel(top + 2.0f * PI / 3.0f));
    p[2] = static_cast<core::u8>(hueChannel(top));
    p[3] = static_cast<core::u8>(hueChannel(top - 2.0f * PI / 3.0f));
}

}  // namespace

boost::intrusive_ptr<video::CImage> buildColorRingImage(core::dimension2d<s32> size,
                                                        s32 supersampling)
{
    if (size.width <= 0 || size.height <= 0 || supersampling < 1)
        return nullptr;
    const core::dimension2d<s32> drawn(size.width * supersampling, size.height * supersampling);
    boost::intrusive_ptr<video::CImage> image(new video::CImage(video::EPF_A8R8G8B8, drawn), false);
    if (image->getData() == nullptr)
        return nullptr;
    image->fill(video::SColor(0, 128, 128, 128));
    const s32 half = drawn.width / 2;
    const s32 radius = half - 4;
    const u32 pitch = image->getPitch();
    for (s32 y = -radius; y <= radius; ++y)
    {
        for (s32 x = -radius; x <= radius; ++x)
        {
            const s32 squared = x * x + y * y;
            if (squared >= radius * radius || y + half >= drawn.height)
                continue;
            const f32 d = std::sqrt(static_cast<f32>(squared));
            const f32 n = d / static_cast<f32>(radius);
            if (n < 0.5f)
                continue;
            setRingPixel(image->getData() + static_cast<std::size_t>(y + half) * pitch +
                             static_cast<std::size_t>(x + half) * 4,
                         x, y, d, n);
        }
    }
    if (supersampling == 1)
        return image;
    boost::intrusive_ptr<video::CImage> scaled(new video::CImage(video::EPF_A8R8G8B8, size), false);
    image->copyToScalingBoxFilter(scaled.get());
    return scaled;
}

}  // namespace ferrix::gui
