// Sending the fixed-function layer's whole mirror again, after other code used the GL context
// (and at the start): material colours, lights, texture environments, fog and the client
// arrays' starting state; and the flat-colour draw that leaves the mirror aside for one draw.
#include "ferrix/video/CFixedGLShaderManager.h"
#include "video/CFixedGLDriver.h"
#include "video/COpenGLESDriver.h"
#include "video/fixedGLStateMaps.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace ferrix::video
{

using detail::enableCap;
using detail::toFloats;

template <class TDriver>
void CFixedGLDriver<TDriver>::sendShadowState()
{
    const detail::SShadowState& s = m_shadow;
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT && unit < this->getTextureUnitCount();
         ++unit)
    {
        const SFixedGLShaderTexEnv& env = s.Units[unit].Env;
        this->activateTextureUnit(unit);
        enableCap(GL_TEXTURE_2D, unit < s.ActiveUnitCount);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                  static_cast<GLint>(
                      detail::mapValue(detail::TextureEnvModeMap, env.EnvMode, GL_MODULATE)));
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB,
                  static_cast<GLint>(detail::mapValue(detail::TextureCombineModeMap,
                                                      env.getRGBMode(), GL_MODULATE)));
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA,
                  static_cast<GLint>(detail::mapValue(detail::TextureCombineModeMap,
                                                      env.getAlphaMode(), GL_MODULATE)));
        for (core::u32 argument = 0; argument < 3; ++argument)
        {
            glTexEnvi(
                GL_TEXTURE_ENV, GL_OPERAND0_RGB + argument,
                static_cast<GLint>(detail::TextureCombineOperandMap[env.getRGBOperand(argument)]));
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA + argument,
                      static_cast<GLint>(
                          detail::TextureCombineOperandMap[env.getAlphaOperand(argument)]));
            glTexEnvi(
                GL_TEXTURE_ENV, GL_SRC0_RGB + argument,
                static_cast<GLint>(detail::TextureCombineSourceMap[env.getRGBSource(argument)]));
            glTexEnvi(
                GL_TEXTURE_ENV, GL_SRC0_ALPHA + argument,
                static_cast<GLint>(detail::TextureCombineSourceMap[env.getAlphaSource(argument)]));
        }
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, env.RGBScale);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, env.AlphaScale);
        GLfloat color[4];
        toFloats(s.Units[unit].EnvColor, color);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    }
    GLfloat color[4];
    toFloats(s.MaterialAmbient, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
    toFloats(s.MaterialDiffuse, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
    toFloats(s.MaterialSpecular, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
    toFloats(s.MaterialEmission, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.MaterialShininess);
    for (core::u32 light = 0; light < 8 && light < this->getMaxLights(); ++light)
    {
        const detail::SFixedLightRecord& l = s.Lights[light];
        const GLenum name = GL_LIGHT0 + light;
        glLightfv(name, GL_POSITION, l.Position);
        glLightfv(name, GL_SPOT_DIRECTION, l.Direction);
        glLightfv(name, GL_AMBIENT, l.Ambient);
        glLightfv(name, GL_DIFFUSE, l.Diffuse);
        glLightfv(name, GL_SPECULAR, l.Specular);
        glLightf(name, GL_CONSTANT_ATTENUATION, l.ConstantAttenuation);
        glLightf(name, GL_LINEAR_ATTENUATION, l.LinearAttenuation);
        glLightf(name, GL_QUADRATIC_ATTENUATION, l.QuadraticAttenuation);
        glLightf(name, GL_SPOT_EXPONENT, l.SpotExponent);
        glLightf(name, GL_SPOT_CUTOFF, l.SpotCutoff);
        enableCap(name, light < s.EnabledLights);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, s.LightModelAmbient);
    enableCap(GL_ALPHA_TEST, s.AlphaTest);
    glAlphaFunc(detail::mapValue(detail::CompareFuncMap, s.AlphaFunc, GL_ALWAYS), s.AlphaRef);
    enableCap(GL_COLOR_MATERIAL, s.ColorMaterial);
    enableCap(GL_FOG, s.Fog);
    if (s.FogMode != EFM_NONE)
    {
        glFogf(GL_FOG_MODE, static_cast<GLfloat>(detail::FogModeMap[s.FogMode & 3]));
    }
    glHint(GL_FOG_HINT, detail::mapValue(detail::HintMap, s.FogHint, GL_DONT_CARE));
    toFloats(s.FogColor, color);
    glFogfv(GL_FOG_COLOR, color);
    glFogf(GL_FOG_DENSITY, s.FogDensity);
    glFogf(GL_FOG_START, s.FogStart);
    glFogf(GL_FOG_END, s.FogEnd);
    enableCap(GL_LIGHTING, s.Lighting);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, s.TwoSided ? 1.0f : 0.0f);
    enableCap(GL_NORMALIZE, s.Normalize);
    glShadeModel(s.Smooth ? GL_SMOOTH : GL_FLAT);
    for (core::u32 plane = 0; plane < m_clipPlaneCount; ++plane)
    {
        enableCap(GL_CLIP_PLANE0 + plane, s.ClipPlanes[plane]);
    }
    restorePointSprites();
    glClientActiveTexture(GL_TEXTURE0 + s.ClientActiveUnit);
    glMatrixMode(GL_MODELVIEW);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::restoreShadowState()
{
    this->restoreRenderState();
    // Other code may have bound its own textures: no unit keeps one the mirror does not know.
    this->unbindAllTextures();
    sendShadowState();
    // Other code may have loaded its own matrices and pointed the arrays elsewhere.
    m_matrixDirty = 0x7;
    m_identityTextureMatrices = 0;
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT && unit < this->getTextureUnitCount();
         ++unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0 + m_shadow.ClientActiveUnit);
    this->m_enabledAttributes = 1u << EVA_POSITION;
    glEnableClientState(GL_VERTEX_ARRAY);
}

template void CFixedGLDriver<COpenGLESDriver>::restoreShadowState();

template <class TDriver>
void CFixedGLDriver<TDriver>::beginFlatColor(const core::f32 (&color)[4])
{
    setFlatCaps(true);
    glGetFloatv(GL_CURRENT_COLOR, m_colorBeforeFlat);
    glColor4f(color[0], color[1], color[2], color[3]);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::endFlatColor()
{
    setFlatCaps(false);
    glColor4f(m_colorBeforeFlat[0], m_colorBeforeFlat[1], m_colorBeforeFlat[2],
              m_colorBeforeFlat[3]);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::setFlatCaps(bool flat)
{
    const detail::SShadowState& s = m_shadow;
    // Only what the mirror has on needs to go off and back on.
    const auto apply = [flat](GLenum cap, bool on)
    {
        if (on)
        {
            enableCap(cap, !flat);
        }
    };
    apply(GL_LIGHTING, s.Lighting);
    apply(GL_FOG, s.Fog);
    apply(GL_ALPHA_TEST, s.AlphaTest);
    for (core::u32 unit = 0; unit < s.ActiveUnitCount && unit < this->getTextureUnitCount(); ++unit)
    {
        this->activateTextureUnit(unit);
        enableCap(GL_TEXTURE_2D, !flat);
    }
    if ((this->m_enabledAttributes & (1u << EVA_COLOR0)) != 0)
    {
        if (flat)
        {
            glDisableClientState(GL_COLOR_ARRAY);
        }
        else
        {
            glEnableClientState(GL_COLOR_ARRAY);
        }
    }
}

template void CFixedGLDriver<COpenGLESDriver>::beginFlatColor(const core::f32 (&)[4]);
template void CFixedGLDriver<COpenGLESDriver>::endFlatColor();

}  // namespace ferrix::video
