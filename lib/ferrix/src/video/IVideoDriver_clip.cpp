// Clipping of a 2D quad: the destination is cut side by side while the texture coordinates
// and the corner colours follow each cut.
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>

namespace ferrix::video
{
namespace
{

/// Corner colours, in the order the callers pass them.
enum ECorner
{
    UPPER_LEFT = 0,
    LOWER_LEFT = 1,
    LOWER_RIGHT = 2,
    UPPER_RIGHT = 3
};

/// from + keep × (to − from), per channel in floating point, clamped to 0..255 and truncated.
SColor blend(SColor from, SColor to, core::f32 keep)
{
    const auto channel = [keep](core::u32 a, core::u32 b)
    {
        const core::f32 value = static_cast<core::f32>(a) +
                                keep * (static_cast<core::f32>(b) - static_cast<core::f32>(a));
        return static_cast<core::u32>(std::clamp(value, 0.0f, 255.0f));
    };
    return SColor(channel(from.getAlpha(), to.getAlpha()), channel(from.getRed(), to.getRed()),
                  channel(from.getGreen(), to.getGreen()), channel(from.getBlue(), to.getBlue()));
}

/// cut of extent pixels as a fraction; a whole cut for an empty extent (an inverted clip
/// rectangle can leave one).
core::f32 fraction(core::s32 cut, core::s32 extent)
{
    return extent > 0 ? static_cast<core::f32>(cut) / static_cast<core::f32>(extent) : 1.0f;
}

/// The share of the colour span kept when the fraction cut is cut away.
core::f32 kept(core::f32 cut)
{
    return std::clamp(1.0f - cut, 0.0f, 1.0f);
}

}  // namespace

bool IVideoDriver::clip(core::rect<core::s32>& dest, core::rect<core::f32>& texCoords,
                        const core::rect<core::s32>& clipArea, SColor* colors)
{
    if (dest.upperLeftCorner.x > clipArea.lowerRightCorner.x ||
        dest.upperLeftCorner.y > clipArea.lowerRightCorner.y ||
        dest.lowerRightCorner.x < clipArea.upperLeftCorner.x ||
        dest.lowerRightCorner.y < clipArea.upperLeftCorner.y)
    {
        return false;
    }
    core::position2d<core::f32>& t0 = texCoords.upperLeftCorner;
    core::position2d<core::f32>& t1 = texCoords.lowerRightCorner;

    if (clipArea.lowerRightCorner.x < dest.lowerRightCorner.x)
    {
        const core::f32 f =
            fraction(dest.lowerRightCorner.x - clipArea.lowerRightCorner.x, dest.getWidth());
        t1.x += f * (t0.x - t1.x);
        if (colors != nullptr)
        {
            const core::f32 g = kept(f);
            colors[UPPER_RIGHT] = blend(colors[UPPER_LEFT], colors[UPPER_RIGHT], g);
            colors[LOWER_RIGHT] = blend(colors[LOWER_LEFT], colors[LOWER_RIGHT], g);
        }
        dest.lowerRightCorner.x = clipArea.lowerRightCorner.x;
    }
    if (clipArea.lowerRightCorner.y < dest.lowerRightCorner.y)
    {
        const core::f32 f =
            fraction(dest.lowerRightCorner.y - clipArea.lowerRightCorner.y, dest.getHeight());
        t1.y += f * (t0.y - t1.y);
        if (colors != nullptr)
        {
            const core::f32 g = kept(f);
            colors[LOWER_LEFT] = blend(colors[UPPER_LEFT], colors[LOWER_LEFT], g);
            colors[LOWER_RIGHT] = blend(colors[UPPER_RIGHT], colors[LOWER_RIGHT], g);
        }
        dest.lowerRightCorner.y = clipArea.lowerRightCorner.y;
    }
    // The left and top cuts measure against the width and height the cuts above left.
    if (clipArea.upperLeftCorner.x > dest.upperLeftCorner.x)
    {
        const core::f32 f =
            fraction(clipArea.upperLeftCorner.x - dest.upperLeftCorner.x, dest.getWidth());
        t0.x += f * (t1.x - t0.x);
        if (colors != nullptr)
        {
            const core::f32 g = kept(f);
            colors[UPPER_LEFT] = blend(colors[UPPER_RIGHT], colors[UPPER_LEFT], g);
            colors[LOWER_LEFT] = blend(colors[LOWER_RIGHT], colors[LOWER_LEFT], g);
        }
        dest.upperLeftCorner.x = clipArea.upperLeftCorner.x;
    }
    if (clipArea.upperLeftCorner.y > dest.upperLeftCorner.y)
    {
        const core::f32 f =
            fraction(clipArea.upperLeftCorner.y - dest.upperLeftCorner.y, dest.getHeight());
        t0.y += f * (t1.y - t0.y);
        if (colors != nullptr)
        {
            const core::f32 g = kept(f);
            colors[UPPER_LEFT] = blend(colors[LOWER_LEFT], colors[UPPER_LEFT], g);
            colors[UPPER_RIGHT] = blend(colors[LOWER_RIGHT], colors[UPPER_RIGHT], g);
        }
        dest.upperLeftCorner.y = clipArea.upperLeftCorner.y;
    }
    return true;
}

}  // namespace ferrix::video
