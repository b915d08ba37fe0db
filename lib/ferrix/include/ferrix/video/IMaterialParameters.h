#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/SColor.h"

#include <vector>

namespace ferrix::video
{

/// Semantics of shader parameters: 0-16 material properties, 17 a whole light, 18-26 one
/// property of a light, 27-30 scene values, 31 a clip plane, 32 a texture's bias, 33-61 the
/// automatic values the driver computes at each draw; 255 is no semantic.
enum E_SHADER_PARAMETER_TYPE
{
    ESPT_CONSTANT = 0,
    ESPT_COLOR,
    ESPT_TEXTURE = 2,
    ESPT_TEXTURE_MATRIX,
    ESPT_TEXTURE_ENV_COLOR,
    ESPT_AMBIENT_COLOR,
    ESPT_DIFFUSE_COLOR,
    ESPT_SPECULAR_COLOR,
    ESPT_EMISSION_COLOR,
    ESPT_SHININESS,
    ESPT_ALPHA_REF = 10,
    ESPT_BONE_MATRICES,
    ESPT_BONE_TEXTURE,
    ESPT_BONE_TEXTURE_PARAMS,
    ESPT_BONE_QUATERNIONS,
    ESPT_WEIGHT_MASK,
    ESPT_COLORGEN_CONSTANT_COLOR,
    ESPT_LIGHT = 17,
    ESPT_LIGHT_POSITION = 18,
    ESPT_LIGHT_DIRECTION,
    ESPT_LIGHT_ATTENUATION = 20,
    ESPT_LIGHT_AMBIENT_COLOR,
    ESPT_LIGHT_DIFFUSE_COLOR,
    ESPT_LIGHT_SPECULAR_COLOR,
    ESPT_LIGHT_SPOT_EXPONENT,
    ESPT_LIGHT_SPOT_CUTOFF,
    ESPT_LIGHT_CONE_ANGLES = 26,
    ESPT_SCENE_AMBIENT_LIGHT = 27,
    ESPT_FOG_DENSITY = 28,
    ESPT_FOG_START_END = 29,
    ESPT_FOG_COLOR = 30,
    ESPT_CLIP_PLANE = 31,
    ESPT_TEXTURE_BIAS = 32,
    ESPT_POINT_SIZE = 33,
    ESPT_MODEL_MATRIX,
    ESPT_VIEW_MATRIX,
    ESPT_PROJECTION_MATRIX,
    ESPT_MODEL_VIEW_MATRIX,
    ESPT_MODEL_VIEW_PROJECTION_MATRIX = 38,
    ESPT_MODEL_MATRIX_INVERSE,
    ESPT_VIEW_MATRIX_INVERSE = 40,
    ESPT_VIEW_PROJECTION_MATRIX_INVERSE,
    ESPT_MODEL_VIEW_MATRIX_INVERSE,
    ESPT_MODEL_VIEW_PROJECTION_MATRIX_INVERSE,
    ESPT_MODEL_MATRIX_INVERSE_TRANSPOSE = 44,
    ESPT_VIEW_MATRIX_INVERSE_TRANSPOSE,
    ESPT_VIEW_PROJECTION_MATRIX_INVERSE_TRANSPOSE,
    ESPT_MODEL_VIEW_MATRIX_INVERSE_TRANSPOSE,
    ESPT_MODEL_VIEW_PROJECTION_MATRIX_INVERSE_TRANSPOSE = 48,
    ESPT_MODEL_MATRIX_TRANSPOSE,
    ESPT_VIEW_MATRIX_TRANSPOSE = 50,
    ESPT_MODEL_VIEW_MATRIX_TRANSPOSE,
    ESPT_MODEL_VIEW_PROJECTION_MATRIX_TRANSPOSE = 52,
    ESPT_PROJECTION_MATRIX_INVERSE,
    ESPT_PROJECTION_MATRIX_TRANSPOSE,
    ESPT_PROJECTION_MATRIX_INVERSE_TRANSPOSE = 55,
    ESPT_CAMERA_NEAR_AND_FAR,
    ESPT_EYE_POSITION,
    ESPT_VIEWPORT,
    ESPT_VIEWPORT_DIMENSIONS,
    ESPT_VIEWPORT_DIMENSIONS_INVERSE = 60,
    ESPT_TIME = 61,
    ESPT_COUNT = 62,
    ESPT_UNKNOWN = 255
};

/// The first and last automatic semantics (computed by the driver at each draw).
constexpr core::u16 ESPT_FIRST_AUTOMATIC = ESPT_POINT_SIZE;
constexpr core::u16 ESPT_LAST_AUTOMATIC = ESPT_TIME;

/// Whether semantic is computed by the driver at each draw (33 to 61).
constexpr bool isAutomaticShaderParameterType(core::u32 semantic)
{
    return semantic >= ESPT_FIRST_AUTOMATIC && semantic <= ESPT_LAST_AUTOMATIC;
}

/// The display names of the semantics in value order, followed by a null entry; the pointer
/// argument only selects the table.
const char* const* getStringsInternal(E_SHADER_PARAMETER_TYPE*);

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

/// The names of the value types in value order, followed by a null entry; the pointer argument
/// only selects the table.
const char* const* getStringsInternal(E_SHADER_PARAMETER_VALUE_TYPE*);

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

/// Bit s set when a value of value type s may be stored into a parameter of valueType by the
/// converting setters (int and float into each other; float4, color and colorf into each
/// other; every known type into itself); 0 for an unknown type.
core::u32 getShaderParameterConversions(core::u8 valueType);

namespace detail
{

/// Parameter definitions with a block of values laid out at their Locations: a renderer's
/// parameter defaults, which every new material over the renderer starts from. The block
/// holds the plain values (all zero at construction); the default light references (empty at
/// construction) are kept beside it; samplers are references a material keeps itself.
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
    /// Stores value as element index of parameter id, converted for a "colorf" or "float4"
    /// parameter (each byte / 255). False for a bad id or index or another value type.
    [[nodiscard]] bool setParameterCvt(core::u16 id, core::u32 index, SColor value);
    /// Makes light (counted, empty allowed) the default of element index of light parameter
    /// id. False for a bad id or index or another value type.
    [[nodiscard]] bool setParameter(core::u16 id, core::u32 index,
                                    const boost::intrusive_ptr<CLight>& light);
    /// The default light references of parameter id, one per element; empty for a parameter
    /// of another type.
    const Array<boost::intrusive_ptr<CLight>>& getLightDefaults(core::u16 id) const
    {
        return m_lights[id];
    }

protected:
    /// Gives every parameter its Location in the value block and zeroes the block.
    explicit IMaterialParameters(Array<SShaderParameterDef> parameters);
    ~IMaterialParameters() = default;
    IMaterialParameters(const IMaterialParameters&) = default;
    IMaterialParameters& operator=(const IMaterialParameters&) = default;

private:
    Array<SShaderParameterDef> m_parameters;
    Array<core::u8> m_values;
    /// Per parameter id: the default light of each element of a light parameter.
    Array<Array<boost::intrusive_ptr<CLight>>> m_lights;
};

}  // namespace detail

}  // namespace ferrix::video
