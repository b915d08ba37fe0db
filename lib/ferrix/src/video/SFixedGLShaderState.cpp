#include "ferrix/video/SFixedGLShaderState.h"

#include "ferrix/io/IAttributes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ferrix::video
{

namespace
{

template <typename Enum>
const char* const* names()
{
    return getStringsInternal(static_cast<Enum*>(nullptr));
}

/// The enumeration value of name; false (the field keeps its value) when it is missing or not
/// one of the listed names.
[[nodiscard]] bool readEnum(const io::IAttributes* in, const char* name,
                            const char* const* literals, core::u32& value)
{
    const core::s32 index = in->getEnum(name, literals);
    if (index < 0)
    {
        return false;
    }
    value = static_cast<core::u32>(index);
    return true;
}

/// The two flag bits of one combiner: 1 reads the texture, 2 reads the environment colour.
core::u32 combinerFlags(core::u32 mode, const E_TEXTURE_COMBINE_SOURCE (&sources)[3])
{
    core::u32 arguments = 2;
    if (mode == ETCM_REPLACE)
    {
        arguments = 1;
    }
    else if (mode == ETCM_INTERPOLATE)
    {
        arguments = 3;
    }
    else if (mode > ETCM_DOT3_RGB)
    {
        return 1;
    }
    core::u32 flags = 0;
    for (core::u32 i = 0; i < arguments; ++i)
    {
        flags |= sources[i] == ETCS_TEXTURE ? 1u : 0u;
        flags |= sources[i] == ETCS_CONSTANT ? 2u : 0u;
    }
    return flags;
}

}  // namespace

// ---- Vertex state ----

void SFixedGLShaderVertexState::serializeAttributes(io::IAttributes* out) const
{
    out->addBool("ColorMaterialEnable", getColorMaterialEnable(), true);
    out->addBool("NormalizeEnable", getNormalizeEnable(), true);
    out->addEnum("ShadeModel", getShadeModel(), names<E_SHADE_MODEL>(), true);
    out->addBool("LightModelTwoSideEnable", getLightModelTwoSideEnable(), true);
    out->addInt("LightCount", static_cast<core::s32>(getLightCount()), true);
    out->addEnum("FogMode", getFogMode(), names<E_FOG_MODE>(), true);
    out->addEnum("FogHint", getFogHint(), names<E_RENDER_HINT>(), true);
    out->push("TexGen");
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "TexCoord%u", unit);
        out->addEnum(name, getTexGen(unit), names<E_TEX_GEN_TYPE>(), false);
    }
    out->pop();
    out->addEnum("ColorGen", static_cast<core::s32>(getColorGen()), names<E_COLOR_GEN>(), true);
}

void SFixedGLShaderVertexState::deserializeAttributes(io::IAttributes* in)
{
    setColorMaterialEnable(in->getBool("ColorMaterialEnable"));
    setNormalizeEnable(in->getBool("NormalizeEnable"));
    core::u32 value = 0;
    if (readEnum(in, "ShadeModel", names<E_SHADE_MODEL>(), value))
    {
        setShadeModel(static_cast<E_SHADE_MODEL>(value));
    }
    setLightModelTwoSideEnable(in->getBool("LightModelTwoSideEnable"));
    setLightCount(static_cast<core::u32>(in->getInt("LightCount")) & 0xFFu);
    if (readEnum(in, "FogMode", names<E_FOG_MODE>(), value))
    {
        setFogMode(static_cast<E_FOG_MODE>(value));
    }
    if (readEnum(in, "FogHint", names<E_RENDER_HINT>(), value))
    {
        setFogHint(static_cast<E_RENDER_HINT>(value));
    }
    in->push("TexGen");
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "TexCoord%u", unit);
        if (readEnum(in, name, names<E_TEX_GEN_TYPE>(), value))
        {
            setTexGen(unit, value);
        }
    }
    in->pop();
    if (readEnum(in, "ColorGen", names<E_COLOR_GEN>(), value))
    {
        setColorGen(value);
    }
}

// ---- Texture environment ----

void SFixedGLShaderTexEnv::updateTextureFlags()
{
    core::u32 flags = 0;
    if (EnvMode != ETEM_COMBINE)
    {
        flags = 1u | (EnvMode == ETEM_BLEND ? 2u : 0u);
    }
    else
    {
        const E_TEXTURE_COMBINE_SOURCE rgb[3] = {getRGBSource(0), getRGBSource(1), getRGBSource(2)};
        const E_TEXTURE_COMBINE_SOURCE alpha[3] = {getAlphaSource(0), getAlphaSource(1),
                                                   getAlphaSource(2)};
        flags = combinerFlags(getRGBMode(), rgb) | combinerFlags(getAlphaMode(), alpha);
    }
    Combiner = detail::fixedgl::setBits(Combiner, 30, 2, flags);
}

void SFixedGLShaderTexEnv::serializeAttributes(io::IAttributes* out, core::u32 unit) const
{
    out->push("TexEnv", static_cast<core::s32>(unit));
    out->addEnum("EnvMode", static_cast<core::s32>(EnvMode), names<E_TEXTURE_ENV_MODE>(), false);
    out->addFloat("RGBScale", RGBScale, false);
    out->addFloat("AlphaScale", AlphaScale, false);
    out->addEnum("RGBMode", getRGBMode(), names<E_TEXTURE_COMBINE_MODE>(), false);
    out->addEnum("AlphaMode", getAlphaMode(), names<E_TEXTURE_COMBINE_MODE>(), false);
    for (core::u32 argument = 0; argument < 3; ++argument)
    {
        out->push("CombinerState", static_cast<core::s32>(argument));
        out->addEnum("RGBOperand", getRGBOperand(argument), names<E_TEXTURE_COMBINE_OPERAND>(),
                     false);
        out->addEnum("AlphaOperand", getAlphaOperand(argument), names<E_TEXTURE_COMBINE_OPERAND>(),
                     false);
        out->addEnum("RGBSource", getRGBSource(argument), names<E_TEXTURE_COMBINE_SOURCE>(), false);
        out->addEnum("AlphaSource", getAlphaSource(argument), names<E_TEXTURE_COMBINE_SOURCE>(),
                     false);
        out->pop();
    }
    out->pop();
}

void SFixedGLShaderTexEnv::deserializeAttributes(io::IAttributes* in, core::u32 unit)
{
    in->push("TexEnv", static_cast<core::s32>(unit));
    // The flags follow every field they derive from, so they are recomputed once any of those
    // was read.
    bool flagsStale = false;
    core::u32 value = 0;
    if (readEnum(in, "EnvMode", names<E_TEXTURE_ENV_MODE>(), value))
    {
        EnvMode = value;
        flagsStale = true;
    }
    if (in->existsAttribute("RGBScale"))
    {
        RGBScale = in->getFloat("RGBScale");
    }
    if (in->existsAttribute("AlphaScale"))
    {
        AlphaScale = in->getFloat("AlphaScale");
    }
    if (readEnum(in, "RGBMode", names<E_TEXTURE_COMBINE_MODE>(), value))
    {
        setRGBMode(value);
        flagsStale = true;
    }
    if (readEnum(in, "AlphaMode", names<E_TEXTURE_COMBINE_MODE>(), value))
    {
        setAlphaMode(value);
        flagsStale = true;
    }
    for (core::u32 argument = 0; argument < 3; ++argument)
    {
        in->push("CombinerState", static_cast<core::s32>(argument));
        if (readEnum(in, "RGBOperand", names<E_TEXTURE_COMBINE_OPERAND>(), value))
        {
            setRGBOperand(argument, value);
        }
        if (readEnum(in, "AlphaOperand", names<E_TEXTURE_COMBINE_OPERAND>(), value))
        {
            setAlphaOperand(argument, value);
        }
        if (readEnum(in, "RGBSource", names<E_TEXTURE_COMBINE_SOURCE>(), value))
        {
            setRGBSource(argument, value);
            flagsStale = true;
        }
        if (readEnum(in, "AlphaSource", names<E_TEXTURE_COMBINE_SOURCE>(), value))
        {
            setAlphaSource(argument, value);
            flagsStale = true;
        }
        in->pop();
    }
    in->pop();
    if (flagsStale)
    {
        updateTextureFlags();
    }
}

// ---- Fragment state ----

void SFixedGLShaderFragmentState::setActiveUnitCount(core::u32 count)
{
    const core::u32 current = getActiveUnitCount();
    if (count == current)
    {
        return;
    }
    for (core::u32 unit = current; unit < std::min(count, FIXED_GL_UNIT_COUNT); ++unit)
    {
        TexEnv[unit].updateTextureFlags();
    }
    Word = detail::fixedgl::setBits(Word, 4, 3, count);
}

core::u32 SFixedGLShaderFragmentState::getHash() const
{
    core::u8 bytes[sizeof(*this)];
    std::memcpy(bytes, this, sizeof(bytes));
    core::u32 hash = bytes[0];
    for (std::size_t i = 1; i < sizeof(bytes); ++i)
    {
        hash = hash * 13u + bytes[i];
    }
    return hash;
}

bool SFixedGLShaderFragmentState::operator==(const SFixedGLShaderFragmentState& other) const
{
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}

void SFixedGLShaderFragmentState::serializeAttributes(io::IAttributes* out) const
{
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        TexEnv[unit].serializeAttributes(out, unit);
    }
    out->addBool("AlphaTestEnable", getAlphaTestEnable(), true);
    out->addEnum("AlphaFunc", getAlphaFunc(),
                 getStringsInternal(static_cast<E_COMPARE_FUNC*>(nullptr)), true);
    out->addInt("ActiveUnitCount", static_cast<core::s32>(getActiveUnitCount()), true);
    for (core::u32 plane = 0; plane < FIXED_GL_CLIP_PLANE_COUNT; ++plane)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "ClipPlaneEnable%u", plane);
        out->addBool(name, getClipPlaneEnable(plane), true);
    }
}

void SFixedGLShaderFragmentState::deserializeAttributes(io::IAttributes* in)
{
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        TexEnv[unit].deserializeAttributes(in, unit);
    }
    setAlphaTestEnable(in->getBool("AlphaTestEnable"));
    core::u32 value = 0;
    if (readEnum(in, "AlphaFunc", getStringsInternal(static_cast<E_COMPARE_FUNC*>(nullptr)), value))
    {
        setAlphaFunc(value);
    }
    setActiveUnitCount(static_cast<core::u32>(in->getInt("ActiveUnitCount")) & 0xFFu);
    for (core::u32 plane = 0; plane < FIXED_GL_CLIP_PLANE_COUNT; ++plane)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "ClipPlaneEnable%u", plane);
        setClipPlaneEnable(plane, in->getBool(name));
    }
}

}  // namespace ferrix::video
