#include "ferrix/video/guessShaderParameterType.h"

#include "ferrix/core/processBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace ferrix::video
{

namespace
{

struct SCStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

/// A lower-cased name to semantic, built once: the explicit names first, then the lower-cased
/// display names, the first value inserted for a name winning.
class CParameterTypeDictionary
{
public:
    CParameterTypeDictionary()
    {
        struct SGroup
        {
            E_SHADER_PARAMETER_TYPE Type;
            std::initializer_list<const char*> Names;
        };
        const SGroup groups[] = {
            {ESPT_CONSTANT, {"constant"}},
            {ESPT_TEXTURE, {"texture", "sampler"}},
            {ESPT_TEXTURE_MATRIX, {"mattexcoord", "texture_matrix", "texturematrix"}},
            {ESPT_TEXTURE_ENV_COLOR, {"textureenvcolor"}},
            {ESPT_AMBIENT_COLOR, {"ambientcolormaterial", "ambientcolor"}},
            {ESPT_DIFFUSE_COLOR, {"diffusecolormaterial", "diffusecolor"}},
            {ESPT_SPECULAR_COLOR, {"specularcolormaterial", "specularcolor"}},
            {ESPT_EMISSION_COLOR, {"emissioncolormaterial", "emissioncolor"}},
            {ESPT_SHININESS, {"shininesscolormaterial", "shininess", "specularpower"}},
            {ESPT_ALPHA_REF, {"alpharef", "alpha_ref"}},
            {ESPT_BONE_MATRICES, {"bone_matrices", "bonematrices"}},
            {ESPT_BONE_TEXTURE, {"bone_texture", "bonetexture"}},
            {ESPT_BONE_TEXTURE_PARAMS, {"bone_texture_params", "bonetextureparams"}},
            {ESPT_BONE_QUATERNIONS, {"bone_quat", "bonequat"}},
            {ESPT_WEIGHT_MASK, {"weightmask", "weight_mask"}},
            {ESPT_COLORGEN_CONSTANT_COLOR, {"colorgencolor"}},
            {ESPT_LIGHT_POSITION,
             {"lightpos", "light.position", "light_position", "lightposition"}},
            {ESPT_LIGHT_DIRECTION,
             {"lightdir", "light.direction", "light_direction", "lightdirection"}},
            {ESPT_LIGHT_ATTENUATION,
             {"light.attenuation", "lightattenuation", "light_attenuation"}},
            {ESPT_LIGHT_AMBIENT_COLOR,
             {"light.ambientcolor", "light.ambient_color", "lightambientcolor",
              "light_ambient_color"}},
            {ESPT_LIGHT_DIFFUSE_COLOR,
             {"lightcolor", "light.diffusecolor", "light.diffuse_color", "lightdiffusecolor",
              "light_diffuse_color"}},
            {ESPT_LIGHT_SPECULAR_COLOR,
             {"light.specularcolor", "light.specular_color", "lightspecularcolor",
              "light_specular_color"}},
            {ESPT_LIGHT_SPOT_EXPONENT,
             {"light.spotexponent", "light.spot_exponent", "lightspotexponent",
              "light_spot_exponent"}},
            {ESPT_LIGHT_SPOT_CUTOFF,
             {"light.spotcutoff", "light.spot_cutoff", "lightspotcutoff", "light_spot_cutoff"}},
            {ESPT_SCENE_AMBIENT_LIGHT,
             {"sceneambientlight", "scene_ambient_light", "sceneambient", "scene_ambient",
              "ambientlightmodel", "ambient_light_model", "ambientlight", "ambient_light"}},
            {ESPT_FOG_DENSITY, {"fogdensity", "fog_density", "fog.density"}},
            {ESPT_FOG_START_END,
             {"fogstartend", "fog_startend", "fog_start_end", "fog.startend", "fog.start_end"}},
            {ESPT_FOG_COLOR, {"fogcolor", "fog_color", "fog.color"}},
            {ESPT_CLIP_PLANE, {"clipplane", "clip_plane"}},
            {ESPT_TEXTURE_BIAS, {"texture_bias", "sampler_bias"}},
            {ESPT_POINT_SIZE, {"pointsize"}},
            {ESPT_MODEL_MATRIX, {"matmodel", "matworld", "worldmatrix", "world"}},
            {ESPT_VIEW_MATRIX, {"viewmatrix", "matview", "view"}},
            {ESPT_PROJECTION_MATRIX, {"matprojection", "projectionmatrix", "projection"}},
            {ESPT_MODEL_VIEW_MATRIX,
             {"matmodelview", "matworldview", "worldviewmatrix", "worldview", "modelviewmatrix",
              "modelview"}},
            {ESPT_MODEL_VIEW_PROJECTION_MATRIX,
             {"wvp", "matwvp", "matmodelviewprojection", "matworldviewprojection",
              "worldviewprojectionmatrix", "modelviewprojection", "worldviewprojection"}},
            {ESPT_MODEL_MATRIX_INVERSE,
             {"matworldi", "matworldinv", "matmodeli", "matmodelinv", "worldi", "worldinv",
              "worldinverse", "modeli", "modelinv", "modelinverse"}},
            {ESPT_VIEW_MATRIX_INVERSE,
             {"matviewi", "matviewinv", "viewi", "viewinv", "viewinverse"}},
            {ESPT_VIEW_PROJECTION_MATRIX_INVERSE,
             {"matviewprojectioni", "matviewprojectioninv", "viewprojectioni", "viewprojectioninv",
              "viewprojectioninverse"}},
            {ESPT_MODEL_VIEW_MATRIX_INVERSE,
             {"matmodelviewi", "matmodelviewinv", "matworldviewi", "matworldviewinv", "modelviewi",
              "modelviewinv", "modelviewinverse", "worldviewi", "worldviewinv",
              "worldviewinverse"}},
            {ESPT_MODEL_VIEW_PROJECTION_MATRIX_INVERSE,
             {"matmodelviewprojectioni", "matmodelviewprojectioninv", "matworldviewprojectioni",
              "matworldviewprojectioninv", "modelviewprojectioni", "modelviewprojectioninv",
              "modelviewprojectioninverse", "worldviewprojectioni", "worldviewprojectioninv",
              "worldviewprojectioninverse"}},
            {ESPT_MODEL_MATRIX_INVERSE_TRANSPOSE,
             {"matmodelit", "matworldit", "worldit", "modelinversetransposed",
              "worldinversetransposed"}},
            {ESPT_VIEW_MATRIX_INVERSE_TRANSPOSE, {"matviewit", "viewit", "viewinversetransposed "}},
            {ESPT_VIEW_PROJECTION_MATRIX_INVERSE_TRANSPOSE,
             {"matviewprojectionit", "viewprojectionit", "viewprojectioninversetransposed "}},
            {ESPT_MODEL_VIEW_MATRIX_INVERSE_TRANSPOSE,
             {"matmodelviewit", "matworldviewit", "modelviewit", "modelviewinversetransposed",
              "worldviewit", "worldviewinversetransposed"}},
            {ESPT_MODEL_VIEW_PROJECTION_MATRIX_INVERSE_TRANSPOSE,
             {"matmodelviewprojectionit", "matworldviewprojectionit", "modelviewprojectionit",
              "modelviewprojectioninversetransposed", "worldviewprojectionit",
              "worldviewprojectioninversetransposed"}},
            {ESPT_MODEL_MATRIX_TRANSPOSE,
             {"matmodelt", "matmodeltrans", "matworldt", "matworldtrans", "modelt", "modeltrans",
              "modeltransposed", "worldt", "worldtrans", "worldtransposed"}},
            {ESPT_VIEW_MATRIX_TRANSPOSE, {"matviewt", "matviewtrans", "viewt", "viewtrans"}},
            {ESPT_MODEL_VIEW_MATRIX_TRANSPOSE,
             {"matmodelviewt", "matmodelviewtrans", "matworldviewt", "matworldviewtrans",
              "modelviewt", "modelviewtrans", "modelviewtransposed", "worldviewt", "worldviewtrans",
              "worldviewtransposed"}},
            {ESPT_MODEL_VIEW_PROJECTION_MATRIX_TRANSPOSE,
             {"wvpt", "matmodelviewprojectiont", "matmodelviewprojectiontrans",
              "matworldviewprojectiont", "matworldviewprojectiontrans", "modelviewprojectiont",
              "modelviewprojectiontrans", "modelviewprojectiontransposed", "worldviewprojectiont",
              "worldviewprojectiontrans", "worldviewprojectiontransposed"}},
            {ESPT_PROJECTION_MATRIX_INVERSE,
             {"matprojectioni", "matprojectioninv", "projectioni", "projectioninv",
              "projectioninverse"}},
            {ESPT_PROJECTION_MATRIX_TRANSPOSE,
             {"matprojectiont", "matprojectiontrans", "projectiont", "projectiontrans",
              "projectiontransposed"}},
            {ESPT_PROJECTION_MATRIX_INVERSE_TRANSPOSE,
             {"matprojectionit", "projectionit", "projectioninversetransposed"}},
            {ESPT_CAMERA_NEAR_AND_FAR, {"camnearandfar"}},
            {ESPT_EYE_POSITION,
             {"eyepos", "eye_pos", "eyeposition", "eye_position", "cameraposition", "camerapos",
              "camera_position", "camera_pos"}},
            {ESPT_VIEWPORT, {"viewport"}},
            {ESPT_VIEWPORT_DIMENSIONS, {"viewportdimension", "viewportsize"}},
            {ESPT_VIEWPORT_DIMENSIONS_INVERSE, {"viewportdimensioni", "viewportdimensioninv"}},
            {ESPT_TIME, {"time", "systemtime"}},
        };
        for (const SGroup& group : groups)
        {
            for (const char* name : group.Names)
            {
                m_types.emplace(name, group.Type);
            }
        }
        const char* const* displayNames =
            getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
        for (core::u32 type = 0; type < ESPT_COUNT; ++type)
        {
            std::string& lowered = m_displayNames[type];
            lowered = displayNames[type];
            std::transform(
                lowered.begin(), lowered.end(), lowered.begin(),
                [](char c)
                { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            m_types.emplace(lowered.c_str(), static_cast<E_SHADER_PARAMETER_TYPE>(type));
        }
    }

    E_SHADER_PARAMETER_TYPE find(const char* name) const
    {
        auto found = m_types.find(name);
        return found != m_types.end() ? found->second : ESPT_UNKNOWN;
    }

private:
    /// The lower-cased display names the dictionary's entries for them point into.
    std::string m_displayNames[ESPT_COUNT];
    std::map<const char*, E_SHADER_PARAMETER_TYPE, SCStringLess> m_types;
};

/// A work buffer of the scratch heap for one name, taken with the heap's excess mode on.
class CNameBuffer
{
public:
    explicit CNameBuffer(std::size_t length)
        : m_excess(core::isProcessBufferHeapExcessEnabled()),
          m_data((core::setProcessBufferHeapExcessEnabled(true), length + 1))
    {
        core::setProcessBufferHeapExcessEnabled(m_excess);
    }
    char* get() const { return m_data.get(); }

private:
    bool m_excess;
    core::SScopedProcessArray<char> m_data;
};

char toLower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

E_SHADER_PARAMETER_TYPE guessShaderParameterType(const char* name)
{
    static const CParameterTypeDictionary s_dictionary;
    if (name == nullptr)
    {
        return ESPT_UNKNOWN;
    }
    CNameBuffer buffer(std::strlen(name));
    char* out = buffer.get();
    if (out == nullptr)
    {
        return ESPT_UNKNOWN;
    }
    int depth = 0;
    for (const char* in = name; *in != '\0'; ++in)
    {
        if (*in == '[')
        {
            ++depth;
        }
        else if (*in == ']')
        {
            depth = depth > 0 ? depth - 1 : 0;
        }
        else if (depth == 0 && !isDigit(*in))
        {
            *out++ = toLower(*in);
        }
    }
    *out = '\0';
    return s_dictionary.find(buffer.get());
}

core::u8 guessSubIdFromName(const char* name, const char* key)
{
    if (name == nullptr || key == nullptr)
    {
        return 255;
    }
    CNameBuffer buffer(std::strlen(name));
    char* lowered = buffer.get();
    if (lowered == nullptr)
    {
        return 255;
    }
    std::size_t length = 0;
    for (; name[length] != '\0'; ++length)
    {
        lowered[length] = toLower(name[length]);
    }
    lowered[length] = '\0';
    const char* found = std::strstr(lowered, key);
    if (found == nullptr)
    {
        return 255;
    }
    const char* cursor = found + std::strlen(key);
    while (*cursor != '\0' && !isDigit(*cursor))
    {
        ++cursor;
    }
    if (*cursor == '\0')
    {
        return 255;
    }
    core::u32 number = 0;
    for (; isDigit(*cursor); ++cursor)
    {
        number = (number * 10 + static_cast<core::u32>(*cursor - '0')) & 0xFFu;
    }
    return static_cast<core::u8>(number);
}

core::u8 guessSubIdFromName(const char* name, E_SHADER_PARAMETER_TYPE semantic)
{
    struct SKeys
    {
        const char* First;
        const char* Second;
        core::u8 Fallback;
    };
    SKeys keys = {nullptr, nullptr, 255};
    if (semantic >= ESPT_LIGHT_POSITION && semantic <= ESPT_LIGHT_CONE_ANGLES)
    {
        keys = {"light", nullptr, 0};
    }
    else if (semantic == ESPT_CLIP_PLANE)
    {
        keys = {"clipplane", "clip_plane", 0};
    }
    else if (semantic == ESPT_BONE_QUATERNIONS)
    {
        keys = {"bonequat", "bone_quat", 255};
    }
    else if (semantic >= ESPT_FOG_DENSITY && semantic <= ESPT_FOG_COLOR)
    {
        keys = {"fog", nullptr, 0};
    }
    else if (semantic == ESPT_TEXTURE || semantic == ESPT_TEXTURE_BIAS)
    {
        keys = {"sampler", "texture", 0};
    }
    else
    {
        return 255;
    }
    for (const char* key : {keys.First, keys.Second})
    {
        const core::u8 id = key != nullptr ? guessSubIdFromName(name, key) : 255;
        if (id != 255)
        {
            return id;
        }
    }
    return keys.Fallback;
}

core::u16 sortParameters(SShaderParameterDef* parameters, core::u16 count)
{
    if (parameters == nullptr)
    {
        return 0;
    }
    SShaderParameterDef* end = std::stable_partition(
        parameters, parameters + count,
        [](const SShaderParameterDef& def) { return isAutomaticShaderParameterType(def.Type); });
    return static_cast<core::u16>(end - parameters);
}

core::stringc getLightParameterName(const char* name)
{
    if (name == nullptr)
    {
        return {};
    }
    core::stringc lowered(name);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), toLower);
    const std::size_t found = lowered.find("light");
    if (found == core::stringc::npos)
    {
        return {};
    }
    std::size_t digit = found + 5;
    while (digit < lowered.size() && !isDigit(lowered[digit]))
    {
        ++digit;
    }
    std::size_t end = digit;
    while (end < lowered.size() && isDigit(lowered[end]))
    {
        ++end;
    }
    return "light" + lowered.substr(digit, end - digit);
}

}  // namespace ferrix::video
