#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"

#include <cstring>

// The converting setters let animation and scene data write a parameter without knowing its
// declared value type: the few conversions a shader parameter accepts are made here, anything
// else is refused like a wrong exact type.

namespace ferrix::video
{

namespace
{

constexpr core::f32 BYTE_SCALE = 255.0f;
constexpr core::f32 INV_BYTE_SCALE = 0.003921569f;

/// v × 255 truncated to an unsigned 32-bit integer (negative and NaN give 0, too large the
/// largest value), low byte kept.
core::u32 floatToByte(core::f32 v)
{
    constexpr core::f32 LIMIT = 4294967296.0f;
    const core::f32 scaled = v * BYTE_SCALE;
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    return (scaled >= LIMIT ? 0xffffffffu : static_cast<core::u32>(scaled)) & 0xffu;
}

SColor toColor(core::f32 r, core::f32 g, core::f32 b, core::f32 a)
{
    return SColor(floatToByte(a), floatToByte(r), floatToByte(g), floatToByte(b));
}

core::s32 truncateToInt(core::f32 v)
{
    constexpr core::f32 LIMIT = 2147483648.0f;
    if (!(v > -LIMIT))
    {
        return v != v ? 0 : -2147483647 - 1;
    }
    return v >= LIMIT ? 2147483647 : static_cast<core::s32>(v);
}

/// Stores the whole array of parameter id from values of type T (valueType), converting element
/// by element unless the layout is the parameter's own.
template <class T>
bool setArrayCvt(CMaterial& material, core::u16 id, const T* values, core::u32 strideBytes,
                 core::u8 valueType)
{
    const CMaterialRenderer* renderer = material.getRenderer().get();
    if (values == nullptr || renderer == nullptr || id >= renderer->getParameterCount())
    {
        return false;
    }
    const SShaderParameterDef& def = renderer->getParameterDef(id);
    if (strideBytes == 0)
    {
        // Packed values are only meaningful in the parameter's own type: converting them
        // element by element would read the first element over and over.
        if (def.ValueType != valueType)
        {
            os::Printer::logf(ELL_ERROR,
                              "Material Parameter Error: parameter %s of %s takes no packed "
                              "array of another value type",
                              def.Name.c_str(), material.getName().c_str());
            return false;
        }
        strideBytes = sizeof(T);
    }
    const auto* bytes = reinterpret_cast<const core::u8*>(values);
    for (core::u32 i = 0; i < def.ArraySize; ++i)
    {
        T value;
        std::memcpy(&value, bytes + static_cast<std::size_t>(i) * strideBytes, sizeof(T));
        if (!material.setParameterCvt(id, i, value))
        {
            return false;
        }
    }
    return true;
}

}  // namespace

core::u8 CMaterial::getValueType(core::u16 id) const
{
    return m_renderer && id < m_renderer->getParameterCount()
               ? m_renderer->getParameterDef(id).ValueType
               : static_cast<core::u8>(ESPVT_UNKNOWN);
}

bool CMaterial::setParameterCvt(core::u16 id, core::u32 index, core::f32 value)
{
    if (getValueType(id) == ESPVT_INT)
    {
        return setParameter(id, index, truncateToInt(value));
    }
    return setParameter(id, index, value);
}

bool CMaterial::setParameterCvt(core::u16 id, core::u32 index, const core::vector2df& value)
{
    return setParameter(id, index, value);
}

bool CMaterial::setParameterCvt(core::u16 id, core::u32 index, const core::vector3df& value)
{
    return setParameter(id, index, value);
}

bool CMaterial::setParameterCvt(core::u16 id, core::u32 index, const core::vector4df& value)
{
    switch (getValueType(id))
    {
        case ESPVT_COLOR:
            return setParameter(id, index, toColor(value.x, value.y, value.z, value.w));
        case ESPVT_COLORF:
            return setParameter(id, index, SColorf(value.x, value.y, value.z, value.w));
        default:
            return setParameter(id, index, value);
    }
}

bool CMaterial::setParameterCvt(core::u16 id, core::u32 index, SColor value)
{
    const core::vector4df scaled(value.getRed() * INV_BYTE_SCALE, value.getGreen() * INV_BYTE_SCALE,
                                 value.getBlue() * INV_BYTE_SCALE,
                                 value.getAlpha() * INV_BYTE_SCALE);
    switch (getValueType(id))
    {
        case ESPVT_COLORF:
            return setParameter(id, index, SColorf(scaled.x, scaled.y, scaled.z, scaled.w));
        case ESPVT_FLOAT4:
            return setParameter(id, index, scaled);
        default:
            return setParameter(id, index, value);
    }
}

bool CMaterial::setParameterCvt(core::u16 id, core::u32 index, const SColorf& value)
{
    switch (getValueType(id))
    {
        case ESPVT_COLOR:
            return setParameter(id, index, toColor(value.r, value.g, value.b, value.a));
        case ESPVT_FLOAT4:
            return setParameter(id, index, core::vector4df(value.r, value.g, value.b, value.a));
        default:
            return setParameter(id, index, value);
    }
}

bool CMaterial::setParameterCvt(core::u16 id, const core::vector4df* values, core::u32 strideBytes)
{
    return setArrayCvt(*this, id, values, strideBytes, ESPVT_FLOAT4);
}

bool CMaterial::setParameterCvt(core::u16 id, const SColor* values, core::u32 strideBytes)
{
    return setArrayCvt(*this, id, values, strideBytes, ESPVT_COLOR);
}

bool CMaterial::setParameterCvt(core::u16 id, const SColorf* values, core::u32 strideBytes)
{
    return setArrayCvt(*this, id, values, strideBytes, ESPVT_COLORF);
}

}  // namespace ferrix::video
