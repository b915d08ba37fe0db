#include "ferrix/video/CMaterial.h"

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

}  // namespace ferrix::video
