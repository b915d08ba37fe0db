#include "ferrix/video/IMaterialParameters.h"

namespace ferrix::video
{

namespace
{

constexpr const char* SEMANTIC_NAMES[ESPT_COUNT + 1] = {"Constant",
                                                        "Color",
                                                        "Texture",
                                                        "Texture Matrix",
                                                        "Texture Env Color",
                                                        "Ambient Color",
                                                        "Diffuse Color",
                                                        "Specular Color",
                                                        "Emsission Color",
                                                        "Shininess",
                                                        "Alpha Ref",
                                                        "Bone Matrices",
                                                        "Bone Texture",
                                                        "Bone Texture Params",
                                                        "Bone Quaternions",
                                                        "Weight Mask",
                                                        "ColorGen Constant Color",
                                                        "Light",
                                                        "Light Position",
                                                        "Light Direction",
                                                        "Light Attenuation",
                                                        "Light Ambient Color",
                                                        "Light Diffuse Color",
                                                        "Light Specular Color",
                                                        "Light Spot Exponent",
                                                        "Light Spot Cutoff",
                                                        "Light Cone Angles",
                                                        "Scene Ambient Light",
                                                        "Fog Density",
                                                        "Fog Start End",
                                                        "Fog Color",
                                                        "Clip Plane",
                                                        "Texture Bias",
                                                        "Point Size",
                                                        "Model Matrix",
                                                        "View Matrix",
                                                        "Projection Matrix",
                                                        "Model View Matrix",
                                                        "Model View Projection Matrix",
                                                        "Model Matrix Inverse",
                                                        "View Matrix Inverse",
                                                        "View Projection Matrix Inverse",
                                                        "Model View Inverse",
                                                        "Model View Projection Inverse",
                                                        "Model Matrix Inverse Transpose",
                                                        "View Matrix Inverse Transpose",
                                                        "View Projection Matrix Inverse Transpose",
                                                        "Model View Matrix Inverse Transpose",
                                                        "Model View Projection Inverse Transpose",
                                                        "Model Matrix Transpose",
                                                        "View Matrix Transpose",
                                                        "Model View Matrix Transpose",
                                                        "Model View Projection Matrix Transpose",
                                                        "Projection Matrix Inverse",
                                                        "Projection Matrix Transpose",
                                                        "Projection Matrix Inverse Transpose",
                                                        "Camera Near and Far",
                                                        "Eye Position",
                                                        "Viewport",
                                                        "Viewport Dimensions",
                                                        "Viewport Dimensions Inverse",
                                                        "Time",
                                                        nullptr};

constexpr const char* VALUE_TYPE_NAMES[] = {
    "ubyte",       "int",         "int2",     "int3",     "int4",     "float",     "float2",
    "float3",      "float4",      "float2x2", "float3x3", "float4x4", "sampler2D", "sampler3D",
    "samplerCUBE", "samplerRECT", "color",    "colorf",   "light",    nullptr};

}  // namespace

const char* const* getStringsInternal(E_SHADER_PARAMETER_TYPE*)
{
    return SEMANTIC_NAMES;
}

const char* const* getStringsInternal(E_SHADER_PARAMETER_VALUE_TYPE*)
{
    return VALUE_TYPE_NAMES;
}

}  // namespace ferrix::video
