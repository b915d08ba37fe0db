#pragma once

namespace ferrix::video
{

/// Shading of lit primitives.
enum E_SHADE_MODEL
{
    ESM_FLAT = 0,
    ESM_SMOOTH = 1
};

/// Fog equations; none switches fog off.
enum E_FOG_MODE
{
    EFM_NONE = 0,
    EFM_LINEAR = 1,
    EFM_EXP = 2,
    EFM_EXP2 = 3
};

/// Quality hints given to the fixed pipeline.
enum E_RENDER_HINT
{
    ERH_FASTEST = 0,
    ERH_NICEST = 1,
    ERH_DONT_CARE = 2
};

/// How a texture unit combines its texel with the previous stage.
enum E_TEXTURE_ENV_MODE
{
    ETEM_MODULATE = 0,
    ETEM_REPLACE = 1,
    ETEM_DECAL = 2,
    ETEM_BLEND = 3,
    ETEM_ADD = 4,
    ETEM_COMBINE = 5
};

/// The combiner functions of a "Combine" environment.
enum E_TEXTURE_COMBINE_MODE
{
    ETCM_MODULATE = 0,
    ETCM_REPLACE = 1,
    ETCM_ADD = 2,
    ETCM_ADD_SIGNED = 3,
    ETCM_INTERPOLATE = 4,
    ETCM_SUBTRACT = 5,
    ETCM_DOT3_RGB = 6
};

/// Where a combiner argument comes from.
enum E_TEXTURE_COMBINE_SOURCE
{
    ETCS_TEXTURE = 0,
    ETCS_CONSTANT = 1,
    ETCS_PREVIOUS = 2,
    ETCS_PRIMARY_COLOR = 3
};

/// Which part of a combiner argument is used.
enum E_TEXTURE_COMBINE_OPERAND
{
    ETCO_SRC_COLOR = 0,
    ETCO_ONE_MINUS_SRC_COLOR = 1,
    ETCO_SRC_ALPHA = 2,
    ETCO_ONE_MINUS_SRC_ALPHA = 3
};

/// Texture-coordinate generation of a texture unit.
enum E_TEX_GEN_TYPE
{
    ETGT_NONE = 0,
    /// Sphere-map coordinates from the eye-space normal alone (cheap, no reflection).
    ETGT_SIMPLE_SPHERE_MAP = 1,
    /// Sphere-map coordinates from the eye-space reflection vector.
    ETGT_SPHERE_MAP = 2
};

/// Per-vertex colour computed in software from one light; 7 is a constant colour.
enum E_COLOR_GEN
{
    ECG_NONE = 0,
    ECG_SKINNED_OBJECTSPACE_DIRECTIONAL = 1,
    ECG_SKINNED_OBJECTSPACE_POINT = 2,
    ECG_OBJECTSPACE_DIRECTIONAL = 3,
    ECG_OBJECTSPACE_POINT = 4,
    ECG_TANGENTSPACE_DIRECTIONAL = 5,
    ECG_TANGENTSPACE_POINT = 6,
    ECG_CONSTANT_COLOR = 7
};

/// The display names of each enumeration in value order, followed by a null entry; the pointer
/// argument only selects the table. E_COLOR_GEN's table has no name for the constant colour.
const char* const* getStringsInternal(E_SHADE_MODEL*);
const char* const* getStringsInternal(E_FOG_MODE*);
const char* const* getStringsInternal(E_RENDER_HINT*);
const char* const* getStringsInternal(E_TEXTURE_ENV_MODE*);
const char* const* getStringsInternal(E_TEXTURE_COMBINE_MODE*);
const char* const* getStringsInternal(E_TEXTURE_COMBINE_SOURCE*);
const char* const* getStringsInternal(E_TEXTURE_COMBINE_OPERAND*);
const char* const* getStringsInternal(E_TEX_GEN_TYPE*);
const char* const* getStringsInternal(E_COLOR_GEN*);

}  // namespace ferrix::video
