// Parameter values written as attribute sets, for renderers' defaults and materials alike.
#include "parameterAttributes.h"

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SColorf.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace ferrix::video::detail
{

namespace
{

constexpr core::u32 MATRIX_FLOATS = 16;

template <class T>
T readElement(const core::u8* element)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    std::memcpy(&value, element, sizeof value);
    return value;
}

// A stored 4×4 element is sixteen floats and the definitely-identity mark. One never set is all
// zero bytes and stands for the identity, as does one carrying the mark.
core::matrix4 readMatrix(const core::u8* element)
{
    core::matrix4 matrix;
    core::f32 floats[MATRIX_FLOATS];
    std::memcpy(floats, element, sizeof floats);
    const core::u32 mark = readElement<core::u32>(element + sizeof floats);
    bool unset = mark == 0;
    for (const core::f32 f : floats)
    {
        unset = unset && f == 0.0f;
    }
    if (mark == 0 && !unset)
    {
        std::memcpy(matrix.pointer(), floats, sizeof floats);
    }
    return matrix;
}

void writeElement(io::IAttributes* out, const char* name, const SShaderParameterDef& def,
                  core::u16 id, core::u32 index, const core::u8* element,
                  const SParameterReferences& references)
{
    switch (def.ValueType)
    {
        case ESPVT_INT:
            out->addInt(name, readElement<core::s32>(element));
            break;
        case ESPVT_INT2:
            out->addVector2di(name, readElement<core::vector2di>(element));
            break;
        case ESPVT_INT3:
            out->addVector3di(name, readElement<core::vector3di>(element));
            break;
        case ESPVT_INT4:
            out->addVector4di(name, readElement<core::vector4d<core::s32>>(element));
            break;
        case ESPVT_FLOAT:
            out->addFloat(name, readElement<core::f32>(element));
            break;
        case ESPVT_FLOAT2:
            out->addVector2d(name, readElement<core::vector2df>(element));
            break;
        case ESPVT_FLOAT3:
            out->addVector3d(name, readElement<core::vector3df>(element));
            break;
        case ESPVT_FLOAT4:
            out->addVector4d(name, readElement<core::vector4d<core::f32>>(element));
            break;
        case ESPVT_FLOAT4X4:
            out->addMatrix(name, readMatrix(element));
            break;
        case ESPVT_SAMPLER2D:
        case ESPVT_SAMPLER3D:
        case ESPVT_SAMPLERCUBE:
        case ESPVT_SAMPLERRECT:
            out->addTexture(name, references.Texture ? references.Texture(id, index) : nullptr);
            break;
        case ESPVT_COLOR:
            out->addColor(name, readElement<SColor>(element));
            break;
        case ESPVT_COLORF:
            out->addColorf(name, readElement<SColorf>(element));
            break;
        case ESPVT_LIGHT:
            out->addLight(name, references.Light ? references.Light(id, index) : nullptr);
            break;
        default:
            // "ubyte" and the 2×2 and 3×3 matrices have no attribute kind.
            break;
    }
}

}  // namespace

void writeParameterAttributes(io::IAttributes* out, const IMaterialParameters& definitions,
                              const IMaterialParameters::Array<core::u8>& values,
                              const SParameterReferences& references)
{
    for (core::u16 id = 0; id < definitions.getParameterCount(); ++id)
    {
        const SShaderParameterDef& def = definitions.getParameterDef(id);
        out->push(def.Name.c_str());
        out->addEnum("Type", def.Type,
                     getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr)));
        out->addEnum("Value Type", def.ValueType,
                     getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr)));
        out->addInt("Array Size", static_cast<core::s32>(def.ArraySize));
        const core::u32 size = getShaderParameterValueSize(def.ValueType);
        for (core::u32 index = 0; index < def.ArraySize; ++index)
        {
            // References take no room in the block; plain values must lie inside it.
            const std::size_t offset = def.Location + std::size_t(index) * size;
            if (offset + size > values.size())
            {
                break;
            }
            char name[16] = "value";
            if (def.ArraySize != 1)
            {
                std::snprintf(name, sizeof name, "[%u]", static_cast<unsigned>(index));
            }
            writeElement(out, name, def, id, index, values.data() + offset, references);
        }
        out->pop();
    }
}

}  // namespace ferrix::video::detail
