#include "ferrix/video/fixedGLStateTypes.h"

namespace ferrix::video
{

namespace
{

constexpr const char* SHADE_MODEL_NAMES[] = {"Flat", "Smooth", nullptr};
constexpr const char* FOG_MODE_NAMES[] = {"None", "Linear", "Exp", "Exp2", nullptr};
constexpr const char* RENDER_HINT_NAMES[] = {"Fastest", "Nicest", "Don't Care", nullptr};
constexpr const char* TEXTURE_ENV_MODE_NAMES[] = {"Modulate", "Replace", "Decal", "Blend",
                                                  "Add",      "Combine", nullptr};
// "Substract" is the stored spelling: attribute files written with it must read back.
constexpr const char* TEXTURE_COMBINE_MODE_NAMES[] = {
    "Modulate", "Replace", "Add", "Add Signed", "Interpolate", "Substract", "DOT3 RGB", nullptr};
constexpr const char* TEXTURE_COMBINE_SOURCE_NAMES[] = {"Texture", "Constant", "Previous",
                                                        "Primary Color", nullptr};
constexpr const char* TEXTURE_COMBINE_OPERAND_NAMES[] = {
    "Source Color", "1 - Source Color", "Source Alpha", "1 - Source Alpha", nullptr};
constexpr const char* TEX_GEN_TYPE_NAMES[] = {"None", "Simple Sphere Map", "Sphere Map", nullptr};
constexpr const char* COLOR_GEN_NAMES[] = {"None",
                                           "Skinned Mesh - ObjectSpace Directional Light",
                                           "Skinned Mesh - ObjectSpace Point Light",
                                           "ObjectSpace Directional Light",
                                           "ObjectSpace Point Light",
                                           "TangentSpace Directional Light",
                                           "TangentSpace Point Light ",
                                           nullptr};

}  // namespace

const char* const* getStringsInternal(E_SHADE_MODEL*)
{
    return SHADE_MODEL_NAMES;
}

const char* const* getStringsInternal(E_FOG_MODE*)
{
    return FOG_MODE_NAMES;
}

const char* const* getStringsInternal(E_RENDER_HINT*)
{
    return RENDER_HINT_NAMES;
}

const char* const* getStringsInternal(E_TEXTURE_ENV_MODE*)
{
    return TEXTURE_ENV_MODE_NAMES;
}

const char* const* getStringsInternal(E_TEXTURE_COMBINE_MODE*)
{
    return TEXTURE_COMBINE_MODE_NAMES;
}

const char* const* getStringsInternal(E_TEXTURE_COMBINE_SOURCE*)
{
    return TEXTURE_COMBINE_SOURCE_NAMES;
}

const char* const* getStringsInternal(E_TEXTURE_COMBINE_OPERAND*)
{
    return TEXTURE_COMBINE_OPERAND_NAMES;
}

const char* const* getStringsInternal(E_TEX_GEN_TYPE*)
{
    return TEX_GEN_TYPE_NAMES;
}

const char* const* getStringsInternal(E_COLOR_GEN*)
{
    return COLOR_GEN_NAMES;
}

}  // namespace ferrix::video
