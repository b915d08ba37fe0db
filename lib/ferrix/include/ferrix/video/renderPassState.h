#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/renderStateTypes.h"

namespace ferrix::io
{
class IAttributes;
}  // namespace ferrix::io

namespace ferrix::video::detail::renderpass
{

/// The render state of one pass of a technique, compared as a whole. Word 0: bits 0-3 blend
/// source factor, 4-7 blend destination factor, 8-15 stencil reference, 16-23 stencil function
/// mask, 24-26 blend equation, 27-29 depth function, 30-31 cull face. Flags: bits 0-2 stencil
/// function, 3-5 stencil-fail, 6-8 depth-fail, 9-11 depth-pass operation, 12-13 polygon mode
/// front, 14-15 back, then the enable bits below. Setters leave a field as it was when given
/// a value it cannot hold ("Separate" or beyond), so a stored state only holds drawable values.
struct SRenderState
{
    enum E_FLAG : core::u32
    {
        EF_BLEND = 1u << 16,
        EF_CULL_FACE = 1u << 17,
        EF_FRONT_FACE_CW = 1u << 18,
        EF_DEPTH_TEST = 1u << 19,
        EF_DEPTH_MASK = 1u << 20,
        EF_POLYGON_OFFSET_FILL = 1u << 21,
        EF_POLYGON_OFFSET_LINE = 1u << 22,
        EF_POLYGON_OFFSET_POINT = 1u << 23,
        EF_SAMPLE_ALPHA_TO_COVERAGE = 1u << 24,
        EF_SAMPLE_COVERAGE = 1u << 25,
        EF_SAMPLE_COVERAGE_INVERT = 1u << 26,
        EF_STENCIL_TEST = 1u << 27
    };

    /// Blend one/zero, add, depth less-or-equal, back faces, stencil always with mask 255.
    core::u32 Word0 = EBF_ONE | (0xFFu << 16) | (ECF_LESS_OR_EQUAL << 27);
    /// Stencil always and keep operations, fill modes, depth test and depth writes on.
    core::u32 Flags = core::u32(ECF_ALWAYS) | EF_DEPTH_TEST | EF_DEPTH_MASK;
    SColor BlendColor;
    core::f32 LineWidth = 1.0f;
    core::f32 PointSize = 1.0f;
    core::f32 PolygonOffsetFactor = 0.0f;
    core::f32 PolygonOffsetUnits = 0.0f;
    core::f32 SampleCoverageValue = 1.0f;

    bool operator==(const SRenderState&) const = default;

    bool has(E_FLAG flag) const { return (Flags & flag) != 0; }
    /// Sets or clears flag; true when that changed the state.
    bool set(E_FLAG flag, bool on)
    {
        const core::u32 before = Flags;
        Flags = on ? (Flags | flag) : (Flags & ~flag);
        return Flags != before;
    }
    bool setBlendEnable(bool on) { return set(EF_BLEND, on); }
    bool setDepthTestEnable(bool on) { return set(EF_DEPTH_TEST, on); }
    bool setDepthMask(bool on) { return set(EF_DEPTH_MASK, on); }

    E_BLEND_FACTOR getBlendSource() const { return static_cast<E_BLEND_FACTOR>(Word0 & 0xFu); }
    E_BLEND_FACTOR getBlendDestination() const
    {
        return static_cast<E_BLEND_FACTOR>((Word0 >> 4) & 0xFu);
    }
    void setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination)
    {
        Word0 = withField(Word0, 0, 0xFu, source, EBF_SEPARATE);
        Word0 = withField(Word0, 4, 0xFu, destination, EBF_SEPARATE);
    }
    core::u8 getStencilRef() const { return static_cast<core::u8>(Word0 >> 8); }
    core::u8 getStencilFuncMask() const { return static_cast<core::u8>(Word0 >> 16); }
    void setStencilRefAndMask(core::u8 reference, core::u8 mask)
    {
        Word0 = (Word0 & ~0xFFFF00u) | (core::u32(reference) << 8) | (core::u32(mask) << 16);
    }
    E_BLEND_EQUATION getBlendEquation() const
    {
        return static_cast<E_BLEND_EQUATION>((Word0 >> 24) & 0x7u);
    }
    void setBlendEquation(E_BLEND_EQUATION equation)
    {
        Word0 = withField(Word0, 24, 0x7u, equation, EBE_SEPARATE);
    }
    E_COMPARE_FUNC getDepthFunc() const
    {
        return static_cast<E_COMPARE_FUNC>((Word0 >> 27) & 0x7u);
    }
    void setDepthFunc(E_COMPARE_FUNC func)
    {
        Word0 = withField(Word0, 27, 0x7u, func, ECF_SEPARATE);
    }
    E_FACE_SIDE getCullFace() const { return static_cast<E_FACE_SIDE>(Word0 >> 30); }
    void setCullFace(E_FACE_SIDE side)
    {
        Word0 = withField(Word0, 30, 0x3u, side, EFS_FRONT_AND_BACK + 1u);
    }

    E_COMPARE_FUNC getStencilFunc() const { return static_cast<E_COMPARE_FUNC>(Flags & 0x7u); }
    void setStencilFunc(E_COMPARE_FUNC func)
    {
        Flags = withField(Flags, 0, 0x7u, func, ECF_SEPARATE);
    }
    /// Operation 0 stencil-fail, 1 depth-fail, 2 depth-pass.
    E_STENCIL_OP getStencilOp(core::u32 which) const
    {
        return static_cast<E_STENCIL_OP>((Flags >> (3 + 3 * which)) & 0x7u);
    }
    void setStencilOp(core::u32 which, E_STENCIL_OP op)
    {
        if (which < 3)
        {
            Flags = withField(Flags, 3 + 3 * which, 0x7u, op, ESO_SEPARATE);
        }
    }
    E_POLYGON_MODE getPolygonModeFront() const
    {
        return static_cast<E_POLYGON_MODE>((Flags >> 12) & 0x3u);
    }
    E_POLYGON_MODE getPolygonModeBack() const
    {
        return static_cast<E_POLYGON_MODE>((Flags >> 14) & 0x3u);
    }
    void setPolygonModes(E_POLYGON_MODE front, E_POLYGON_MODE back)
    {
        Flags = withField(Flags, 12, 0x3u, front, EPM_POINT + 1u);
        Flags = withField(Flags, 14, 0x3u, back, EPM_POINT + 1u);
    }
    E_FACE_WINDING getFrontFace() const
    {
        return has(EF_FRONT_FACE_CW) ? EFW_CLOCKWISE : EFW_COUNTERCLOCKWISE;
    }

    /// Writes the 31 states, enumerations by value with their display names.
    void serializeAttributes(io::IAttributes* out) const;

private:
    /// word with the field of mask at shift replaced by value, or word itself when value is not
    /// below limit.
    static constexpr core::u32 withField(core::u32 word, core::u32 shift, core::u32 mask,
                                         core::u32 value, core::u32 limit)
    {
        return value < limit ? (word & ~(mask << shift)) | (value << shift) : word;
    }
};

}  // namespace ferrix::video::detail::renderpass
