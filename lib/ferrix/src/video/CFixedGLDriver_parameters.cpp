// Material and global parameters of the fixed-function layer: each binding feeds the GL state of
// the shader parameter it binds (material colours, texture units and matrices, fog, alpha
// reference, clip planes), so that one value bound to several (a base colour to the ambient and
// the diffuse colour) feeds each; a whole light feeds the part of the light its shader parameter
// names. Values are compared with the shadow state and sent only when
// they change; light positions and directions are always sent, as GL takes them through the
// model-view matrix current at the call.
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "video/CFixedGLDriver.h"
#include "video/COpenGLESDriver.h"
#include "video/fixedGLStateMaps.h"
#include "video/materialParameterSource.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

namespace ferrix::video
{

namespace
{

using detail::readElement;
using detail::sourceDefinition;

/// × 255 truncated to an unsigned integer, low byte kept (negative and NaN give 0).
core::u32 toByte(core::f32 value)
{
    const core::f32 scaled = value * 255.0f;
    return scaled > 0.0f && scaled < 4294967296.0f ? static_cast<core::u32>(scaled) & 0xFFu : 0u;
}

/// Element 0 of a "color" or "colorf" parameter as a 32-bit colour; false for other types.
template <class TSource>
bool readColor(const TSource& source, core::u16 id, const SShaderParameterDef& def, SColor& out)
{
    if (def.ValueType == ESPVT_COLOR)
    {
        return readElement(source, id, 0, out);
    }
    SColorf color(0, 0, 0, 0);
    if (def.ValueType != ESPVT_COLORF || !readElement(source, id, 0, color))
    {
        return false;
    }
    out = SColor(toByte(color.a), toByte(color.r), toByte(color.g), toByte(color.b));
    return true;
}

using detail::toFloats;

/// The GL state a binding feeds: the semantic of the shader parameter it binds, or a whole light
/// when the source is one (which feeds the part of it the shader parameter names).
core::u16 fedSemantic(const SShaderParameterDef& source, const SShaderParameterDef& uniform)
{
    return source.Type == ESPT_LIGHT ? core::u16(ESPT_LIGHT) : uniform.Type;
}

/// Element 0 of a "colorf" or "color" parameter as four floats; false for other types.
template <class TSource>
bool readColorFloats(const TSource& source, core::u16 id, const SShaderParameterDef& def,
                     GLfloat (&out)[4])
{
    SColorf colorf(0, 0, 0, 0);
    if (def.ValueType == ESPVT_COLORF && readElement(source, id, 0, colorf))
    {
        out[0] = colorf.r;
        out[1] = colorf.g;
        out[2] = colorf.b;
        out[3] = colorf.a;
        return true;
    }
    SColor color;
    if (!readElement(source, id, 0, color))
    {
        return false;
    }
    toFloats(color, out);
    return true;
}

}  // namespace

template <class TDriver>
void CFixedGLDriver<TDriver>::setMaterialColor(core::u32 glName, SColor& record, SColor value)
{
    if (record.color == value.color)
    {
        return;
    }
    record = value;
    GLfloat color[4];
    toFloats(value, color);
    glMaterialfv(GL_FRONT_AND_BACK, glName, color);
}

template <class TDriver>
template <class TSource>
void CFixedGLDriver<TDriver>::commitCurrentMaterialParametersAux(
    const CFixedGLShader& shader, const TSource& source, const SShaderParameterBinding* first,
    const SShaderParameterBinding* end)
{
    bool textureMode = false;
    for (const SShaderParameterBinding* binding = first; binding != end; ++binding)
    {
        const core::u16 index = static_cast<core::u16>(binding->ShaderParameter & 0x7FFF);
        const core::u16 id = binding->SourceParameter;
        const SShaderParameterDef* sourceDef = sourceDefinition(source, id);
        if (index >= shader.getParameterCount(0) || sourceDef == nullptr)
        {
            continue;
        }
        const SShaderParameterDef& def = shader.getParameterDef(0, index);
        const detail::SFedParameter<TSource> fed{source, id, *sourceDef,
                                                 fedSemantic(*sourceDef, def), def.Index};
        switch (fed.Semantic)
        {
            case ESPT_TEXTURE:
            case ESPT_TEXTURE_MATRIX:
            case ESPT_TEXTURE_ENV_COLOR:
                commitTextureParameter(fed, textureMode);
                break;
            case ESPT_AMBIENT_COLOR:
            case ESPT_DIFFUSE_COLOR:
            case ESPT_SPECULAR_COLOR:
            case ESPT_EMISSION_COLOR:
            case ESPT_SHININESS:
            case ESPT_ALPHA_REF:
            case ESPT_COLORGEN_CONSTANT_COLOR:
                commitSurfaceParameter(shader, fed);
                break;
            case ESPT_LIGHT:
                commitLightSource(fed, def.Type);
                break;
            default:
                commitSceneParameter(fed);
                break;
        }
    }
    if (textureMode)
    {
        glMatrixMode(GL_MODELVIEW);
    }
}

template <class TDriver>
template <class TSource>
void CFixedGLDriver<TDriver>::commitTextureParameter(const detail::SFedParameter<TSource>& fed,
                                                     bool& textureMode)
{
    const core::u32 unit = fed.Index;
    if (fed.Semantic == ESPT_TEXTURE)
    {
        boost::intrusive_ptr<ITexture> texture;
        (void)readElement(fed.Source, fed.Id, 0, texture);
        texture = this->getStandInTexture(this->resolveTexture(texture, ETT_2D));
        (void)this->setTexture(unit, texture.get(), ETT_2D);
        return;
    }
    if (fed.Semantic == ESPT_TEXTURE_MATRIX)
    {
        core::matrix4 matrix;
        if (!readElement(fed.Source, fed.Id, 0, matrix))
        {
            matrix = core::IdentityMatrix;
        }
        commitTextureMatrix(unit, matrix, textureMode);
        return;
    }
    SColor color;
    if (unit < FIXED_GL_UNIT_COUNT && readColor(fed.Source, fed.Id, fed.Def, color))
    {
        this->activateTextureUnit(unit);
        if (m_shadow.Units[unit].EnvColor.color != color.color)
        {
            m_shadow.Units[unit].EnvColor = color;
            GLfloat value[4];
            toFloats(color, value);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, value);
        }
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitTextureMatrix(core::u32 unit, const core::matrix4& matrix,
                                                  bool& textureMode)
{
    const core::u8 bit = static_cast<core::u8>(1u << (unit & 3));
    if (matrix.getDefinitelyIdentityMatrix() && (m_identityTextureMatrices & bit) != 0)
    {
        return;
    }
    this->activateTextureUnit(unit);
    if (!textureMode)
    {
        glMatrixMode(GL_TEXTURE);
        textureMode = true;
    }
    if (matrix.getDefinitelyIdentityMatrix())
    {
        glLoadIdentity();
        m_identityTextureMatrices |= bit;
        return;
    }
    // The engine's 2D texture matrix keeps its translation in elements 8 and 9.
    const GLfloat m[16] = {matrix[0], matrix[1], 0, 0, matrix[4], matrix[5], 0, 0,
                           0,         0,         1, 0, matrix[8], matrix[9], 0, 1};
    glLoadMatrixf(m);
    m_identityTextureMatrices &= static_cast<core::u8>(~bit);
}

template <class TDriver>
template <class TSource>
void CFixedGLDriver<TDriver>::commitSurfaceParameter(const CFixedGLShader& shader,
                                                     const detail::SFedParameter<TSource>& fed)
{
    detail::SShadowState& s = m_shadow;
    core::f32 value = 0.0f;
    if (fed.Semantic == ESPT_SHININESS)
    {
        if (readElement(fed.Source, fed.Id, 0, value) && value != s.MaterialShininess)
        {
            s.MaterialShininess = value;
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, value);
        }
        return;
    }
    if (fed.Semantic == ESPT_ALPHA_REF)
    {
        const core::u32 func = shader.getFragmentState().getAlphaFunc();
        if (readElement(fed.Source, fed.Id, 0, value) &&
            (value != s.AlphaRef || func != s.AlphaFunc))
        {
            s.AlphaRef = value;
            s.AlphaFunc = func;
            glAlphaFunc(detail::mapValue(detail::CompareFuncMap, func, GL_ALWAYS), value);
        }
        return;
    }
    SColor color;
    if (!readColor(fed.Source, fed.Id, fed.Def, color))
    {
        return;
    }
    const SFixedGLShaderVertexState& vertex = shader.getVertexState();
    switch (fed.Semantic)
    {
        case ESPT_AMBIENT_COLOR:
            setMaterialColor(GL_AMBIENT, s.MaterialAmbient, color);
            break;
        case ESPT_SPECULAR_COLOR:
            setMaterialColor(GL_SPECULAR, s.MaterialSpecular, color);
            break;
        case ESPT_EMISSION_COLOR:
            setMaterialColor(GL_EMISSION, s.MaterialEmission, color);
            break;
        case ESPT_DIFFUSE_COLOR:
            if (vertex.getLightCount() == 0 || vertex.getColorMaterialEnable())
            {
                m_unlitDiffuse = color;
            }
            else
            {
                setMaterialColor(GL_DIFFUSE, s.MaterialDiffuse, color);
            }
            break;
        default:
            m_colorGenConstant = color;
            break;
    }
}

template <class TDriver>
template <class TSource>
void CFixedGLDriver<TDriver>::commitLightSource(const detail::SFedParameter<TSource>& fed,
                                                core::u16 part)
{
    boost::intrusive_ptr<CLight> light;
    (void)readElement(fed.Source, fed.Id, 0, light);
    if (m_colorGen == ECG_NONE)
    {
        commitLightParameter(static_cast<core::u8>(fed.Index), light.get(), part);
    }
    else
    {
        m_colorGenLight = light.get();
    }
}

template <class TDriver>
template <class TSource>
void CFixedGLDriver<TDriver>::commitSceneParameter(const detail::SFedParameter<TSource>& fed)
{
    detail::SShadowState& s = m_shadow;
    switch (fed.Semantic)
    {
        case ESPT_SCENE_AMBIENT_LIGHT:
        {
            GLfloat value[4] = {0, 0, 0, 0};
            if (readColorFloats(fed.Source, fed.Id, fed.Def, value))
            {
                commitSceneAmbient(value);
            }
            break;
        }
        case ESPT_FOG_DENSITY:
        {
            core::f32 value = 0.0f;
            if (readElement(fed.Source, fed.Id, 0, value) && value != s.FogDensity)
            {
                s.FogDensity = value;
                glFogf(GL_FOG_DENSITY, value);
            }
            break;
        }
        case ESPT_FOG_START_END:
        {
            core::vector2df value;
            if (readElement(fed.Source, fed.Id, 0, value))
            {
                commitFogRange(value.x, value.y);
            }
            break;
        }
        case ESPT_FOG_COLOR:
        {
            SColor color;
            if (readColor(fed.Source, fed.Id, fed.Def, color) && color.color != s.FogColor.color)
            {
                s.FogColor = color;
                GLfloat value[4];
                toFloats(color, value);
                glFogfv(GL_FOG_COLOR, value);
            }
            break;
        }
        case ESPT_CLIP_PLANE:
        {
            core::vector4df plane;
            if (fed.Index < m_clipPlaneCount && readElement(fed.Source, fed.Id, 0, plane))
            {
                const GLfloat equation[4] = {plane.x, plane.y, plane.z, plane.w};
                glClipPlanef(GL_CLIP_PLANE0 + fed.Index, equation);
            }
            break;
        }
        default:
            break;
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitSceneAmbient(const core::f32 (&value)[4])
{
    bool changed = false;
    for (core::u32 c = 0; c < 4; ++c)
    {
        changed = changed || std::fabs(value[c] - m_shadow.LightModelAmbient[c]) > 1e-6f;
    }
    if (changed)
    {
        std::memcpy(m_shadow.LightModelAmbient, value, sizeof(value));
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, value);
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitFogRange(core::f32 start, core::f32 end)
{
    if (start != m_shadow.FogStart)
    {
        m_shadow.FogStart = start;
        glFogf(GL_FOG_START, start);
    }
    if (end != m_shadow.FogEnd)
    {
        m_shadow.FogEnd = end;
        glFogf(GL_FOG_END, end);
    }
}

// ---- Lights ----

template <class TDriver>
void CFixedGLDriver<TDriver>::commitLightParameter(core::u8 light, const CLight* source,
                                                   core::u16 semantic)
{
    if (source == nullptr || light >= 8)
    {
        return;
    }
    detail::SFixedLightRecord& r = m_shadow.Lights[light];
    const GLenum name = GL_LIGHT0 + light;
    const core::matrix4* transformation = source->getTransformationSource().Matrix;
    const core::matrix4& m = transformation != nullptr ? *transformation : core::IdentityMatrix;
    const auto sendColor = [&](GLenum pname, GLfloat(&record)[4], const SColorf& color)
    {
        record[0] = color.r;
        record[1] = color.g;
        record[2] = color.b;
        record[3] = color.a;
        glLightfv(name, pname, record);
    };
    const auto sendFactor = [&](GLenum pname, core::f32& record, core::f32 value)
    {
        if (record != value)
        {
            record = value;
            glLightf(name, pname, value);
        }
    };
    switch (semantic)
    {
        case ESPT_LIGHT_POSITION:
            if (source->Type == ELT_DIRECTIONAL)
            {
                r.Position[0] = m[8];
                r.Position[1] = m[9];
                r.Position[2] = m[10];
                r.Position[3] = 0.0f;
            }
            else
            {
                r.Position[0] = m[12];
                r.Position[1] = m[13];
                r.Position[2] = m[14];
                r.Position[3] = 1.0f;
            }
            glLightfv(name, GL_POSITION, r.Position);
            break;
        case ESPT_LIGHT_DIRECTION:
            r.Direction[0] = m[8];
            r.Direction[1] = m[9];
            r.Direction[2] = m[10];
            glLightfv(name, GL_SPOT_DIRECTION, r.Direction);
            break;
        case ESPT_LIGHT_ATTENUATION:
            sendFactor(GL_CONSTANT_ATTENUATION, r.ConstantAttenuation, source->Attenuation.x);
            sendFactor(GL_LINEAR_ATTENUATION, r.LinearAttenuation, source->Attenuation.y);
            sendFactor(GL_QUADRATIC_ATTENUATION, r.QuadraticAttenuation, source->Attenuation.z);
            break;
        case ESPT_LIGHT_AMBIENT_COLOR:
            sendColor(GL_AMBIENT, r.Ambient, source->AmbientColor);
            break;
        case ESPT_LIGHT_DIFFUSE_COLOR:
            sendColor(GL_DIFFUSE, r.Diffuse, source->DiffuseColor);
            break;
        case ESPT_LIGHT_SPECULAR_COLOR:
            sendColor(GL_SPECULAR, r.Specular, source->SpecularColor);
            break;
        case ESPT_LIGHT_SPOT_EXPONENT:
            sendFactor(GL_SPOT_EXPONENT, r.SpotExponent,
                       source->Type == ELT_SPOT ? source->Falloff : 0.0f);
            break;
        case ESPT_LIGHT_SPOT_CUTOFF:
            sendFactor(GL_SPOT_CUTOFF, r.SpotCutoff,
                       source->Type == ELT_SPOT ? source->OuterCone : 180.0f);
            break;
        default:
            break;
    }
}

template void CFixedGLDriver<COpenGLESDriver>::commitCurrentMaterialParametersAux(
    const CFixedGLShader&, const CMaterial&, const SShaderParameterBinding*,
    const SShaderParameterBinding*);
template void CFixedGLDriver<COpenGLESDriver>::commitCurrentMaterialParametersAux(
    const CFixedGLShader&, const CGlobalMaterialParameterManager&, const SShaderParameterBinding*,
    const SShaderParameterBinding*);
template void CFixedGLDriver<COpenGLESDriver>::commitLightParameter(core::u8, const CLight*,
                                                                    core::u16);
template void CFixedGLDriver<COpenGLESDriver>::setMaterialColor(core::u32, SColor&, SColor);

}  // namespace ferrix::video
