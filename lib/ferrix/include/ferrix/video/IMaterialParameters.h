#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <vector>

namespace ferrix::video
{

/// Semantics of shader parameters used by the driver layer.
enum E_SHADER_PARAMETER_TYPE
{
    ESPT_TEXTURE = 2,
    ESPT_LIGHT = 17,
    ESPT_SCENE_AMBIENT_LIGHT = 27,
    ESPT_FOG_DENSITY = 28,
    ESPT_FOG_START_END = 29,
    ESPT_FOG_COLOR = 30,
    ESPT_UNKNOWN = 255
};

/// Value types of shader parameters; 255 is no type.
enum E_SHADER_PARAMETER_VALUE_TYPE
{
    ESPVT_UBYTE = 0,
    ESPVT_INT,
    ESPVT_INT2,
    ESPVT_INT3,
    ESPVT_INT4,
    ESPVT_FLOAT = 5,
    ESPVT_FLOAT2,
    ESPVT_FLOAT3,
    ESPVT_FLOAT4,
    ESPVT_FLOAT2X2,
    ESPVT_FLOAT3X3,
    ESPVT_FLOAT4X4,
    ESPVT_SAMPLER2D = 12,
    ESPVT_SAMPLER3D,
    ESPVT_SAMPLERCUBE,
    ESPVT_SAMPLERRECT,
    ESPVT_COLOR = 16,
    ESPVT_COLORF = 17,
    ESPVT_LIGHT = 18,
    ESPVT_UNKNOWN = 255
};

/// The definition of one parameter.
struct SShaderParameterDef
{
    core::stringc Name;
    /// An E_SHADER_PARAMETER_TYPE.
    core::u16 Type = ESPT_UNKNOWN;
    /// An E_SHADER_PARAMETER_VALUE_TYPE.
    core::u8 ValueType = ESPVT_UNKNOWN;
    /// Texture unit, light or plane a fixed-function parameter drives.
    core::u8 Index = 255;
    /// Element count.
    core::u32 ArraySize = 1;
    /// The GL uniform location in a GLSL shader's list; the byte offset of the value in the
    /// owner's value block in a renderer's list (laid out by the renderer).
    core::u32 Location = 0;
};

/// Byte size of one element of valueType in a value block; 0 for the samplers and lights,
/// which a material holds as references, and for unknown types.
core::u32 getShaderParameterValueSize(core::u8 valueType);

namespace detail
{

/// Parameter definitions with a block of values laid out at their Locations: a renderer's
/// parameter defaults, which every new material over the renderer starts from. The block
/// holds the plain values only (samplers and lights are references a material keeps itself,
/// and start null); it is all zero at construction.
class IMaterialParameters
{
public:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    core::u16 getParameterCount() const { return static_cast<core::u16>(m_parameters.size()); }
    /// The definition of id; id must be below getParameterCount.
    const SShaderParameterDef& getParameterDef(core::u16 id) const { return m_parameters[id]; }
    /// Bytes of the value block: every non-reference parameter at its Location.
    core::u32 getValueBlockSize() const { return static_cast<core::u32>(m_values.size()); }
    /// The default values, getValueBlockSize bytes.
    const Array<core::u8>& getParameterValues() const { return m_values; }

    /// Sets every element of every default value to its type's identity: a 4×4 matrix to the
    /// identity carrying its definitely-identity mark, 2×2 and 3×3 matrices to the identity,
    /// "color" to opaque white (0xFFFFFFFF) and "colorf" to (1, 1, 1, 1); "ubyte", the
    /// integers, floats and vectors become 0. Materials made before keep their values.
    void initParametersToIdentity();

protected:
    /// Gives every parameter its Location in the value block and zeroes the block.
    explicit IMaterialParameters(Array<SShaderParameterDef> parameters);
    ~IMaterialParameters() = default;
    IMaterialParameters(const IMaterialParameters&) = default;
    IMaterialParameters& operator=(const IMaterialParameters&) = default;

private:
    Array<SShaderParameterDef> m_parameters;
    Array<core::u8> m_values;
};

}  // namespace detail

}  // namespace ferrix::video
