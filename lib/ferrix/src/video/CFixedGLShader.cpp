#include "ferrix/video/CFixedGLShader.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstdio>

namespace ferrix::video
{

namespace
{

constexpr core::u32 MAX_FIXED_LIGHTS = 8;
constexpr core::u32 bit(core::u32 attribute)
{
    return 1u << attribute;
}

/// Adds parameter definitions in order; names are formatted from the semantic's display name.
class CParameterList
{
public:
    CParameterList()
        : m_semanticNames(getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr)))
    {
    }

    /// The semantic's display name as it stands.
    void add(E_SHADER_PARAMETER_TYPE semantic, E_SHADER_PARAMETER_VALUE_TYPE valueType,
             core::u8 subId = 255)
    {
        push(m_semanticNames[semantic], semantic, valueType, subId);
    }
    /// The display name followed by the number ("Texture0").
    void addNumbered(E_SHADER_PARAMETER_TYPE semantic, E_SHADER_PARAMETER_VALUE_TYPE valueType,
                     core::u32 number)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "%s%u", m_semanticNames[semantic], number);
        push(name, semantic, valueType, static_cast<core::u8>(number));
    }
    /// The display name followed by the light index in brackets ("Light Position [0]").
    void addLight(E_SHADER_PARAMETER_TYPE semantic, E_SHADER_PARAMETER_VALUE_TYPE valueType,
                  core::u32 light)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "%s [%u]", m_semanticNames[semantic], light);
        push(name, semantic, valueType, static_cast<core::u8>(light));
    }

    std::vector<SShaderParameterDef, core::SAllocator<SShaderParameterDef>> Parameters;

private:
    void push(const char* name, E_SHADER_PARAMETER_TYPE semantic,
              E_SHADER_PARAMETER_VALUE_TYPE valueType, core::u8 subId)
    {
        SShaderParameterDef def;
        def.Name = name;
        def.Type = static_cast<core::u16>(semantic);
        def.ValueType = static_cast<core::u8>(valueType);
        def.Index = subId;
        def.Location = 0;
        Parameters.push_back(std::move(def));
    }

    const char* const* m_semanticNames;
};

/// The vertex attributes other than texture coordinates the states read: positions always;
/// normals for lighting, coordinate generation and colour generation; colours unless lighting
/// without colour tracking or a constant generated colour replaces them; tangents and binormals
/// for tangent-space colour generation.
core::u32 vertexAttributeMask(const SFixedGLShaderVertexState& vertex)
{
    core::u32 mask = bit(EVA_POSITION) | bit(EVA_COLOR0);
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        if (vertex.getTexGen(unit) != ETGT_NONE)
        {
            mask |= bit(EVA_NORMAL);
        }
    }
    if (vertex.getLightCount() != 0)
    {
        mask |= bit(EVA_NORMAL);
        if (!vertex.getColorMaterialEnable())
        {
            mask &= ~bit(EVA_COLOR0);
        }
    }
    const core::u32 colorGen = vertex.getColorGen();
    if (colorGen == ECG_CONSTANT_COLOR)
    {
        mask &= ~bit(EVA_COLOR0);
    }
    else if (colorGen != ECG_NONE)
    {
        mask |= bit(EVA_COLOR0) | bit(EVA_NORMAL);
        if (colorGen == ECG_TANGENTSPACE_DIRECTIONAL || colorGen == ECG_TANGENTSPACE_POINT)
        {
            mask |= bit(EVA_TANGENT0) | bit(EVA_BINORMAL0);
        }
    }
    return mask;
}

/// The material colours and, when lit, the lighting values and lights [0, lights).
void addLightingParameters(CParameterList& list, const SFixedGLShaderVertexState& vertex,
                           core::u32 lights)
{
    list.add(ESPT_DIFFUSE_COLOR, ESPVT_COLOR);
    if (vertex.getLightCount() == 0)
    {
        return;
    }
    if (!vertex.getColorMaterialEnable())
    {
        list.add(ESPT_AMBIENT_COLOR, ESPVT_COLOR);
    }
    list.add(ESPT_SPECULAR_COLOR, ESPVT_COLOR);
    list.add(ESPT_EMISSION_COLOR, ESPVT_COLOR);
    list.add(ESPT_SHININESS, ESPVT_FLOAT);
    list.add(ESPT_SCENE_AMBIENT_LIGHT, ESPVT_COLORF);
    for (core::u32 light = 0; light < lights; ++light)
    {
        list.addLight(ESPT_LIGHT_POSITION, ESPVT_FLOAT4, light);
        list.addLight(ESPT_LIGHT_DIRECTION, ESPVT_FLOAT3, light);
        list.addLight(ESPT_LIGHT_ATTENUATION, ESPVT_FLOAT3, light);
        list.addLight(ESPT_LIGHT_AMBIENT_COLOR, ESPVT_COLORF, light);
        list.addLight(ESPT_LIGHT_DIFFUSE_COLOR, ESPVT_COLORF, light);
        list.addLight(ESPT_LIGHT_SPECULAR_COLOR, ESPVT_COLORF, light);
        list.addLight(ESPT_LIGHT_SPOT_EXPONENT, ESPVT_FLOAT, light);
        list.addLight(ESPT_LIGHT_SPOT_CUTOFF, ESPVT_FLOAT, light);
    }
}

/// The texture, texture matrix and environment colour of each of the units [0, units) that
/// reads them.
void addUnitParameters(CParameterList& list, const SFixedGLShaderVertexState& vertex,
                       const SFixedGLShaderFragmentState& fragment, core::u32 units)
{
    for (core::u32 unit = 0; unit < units; ++unit)
    {
        const SFixedGLShaderTexEnv& env = fragment.TexEnv[unit];
        if (env.usesTexture())
        {
            list.addNumbered(ESPT_TEXTURE, ESPVT_SAMPLER2D, unit);
            if (!fragment.getPointSpriteCoordReplace(unit) && vertex.getTexGen(unit) == ETGT_NONE)
            {
                list.addNumbered(ESPT_TEXTURE_MATRIX, ESPVT_FLOAT4X4, unit);
            }
        }
        if (env.usesConstantColor())
        {
            list.addNumbered(ESPT_TEXTURE_ENV_COLOR, ESPVT_COLOR, unit);
        }
    }
}

/// The enabled clip planes among the driver's planes, the fog's values and the colour
/// generation's constant colour or light.
void addSceneParameters(CParameterList& list, const SFixedGLShaderVertexState& vertex,
                        const SFixedGLShaderFragmentState& fragment, core::u32 driverPlanes)
{
    for (core::u32 plane = 0; plane < std::min(driverPlanes, FIXED_GL_CLIP_PLANE_COUNT); ++plane)
    {
        if (fragment.getClipPlaneEnable(plane))
        {
            list.addNumbered(ESPT_CLIP_PLANE, ESPVT_FLOAT4, plane);
        }
    }
    if (vertex.getFogMode() != EFM_NONE)
    {
        if (vertex.getFogMode() == EFM_LINEAR)
        {
            list.addNumbered(ESPT_FOG_START_END, ESPVT_FLOAT2, 0);
        }
        else
        {
            list.addNumbered(ESPT_FOG_DENSITY, ESPVT_FLOAT, 0);
        }
        list.addNumbered(ESPT_FOG_COLOR, ESPVT_COLOR, 0);
    }
    const core::u32 colorGen = vertex.getColorGen();
    if (colorGen == ECG_CONSTANT_COLOR)
    {
        list.add(ESPT_COLORGEN_CONSTANT_COLOR, ESPVT_COLOR, 0);
    }
    else if (colorGen != ECG_NONE)
    {
        list.addLight(ESPT_LIGHT_POSITION, ESPVT_FLOAT4, 0);
    }
}

}  // namespace

CFixedGLShader::CFixedGLShader(core::u16 id, const char* name, IVideoDriver* driver)
    : IShader(id, name, driver),
      m_vertexState(&m_ownVertexState),
      m_fragmentState(&m_ownFragmentState)
{
}

CFixedGLShader::CFixedGLShader(core::u16 id, const char* name,
                               SFixedGLShaderVertexState* vertexState,
                               SFixedGLShaderFragmentState* fragmentState, IVideoDriver* driver)
    : IShader(id, name, driver), m_vertexState(vertexState), m_fragmentState(fragmentState)
{
    buildTables();
}

void CFixedGLShader::buildTables()
{
    const SFixedGLShaderVertexState& vertex = *m_vertexState;
    const SFixedGLShaderFragmentState& fragment = *m_fragmentState;
    const core::u32 driverUnits = m_driver != nullptr ? m_driver->getTextureUnitCount() : 0;
    const core::u32 driverLights = m_driver != nullptr ? m_driver->getMaxLights() : 0;
    const core::u32 driverPlanes = m_driver != nullptr ? m_driver->getMaxUserClipPlanes() : 0;
    const core::u32 units =
        std::min({fragment.getActiveUnitCount(), driverUnits, FIXED_GL_UNIT_COUNT});
    const core::u32 lights = std::min({vertex.getLightCount(), driverLights, MAX_FIXED_LIGHTS});
    const core::u32 colorGen = vertex.getColorGen();
    m_lowestLightIndex =
        vertex.getLightCount() != 0 || (colorGen != ECG_NONE && colorGen != ECG_CONSTANT_COLOR)
            ? 0
            : 255;

    m_clientArrayMask = 0;
    const core::u32 mask = vertexAttributeMask(vertex) | listUnits(units);
    m_clientArrayMask |= mask & ~EVA_TEXCOORD_MASK;

    const char* const* attributeNames =
        getStringsInternal(static_cast<E_VERTEX_ATTRIBUTE*>(nullptr));
    AttributeArray attributes;
    for (core::u32 attribute = 0; attribute < EVA_COUNT; ++attribute)
    {
        if ((mask & bit(attribute)) != 0)
        {
            attributes.push_back(
                {attributeNames[attribute], static_cast<core::u16>(attribute), 0xFFFF});
        }
    }

    CParameterList list;
    addLightingParameters(list, vertex, lights);
    if (fragment.getAlphaTestEnable())
    {
        list.add(ESPT_ALPHA_REF, ESPVT_FLOAT);
    }
    addUnitParameters(list, vertex, fragment, units);
    addSceneParameters(list, vertex, fragment, driverPlanes);
    setTables(std::move(attributes), std::move(list.Parameters), 0);
}

core::u32 CFixedGLShader::listUnits(core::u32 units)
{
    const SFixedGLShaderVertexState& vertex = *m_vertexState;
    const SFixedGLShaderFragmentState& fragment = *m_fragmentState;
    // Units fed by a texture-coordinate attribute or simple sphere mapping come first in the
    // unit list, reflection sphere mapping after them.
    core::u8 firstPart[FIXED_GL_UNIT_COUNT];
    core::u8 secondPart[FIXED_GL_UNIT_COUNT];
    core::u32 firstCount = 0;
    core::u32 secondCount = 0;
    core::u32 texCoord = 0;
    core::u32 mask = 0;
    for (core::u32 unit = 0; unit < units; ++unit)
    {
        if (!fragment.TexEnv[unit].usesTexture())
        {
            continue;
        }
        const E_TEX_GEN_TYPE texGen = vertex.getTexGen(unit);
        if (texGen == ETGT_NONE)
        {
            if (!fragment.getPointSpriteCoordReplace(unit))
            {
                mask |= bit(EVA_TEXCOORD0 + texCoord);
                ++texCoord;
                firstPart[firstCount++] = static_cast<core::u8>(unit);
                m_clientArrayMask |= bit(1 + unit);
            }
            continue;
        }
        m_clientArrayMask |= bit(1 + unit);
        if (texGen == ETGT_SIMPLE_SPHERE_MAP)
        {
            firstPart[firstCount++] = static_cast<core::u8>(unit);
        }
        else
        {
            secondPart[secondCount++] = static_cast<core::u8>(unit);
        }
    }
    std::fill(std::begin(m_unitList), std::end(m_unitList), core::u8(255));
    std::copy(firstPart, firstPart + firstCount, m_unitList);
    std::copy(secondPart, secondPart + secondCount, m_unitList + firstCount);
    m_unitListSplit = firstCount;
    m_unitListEnd = firstCount + secondCount;
    return mask;
}

void CFixedGLShader::serializeAttributes(io::IAttributes* out) const
{
    if (out == nullptr)
    {
        return;
    }
    IShader::serializeAttributes(out);
    out->push("FixedGLShader");
    out->push("VertexAttributes");
    m_vertexState->serializeAttributes(out);
    out->pop();
    out->push("FragmentAttributes");
    m_fragmentState->serializeAttributes(out);
    out->pop();
    out->pop();
}

void CFixedGLShader::deserializeAttributes(io::IAttributes* in)
{
    if (in == nullptr)
    {
        return;
    }
    IShader::deserializeAttributes(in);
    in->push("FixedGLShader");
    in->push("VertexAttributes");
    m_vertexState->deserializeAttributes(in);
    in->pop();
    in->push("FragmentAttributes");
    m_fragmentState->deserializeAttributes(in);
    in->pop();
    in->pop();
}

}  // namespace ferrix::video
