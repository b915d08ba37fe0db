#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/fixedGLStateTypes.h"
#include "ferrix/video/renderStateTypes.h"

#include <bit>

namespace ferrix::io
{
class IAttributes;
}  // namespace ferrix::io

namespace ferrix::video
{

// The records below are stored byte for byte in scene files, little-endian.
static_assert(std::endian::native == std::endian::little);

namespace detail::fixedgl
{

/// Field of width bits at shift in word.
constexpr core::u32 getBits(core::u32 word, core::u32 shift, core::u32 width)
{
    return (word >> shift) & ((1u << width) - 1u);
}

/// Word with the field of width bits at shift replaced by value (masked to the width).
constexpr core::u32 setBits(core::u32 word, core::u32 shift, core::u32 width, core::u32 value)
{
    const core::u32 mask = ((1u << width) - 1u) << shift;
    return (word & ~mask) | ((value << shift) & mask);
}

}  // namespace detail::fixedgl

/// Number of texture units a fixed-function configuration describes.
constexpr core::u32 FIXED_GL_UNIT_COUNT = 4;
/// Number of user clip planes a fragment state can enable.
constexpr core::u32 FIXED_GL_CLIP_PLANE_COUNT = 6;

/// The vertex half of a fixed-function configuration: lighting, fog, texture-coordinate
/// generation and colour generation, packed into one 32-bit word.
struct SFixedGLShaderVertexState
{
    core::u32 Word = 0;

    bool getColorMaterialEnable() const { return detail::fixedgl::getBits(Word, 0, 1) != 0; }
    void setColorMaterialEnable(bool on) { Word = detail::fixedgl::setBits(Word, 0, 1, on); }
    bool getNormalizeEnable() const { return detail::fixedgl::getBits(Word, 1, 1) != 0; }
    void setNormalizeEnable(bool on) { Word = detail::fixedgl::setBits(Word, 1, 1, on); }
    E_SHADE_MODEL getShadeModel() const
    {
        return static_cast<E_SHADE_MODEL>(detail::fixedgl::getBits(Word, 2, 1));
    }
    void setShadeModel(E_SHADE_MODEL model) { Word = detail::fixedgl::setBits(Word, 2, 1, model); }
    bool getLightModelTwoSideEnable() const { return detail::fixedgl::getBits(Word, 3, 1) != 0; }
    void setLightModelTwoSideEnable(bool on) { Word = detail::fixedgl::setBits(Word, 3, 1, on); }
    /// Lights the configuration uses, 0 to 255.
    core::u32 getLightCount() const { return detail::fixedgl::getBits(Word, 4, 8); }
    void setLightCount(core::u32 count) { Word = detail::fixedgl::setBits(Word, 4, 8, count); }
    E_FOG_MODE getFogMode() const
    {
        return static_cast<E_FOG_MODE>(detail::fixedgl::getBits(Word, 12, 2));
    }
    void setFogMode(E_FOG_MODE mode) { Word = detail::fixedgl::setBits(Word, 12, 2, mode); }
    E_RENDER_HINT getFogHint() const
    {
        return static_cast<E_RENDER_HINT>(detail::fixedgl::getBits(Word, 14, 2));
    }
    void setFogHint(E_RENDER_HINT hint) { Word = detail::fixedgl::setBits(Word, 14, 2, hint); }
    /// Texture-coordinate generation of unit (0 to 3; ETGT_NONE beyond).
    E_TEX_GEN_TYPE getTexGen(core::u32 unit) const
    {
        return unit < FIXED_GL_UNIT_COUNT
                   ? static_cast<E_TEX_GEN_TYPE>(detail::fixedgl::getBits(Word, 16 + 3 * unit, 3))
                   : ETGT_NONE;
    }
    /// Ignored for a unit beyond 3.
    void setTexGen(core::u32 unit, core::u32 type)
    {
        if (unit < FIXED_GL_UNIT_COUNT)
        {
            Word = detail::fixedgl::setBits(Word, 16 + 3 * unit, 3, type);
        }
    }
    /// An E_COLOR_GEN, 0 to 7.
    core::u32 getColorGen() const { return detail::fixedgl::getBits(Word, 28, 3); }
    void setColorGen(core::u32 colorGen) { Word = detail::fixedgl::setBits(Word, 28, 3, colorGen); }

    /// Writes the fields as named attributes; out may not be null.
    void serializeAttributes(io::IAttributes* out) const;
    /// Reads back what serializeAttributes wrote, field by field; bits it does not name stay.
    void deserializeAttributes(io::IAttributes* in);

    bool operator==(const SFixedGLShaderVertexState&) const = default;
};

/// One texture unit's environment: 16 bytes. The combiner word packs the combine modes,
/// operands and sources; bit 30 (reads its texture) and bit 31 (reads the environment colour)
/// are derived by updateTextureFlags.
struct SFixedGLShaderTexEnv
{
    /// An E_TEXTURE_ENV_MODE.
    core::u32 EnvMode = ETEM_MODULATE;
    core::u32 Combiner = DEFAULT_COMBINER;
    core::f32 RGBScale = 1.0f;
    core::f32 AlphaScale = 1.0f;

    /// Modulate, every RGB operand the source colour, every alpha operand the source alpha,
    /// sources texture, previous, constant; reads the texture.
    static constexpr core::u32 DEFAULT_COMBINER = 0x5862A000u;

    E_TEXTURE_COMBINE_MODE getRGBMode() const
    {
        return static_cast<E_TEXTURE_COMBINE_MODE>(detail::fixedgl::getBits(Combiner, 0, 3));
    }
    void setRGBMode(core::u32 mode) { Combiner = detail::fixedgl::setBits(Combiner, 0, 3, mode); }
    E_TEXTURE_COMBINE_MODE getAlphaMode() const
    {
        return static_cast<E_TEXTURE_COMBINE_MODE>(detail::fixedgl::getBits(Combiner, 3, 3));
    }
    void setAlphaMode(core::u32 mode) { Combiner = detail::fixedgl::setBits(Combiner, 3, 3, mode); }
    /// Operand and source of argument (0 to 2) of the RGB or the alpha combiner.
    E_TEXTURE_COMBINE_OPERAND getRGBOperand(core::u32 argument) const
    {
        return static_cast<E_TEXTURE_COMBINE_OPERAND>(
            detail::fixedgl::getBits(Combiner, 6 + 2 * argument, 2));
    }
    void setRGBOperand(core::u32 argument, core::u32 operand)
    {
        Combiner = detail::fixedgl::setBits(Combiner, 6 + 2 * argument, 2, operand);
    }
    E_TEXTURE_COMBINE_OPERAND getAlphaOperand(core::u32 argument) const
    {
        return static_cast<E_TEXTURE_COMBINE_OPERAND>(
            detail::fixedgl::getBits(Combiner, 12 + 2 * argument, 2));
    }
    void setAlphaOperand(core::u32 argument, core::u32 operand)
    {
        Combiner = detail::fixedgl::setBits(Combiner, 12 + 2 * argument, 2, operand);
    }
    E_TEXTURE_COMBINE_SOURCE getRGBSource(core::u32 argument) const
    {
        return static_cast<E_TEXTURE_COMBINE_SOURCE>(
            detail::fixedgl::getBits(Combiner, 18 + 2 * argument, 2));
    }
    void setRGBSource(core::u32 argument, core::u32 source)
    {
        Combiner = detail::fixedgl::setBits(Combiner, 18 + 2 * argument, 2, source);
    }
    E_TEXTURE_COMBINE_SOURCE getAlphaSource(core::u32 argument) const
    {
        return static_cast<E_TEXTURE_COMBINE_SOURCE>(
            detail::fixedgl::getBits(Combiner, 24 + 2 * argument, 2));
    }
    void setAlphaSource(core::u32 argument, core::u32 source)
    {
        Combiner = detail::fixedgl::setBits(Combiner, 24 + 2 * argument, 2, source);
    }
    /// Whether the unit samples its texture (bit 30).
    bool usesTexture() const { return detail::fixedgl::getBits(Combiner, 30, 1) != 0; }
    /// Whether the unit reads the environment colour (bit 31).
    bool usesConstantColor() const { return detail::fixedgl::getBits(Combiner, 31, 1) != 0; }

    /// Recomputes bits 30 and 31 from the mode, the combine modes and the sources.
    void updateTextureFlags();
    /// Writes the environment as the group "TexEnv<unit>"; out may not be null.
    void serializeAttributes(io::IAttributes* out, core::u32 unit) const;
    /// Reads the group "TexEnv<unit>" back, recomputing the flags as fields change.
    void deserializeAttributes(io::IAttributes* in, core::u32 unit);
};

/// The fragment half of a fixed-function configuration: four texture environments, then a
/// word with the alpha test, the active unit count, the clip planes and point-sprite
/// replacement. 68 bytes; equal configurations compare equal byte for byte.
struct SFixedGLShaderFragmentState
{
    SFixedGLShaderTexEnv TexEnv[FIXED_GL_UNIT_COUNT];
    core::u32 Word = 0;

    bool getAlphaTestEnable() const { return detail::fixedgl::getBits(Word, 0, 1) != 0; }
    void setAlphaTestEnable(bool on) { Word = detail::fixedgl::setBits(Word, 0, 1, on); }
    E_COMPARE_FUNC getAlphaFunc() const
    {
        return static_cast<E_COMPARE_FUNC>(detail::fixedgl::getBits(Word, 1, 3));
    }
    void setAlphaFunc(core::u32 func) { Word = detail::fixedgl::setBits(Word, 1, 3, func); }
    /// Texture units in use, 0 to 4 (the field holds up to 7).
    core::u32 getActiveUnitCount() const { return detail::fixedgl::getBits(Word, 4, 3); }
    /// Sets the count; units that become active get their texture flags recomputed first.
    void setActiveUnitCount(core::u32 count);
    bool getClipPlaneEnable(core::u32 plane) const
    {
        return plane < FIXED_GL_CLIP_PLANE_COUNT && detail::fixedgl::getBits(Word, 7 + plane, 1);
    }
    void setClipPlaneEnable(core::u32 plane, bool on)
    {
        if (plane < FIXED_GL_CLIP_PLANE_COUNT)
        {
            Word = detail::fixedgl::setBits(Word, 7 + plane, 1, on);
        }
    }
    /// Whether unit's texture coordinates are replaced by point-sprite coordinates.
    bool getPointSpriteCoordReplace(core::u32 unit) const
    {
        return unit < FIXED_GL_UNIT_COUNT && detail::fixedgl::getBits(Word, 13 + unit, 1);
    }
    void setPointSpriteCoordReplace(core::u32 unit, bool on)
    {
        if (unit < FIXED_GL_UNIT_COUNT)
        {
            Word = detail::fixedgl::setBits(Word, 13 + unit, 1, on);
        }
    }

    /// h = first byte, then h = h × 13 + b over the other 67 bytes (unsigned 32-bit).
    core::u32 getHash() const;
    /// Writes the environments, then the alpha test, unit count and clip planes; out may not
    /// be null. The point-sprite bits are not written.
    void serializeAttributes(io::IAttributes* out) const;
    /// Reads back what serializeAttributes wrote; bits it does not name stay.
    void deserializeAttributes(io::IAttributes* in);

    /// Byte-wise equality of the 68 bytes.
    bool operator==(const SFixedGLShaderFragmentState& other) const;
};

static_assert(sizeof(SFixedGLShaderVertexState) == 4);
static_assert(sizeof(SFixedGLShaderTexEnv) == 16);
static_assert(sizeof(SFixedGLShaderFragmentState) == 68);

}  // namespace ferrix::video
