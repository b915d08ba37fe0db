#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IMaterialParameters.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The parameter side of a renderer: value sizes, the layout of the value block and the default
// values that new materials start from.

namespace ferrix::video
{

namespace
{

// A 4×4 matrix element keeps its sixteen floats and a word for the definitely-identity mark,
// so that a stored identity reads back as one without comparing elements.
constexpr core::u32 MATRIX4_VALUE_SIZE = 16u * sizeof(core::f32) + sizeof(core::u32);

// Writes the identity of an n×n matrix of floats at bytes.
void writeIdentityMatrix(core::u8* bytes, core::u32 n)
{
    for (core::u32 row = 0; row < n; ++row)
    {
        for (core::u32 column = 0; column < n; ++column)
        {
            const core::f32 value = row == column ? 1.0f : 0.0f;
            std::memcpy(bytes + (row * n + column) * sizeof(core::f32), &value, sizeof value);
        }
    }
}

// Writes count floats of value at bytes.
void writeFloats(core::u8* bytes, core::u32 count, core::f32 value)
{
    for (core::u32 i = 0; i < count; ++i)
    {
        std::memcpy(bytes + i * sizeof(core::f32), &value, sizeof value);
    }
}

// Writes the identity of valueType into one element at bytes (getShaderParameterValueSize
// bytes, already zero).
void writeIdentity(core::u8* bytes, core::u8 valueType)
{
    switch (valueType)
    {
        case ESPVT_FLOAT2X2:
            writeIdentityMatrix(bytes, 2);
            break;
        case ESPVT_FLOAT3X3:
            writeIdentityMatrix(bytes, 3);
            break;
        case ESPVT_FLOAT4X4:
        {
            writeIdentityMatrix(bytes, 4);
            const core::u32 mark = 1;
            std::memcpy(bytes + 16u * sizeof(core::f32), &mark, sizeof mark);
            break;
        }
        case ESPVT_COLOR:
        {
            const core::u32 white = 0xFFFFFFFFu;
            std::memcpy(bytes, &white, sizeof white);
            break;
        }
        case ESPVT_COLORF:
            writeFloats(bytes, 4, 1.0f);
            break;
        default:
            break;
    }
}

}  // namespace

core::u32 getShaderParameterValueSize(core::u8 valueType)
{
    switch (valueType)
    {
        case ESPVT_UBYTE:
            return 1;
        case ESPVT_INT:
        case ESPVT_FLOAT:
        case ESPVT_COLOR:
            return 4;
        case ESPVT_INT2:
        case ESPVT_FLOAT2:
            return 8;
        case ESPVT_INT3:
        case ESPVT_FLOAT3:
            return 12;
        case ESPVT_INT4:
        case ESPVT_FLOAT4:
        case ESPVT_FLOAT2X2:
        case ESPVT_COLORF:
            return 16;
        case ESPVT_FLOAT3X3:
            return 36;
        case ESPVT_FLOAT4X4:
            return MATRIX4_VALUE_SIZE;
        default:
            return 0;
    }
}

core::u32 getShaderParameterConversions(core::u8 valueType)
{
    constexpr auto bit = [](core::u32 type) { return 1u << type; };
    constexpr core::u32 COLORS = (1u << ESPVT_FLOAT4) | (1u << ESPVT_COLOR) | (1u << ESPVT_COLORF);
    switch (valueType)
    {
        case ESPVT_INT:
        case ESPVT_FLOAT:
            return bit(ESPVT_INT) | bit(ESPVT_FLOAT);
        case ESPVT_FLOAT4:
        case ESPVT_COLOR:
        case ESPVT_COLORF:
            return COLORS;
        default:
            return valueType <= ESPVT_LIGHT ? bit(valueType) : 0u;
    }
}

namespace detail
{

IMaterialParameters::IMaterialParameters(Array<SShaderParameterDef> parameters)
    : m_parameters(std::move(parameters))
{
    // Every value but the byte ones is made of 32-bit words, so the block keeps them on
    // 4-byte boundaries.
    core::u32 size = 0;
    m_lights.resize(m_parameters.size());
    for (SShaderParameterDef& def : m_parameters)
    {
        if (def.ValueType == ESPVT_LIGHT)
        {
            m_lights[static_cast<std::size_t>(&def - m_parameters.data())].resize(def.ArraySize);
        }
        const core::u32 elementSize = getShaderParameterValueSize(def.ValueType);
        if (elementSize > 1)
        {
            size = (size + 3u) & ~3u;
        }
        def.Location = size;
        size += elementSize * def.ArraySize;
    }
    m_values.assign(size, 0u);
}

void IMaterialParameters::initParametersToIdentity()
{
    std::fill(m_values.begin(), m_values.end(), core::u8{0});
    for (const SShaderParameterDef& def : m_parameters)
    {
        const core::u32 elementSize = getShaderParameterValueSize(def.ValueType);
        for (core::u32 i = 0; i < def.ArraySize && elementSize != 0; ++i)
        {
            writeIdentity(m_values.data() + def.Location + i * elementSize, def.ValueType);
        }
    }
}

bool IMaterialParameters::setParameter(core::u16 id, core::u32 index,
                                       const boost::intrusive_ptr<CLight>& light)
{
    if (id >= m_parameters.size() || index >= m_lights[id].size())
    {
        return false;
    }
    m_lights[id][index] = light;
    return true;
}

bool IMaterialParameters::setParameterCvt(core::u16 id, core::u32 index, SColor value)
{
    if (id >= m_parameters.size() || index >= m_parameters[id].ArraySize)
    {
        return false;
    }
    const SShaderParameterDef& def = m_parameters[id];
    core::u8* element =
        m_values.data() + def.Location + index * getShaderParameterValueSize(def.ValueType);
    if (def.ValueType == ESPVT_COLOR)
    {
        std::memcpy(element, &value.color, sizeof(value.color));
        return true;
    }
    if (def.ValueType != ESPVT_COLORF && def.ValueType != ESPVT_FLOAT4)
    {
        return false;
    }
    core::u8 bytes[4];
    std::memcpy(bytes, &value.color, sizeof(bytes));
    for (core::u32 i = 0; i < 4; ++i)
    {
        const core::f32 component = static_cast<core::f32>(bytes[i]) * (1.0f / 255.0f);
        std::memcpy(element + i * sizeof(core::f32), &component, sizeof(component));
    }
    return true;
}

}  // namespace detail

}  // namespace ferrix::video
