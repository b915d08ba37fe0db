#pragma once

#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/renderStateTypes.h"

namespace ferrix::video
{

/// The last value of every render state a GL driver sent to GL, so that a state reaches GL
/// only when it changes. Packed groups (colour mask, stencil function, stencil operations,
/// blend function) are compared as one word. The initial values are the driver's start values,
/// which the driver start sends to GL.
struct SOpenGLStateMirror
{
    bool BlendEnable = false;
    bool CullFaceEnable = false;
    bool DepthTestEnable = true;
    bool DepthMask = true;
    bool DitherEnable = false;
    bool PolygonOffsetFillEnable = false;
    bool PolygonOffsetLineEnable = false;
    bool PolygonOffsetPointEnable = false;
    bool SampleAlphaToCoverageEnable = false;
    bool SampleCoverageEnable = false;
    bool SampleCoverageInvert = false;
    bool ScissorEnable = false;
    bool StencilTestEnable = false;
    E_FACE_SIDE CullFace = EFS_BACK;
    E_FACE_WINDING FrontFace = EFW_COUNTERCLOCKWISE;
    E_COMPARE_FUNC DepthFunc = ECF_LESS_OR_EQUAL;
    E_POLYGON_MODE PolygonModeFront = EPM_FILL;
    E_POLYGON_MODE PolygonModeBack = EPM_FILL;
    /// Red, green, blue, alpha in bytes 0 to 3, each 0 or 1.
    core::u32 ColorMask = 0x01010101u;
    /// Function, reference, function mask in bytes 0 to 2; byte 3 spare.
    core::u32 StencilFunc = ECF_ALWAYS | (0xFFu << 16);
    /// Stencil-fail, depth-fail, depth-pass operations in bytes 0 to 2; byte 3 spare.
    core::u32 StencilOp = 0;
    core::u8 StencilMask = 0xFF;
    core::u8 ClearStencil = 0;
    E_BLEND_EQUATION BlendEquation = EBE_ADD;
    /// Source + destination · 256.
    core::u32 BlendFunc = EBF_ONE | (EBF_ZERO << 8);
    SColor BlendColor;
    SColor ClearColor = SColor(255, 0, 0, 0);
    core::f32 ClearDepth = 1.0f;
    core::f32 DepthNear = 0.0f;
    core::f32 DepthFar = 1.0f;
    core::f32 LineWidth = 1.0f;
    core::f32 PointSize = 1.0f;
    core::f32 PolygonOffsetFactor = 0.0f;
    core::f32 PolygonOffsetUnits = 1.0f;
    core::f32 SampleCoverageValue = 1.0f;
    core::rect<core::s32> Scissor;

    /// Raised whenever a state changes outside a pass application (a single setter, a frame
    /// state, a clear that touched a state); a pass whose application saw an older generation
    /// must be applied again.
    core::u32 Generation = 0;

    static constexpr core::u32 packColorMask(bool red, bool green, bool blue, bool alpha)
    {
        return core::u32(red) | (core::u32(green) << 8) | (core::u32(blue) << 16) |
               (core::u32(alpha) << 24);
    }
    static constexpr core::u32 packBytes(core::u32 byte0, core::u32 byte1, core::u32 byte2,
                                         core::u32 spare)
    {
        return (byte0 & 0xFFu) | ((byte1 & 0xFFu) << 8) | ((byte2 & 0xFFu) << 16) |
               (spare & 0xFF000000u);
    }
    static constexpr core::u32 byteOf(core::u32 word, core::u32 index)
    {
        return (word >> (8 * index)) & 0xFFu;
    }
};

}  // namespace ferrix::video
