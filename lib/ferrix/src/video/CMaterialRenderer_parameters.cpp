#include "ferrix/video/CMaterialRenderer.h"

namespace ferrix::video
{

namespace
{

// A 4×4 matrix element keeps its sixteen floats and a word for the definitely-identity mark,
// so that a stored identity reads back as one without comparing elements.
constexpr core::u32 MATRIX4_VALUE_SIZE = 16u * sizeof(core::f32) + sizeof(core::u32);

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

void CMaterialRenderer::layoutValueBlock()
{
    // Every value but the byte ones is made of 32-bit words, so the block keeps them on
    // 4-byte boundaries.
    core::u32 size = 0;
    for (SShaderParameterDef& def : m_parameters)
    {
        const core::u32 elementSize = getShaderParameterValueSize(def.ValueType);
        if (elementSize > 1)
        {
            size = (size + 3u) & ~3u;
        }
        def.Location = size;
        size += elementSize * def.ArraySize;
    }
    m_valueBlockSize = size;
}

}  // namespace ferrix::video
