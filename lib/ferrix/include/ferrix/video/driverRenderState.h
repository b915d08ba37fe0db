#pragma once

#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/renderStateTypes.h"

namespace ferrix::video::detail::driver
{

/// The render state that belongs to the frame rather than to a material's pass, as a GL
/// driver's getRenderState fills it and setRenderState applies it (save and restore around
/// foreign drawing). Word 0 packs the flags; bits outside the masks below are kept.
struct SRenderState
{
    static constexpr core::u32 STENCIL_MASK_BITS = 0xFFu;
    static constexpr core::u32 CLEAR_STENCIL_SHIFT = 8;
    static constexpr core::u32 COLOR_MASK_SHIFT = 16;
    static constexpr core::u32 DITHER_BIT = 1u << 20;
    static constexpr core::u32 SCISSOR_BIT = 1u << 21;

    /// Bits 0-7 stencil write mask, 8-15 clear stencil, 16-19 colour mask red, green, blue,
    /// alpha, 20 dither enable, 21 scissor enable.
    core::u32 Word0 = 0;
    SColor ClearColor;
    core::f32 ClearDepth = 1.0f;
    core::f32 DepthNear = 0.0f;
    core::f32 DepthFar = 1.0f;
    core::rect<core::s32> Scissor;

    core::u8 getStencilMask() const { return static_cast<core::u8>(Word0 & STENCIL_MASK_BITS); }
    core::u8 getClearStencil() const
    {
        return static_cast<core::u8>((Word0 >> CLEAR_STENCIL_SHIFT) & 0xFFu);
    }
    /// The colour mask as four bits red (bit 0) to alpha (bit 3).
    core::u32 getColorMaskBits() const { return (Word0 >> COLOR_MASK_SHIFT) & 0xFu; }
    bool getDitherEnable() const { return (Word0 & DITHER_BIT) != 0; }
    bool getScissorEnable() const { return (Word0 & SCISSOR_BIT) != 0; }
};

}  // namespace ferrix::video::detail::driver
