// The fixed-function layer's start, matrices and shader state. All fixed-function state goes
// through the shadow state: it is sent only when it differs from what GL was last told.
#include "video/CFixedGLDriver.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/ITexture.h"
#include "video/COpenGLESDriver.h"
#include "video/fixedGLStateMaps.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>

namespace ferrix::video
{

using detail::enableCap;
using detail::toFloats;

namespace
{

/// How fast points shrink with their distance, and below which size they fade.
constexpr GLfloat POINT_QUADRATIC_ATTENUATION = 10.01f;
constexpr GLfloat POINT_FADE_THRESHOLD_PX = 60.0f;

}  // namespace

namespace detail
{

SGLEntryPoints CFixedGLFunctionPointerSet::entryPoints()
{
    SGLEntryPoints points;
    const auto load = [](auto& slot, const char* name)
    { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(getGLProcAddress(name)); };
    load(points.BlendEquation, "glBlendEquationOES");
    points.PointSize = &glPointSize;
    load(points.BindFramebuffer, "glBindFramebufferOES");
    load(points.GenerateMipmap, "glGenerateMipmapOES");
    load(points.GenFramebuffers, "glGenFramebuffersOES");
    load(points.DeleteFramebuffers, "glDeleteFramebuffersOES");
    load(points.CheckFramebufferStatus, "glCheckFramebufferStatusOES");
    load(points.FramebufferTexture2D, "glFramebufferTexture2DOES");
    load(points.FramebufferRenderbuffer, "glFramebufferRenderbufferOES");
    load(points.GenRenderbuffers, "glGenRenderbuffersOES");
    load(points.DeleteRenderbuffers, "glDeleteRenderbuffersOES");
    load(points.BindRenderbuffer, "glBindRenderbufferOES");
    load(points.RenderbufferStorage, "glRenderbufferStorageOES");
    load(points.MapBuffer, "glMapBufferOES");
    load(points.UnmapBuffer, "glUnmapBufferOES");
    points.PopMatrix = &glPopMatrix;
    points.MatrixMode = &glMatrixMode;
    return points;
}

}  // namespace detail

// ---- Construction and start ----

template <class TDriver>
CFixedGLDriver<TDriver>::CFixedGLDriver(IDevice* device)
    : Base(device, new (memory::EMH_DEFAULT) CFixedGLShaderManager())
{
}

template <class TDriver>
bool CFixedGLDriver<TDriver>::initPipelineLayer(const core::dimension2d<core::s32>&)
{
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    m_clipPlaneCount =
        std::min<core::u32>(static_cast<core::u32>(std::max(planes, 0)), FIXED_GL_CLIP_PLANE_COUNT);
    // Without lights the scene ambient would light everything: the materials bring their own.
    std::fill(std::begin(m_shadow.LightModelAmbient), std::end(m_shadow.LightModelAmbient), 0.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Points shrink with the distance d as 1 / sqrt(10.01 d²) and fade out below 60 pixels.
    const GLfloat attenuation[3] = {0.0f, 0.0f, POINT_QUADRATIC_ATTENUATION};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, POINT_FADE_THRESHOLD_PX);
    m_identityTextureMatrices = 0;
    return true;
}

template <class TDriver>
bool CFixedGLDriver<TDriver>::swapBuffersImpl(core::s32 flags)
{
    if (flags != 0)
    {
        this->clearBuffers(flags);
    }
    return true;
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitPipeline(CMaterial& material, SRenderPass& pass)
{
    IShader* shader = pass.Shader.get();
    if (shader == nullptr)
    {
        return;
    }
    // Every shader of this driver comes from its fixed-function shader manager.
    const auto& fixed = static_cast<const CFixedGLShader&>(*shader);
    if (shader != this->m_currentShader)
    {
        commitShader(fixed);
        this->m_currentShader = shader;
    }
    const std::size_t count =
        std::min<std::size_t>(pass.MaterialBindingCount, pass.Bindings.size());
    commitCurrentMaterialParametersAux(fixed, material, pass.Bindings.data(),
                                       pass.Bindings.data() + count);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::onTextureBound(core::u32 unit, const ITexture& texture)
{
    if (unit >= FIXED_GL_UNIT_COUNT || !this->getExtensions().has(EGE_EXT_TEXTURE_LOD_BIAS) ||
        m_shadow.LODBias[unit] == texture.getLODBias())
    {
        return;
    }
    m_shadow.LODBias[unit] = texture.getLODBias();
    this->activateTextureUnit(unit);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, m_shadow.LODBias[unit]);
}

// ---- Transforms ----

template <class TDriver>
void CFixedGLDriver<TDriver>::setTransform(E_TRANSFORMATION_STATE state,
                                           const core::matrix4& matrix)
{
    const core::matrix4 value = matrix;
    switch (state)
    {
        case ETS_VIEW:
            this->flush();
            m_matrixDirty |= 0x1;
            break;
        case ETS_WORLD:
            m_matrixDirty |= 0x2;
            break;
        case ETS_PROJECTION:
            this->flush();
            m_matrixDirty |= 0x4;
            break;
        default:
            break;
    }
    this->storeTransform(state, value);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::reloadModelViewForLights(const CFixedGLShader& shader)
{
    if (shader.getVertexState().getLightCount() == 0)
    {
        return;
    }
    glLoadMatrixf(this->getTransform(ETS_VIEW).pointer());
    m_matrixDirty |= 0x2;
}

// ---- Shader state ----

template <class TDriver>
void CFixedGLDriver<TDriver>::applyTexEnv(core::u32 unit, const SFixedGLShaderTexEnv& env)
{
    SFixedGLShaderTexEnv& record = m_shadow.Units[unit].Env;
    this->activateTextureUnit(unit);
    if (record.EnvMode != env.EnvMode)
    {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                  static_cast<GLint>(
                      detail::mapValue(detail::TextureEnvModeMap, env.EnvMode, GL_MODULATE)));
        record.EnvMode = env.EnvMode;
    }
    if (env.EnvMode == ETEM_COMBINE)
    {
        const auto send = [](GLenum name, GLenum value)
        { glTexEnvi(GL_TEXTURE_ENV, name, static_cast<GLint>(value)); };
        if (record.getRGBMode() != env.getRGBMode())
        {
            send(GL_COMBINE_RGB,
                 detail::mapValue(detail::TextureCombineModeMap, env.getRGBMode(), GL_MODULATE));
        }
        if (record.getAlphaMode() != env.getAlphaMode())
        {
            send(GL_COMBINE_ALPHA,
                 detail::mapValue(detail::TextureCombineModeMap, env.getAlphaMode(), GL_MODULATE));
        }
        for (core::u32 argument = 0; argument < 3; ++argument)
        {
            if (record.getRGBOperand(argument) != env.getRGBOperand(argument))
            {
                send(GL_OPERAND0_RGB + argument,
                     detail::TextureCombineOperandMap[env.getRGBOperand(argument)]);
            }
            if (record.getAlphaOperand(argument) != env.getAlphaOperand(argument))
            {
                send(GL_OPERAND0_ALPHA + argument,
                     detail::TextureCombineOperandMap[env.getAlphaOperand(argument)]);
            }
            if (record.getRGBSource(argument) != env.getRGBSource(argument))
            {
                send(GL_SRC0_RGB + argument,
                     detail::TextureCombineSourceMap[env.getRGBSource(argument)]);
            }
            if (record.getAlphaSource(argument) != env.getAlphaSource(argument))
            {
                send(GL_SRC0_ALPHA + argument,
                     detail::TextureCombineSourceMap[env.getAlphaSource(argument)]);
            }
        }
        // The flags are derived from the fields just copied.
        record.Combiner = env.Combiner;
        if (record.RGBScale != env.RGBScale)
        {
            glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, env.RGBScale);
            record.RGBScale = env.RGBScale;
        }
        if (record.AlphaScale != env.AlphaScale)
        {
            glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, env.AlphaScale);
            record.AlphaScale = env.AlphaScale;
        }
    }
    record.updateTextureFlags();
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitFog(const SFixedGLShaderVertexState& vertex)
{
    detail::SShadowState& s = m_shadow;
    const core::u32 mode = vertex.getFogMode();
    if (mode != s.FogMode)
    {
        s.FogMode = mode;
        if (s.Fog != (mode != EFM_NONE))
        {
            s.Fog = mode != EFM_NONE;
            enableCap(GL_FOG, s.Fog);
        }
        if (mode == EFM_NONE)
        {
            return;
        }
        glFogf(GL_FOG_MODE,
               static_cast<GLfloat>(detail::mapValue(detail::FogModeMap, mode, GL_EXP)));
    }
    if (mode != EFM_NONE && s.FogHint != vertex.getFogHint())
    {
        s.FogHint = vertex.getFogHint();
        glHint(GL_FOG_HINT, detail::mapValue(detail::HintMap, s.FogHint, GL_DONT_CARE));
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitShader(const CFixedGLShader& shader)
{
    const CFixedGLShader* previous = dynamic_cast<const CFixedGLShader*>(this->m_currentShader);
    const SFixedGLShaderVertexState& vertex = shader.getVertexState();
    const SFixedGLShaderFragmentState& fragment = shader.getFragmentState();
    // A draw without a colour stream is white unless the new material gives a diffuse colour,
    // as a programmable pipeline's constant colour attribute is.
    m_unlitDiffuse = SColor(255, 255, 255, 255);
    // Each state is skipped when the canonical record is the one already applied.
    if (previous == nullptr || &previous->getVertexState() != &vertex)
    {
        commitVertexState(vertex);
    }
    if (previous == nullptr || &previous->getFragmentState() != &fragment)
    {
        commitFragmentState(fragment);
    }
    if (previous != nullptr)
    {
        disableDroppedArrays(*previous, shader);
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitVertexState(const SFixedGLShaderVertexState& vertex)
{
    detail::SShadowState& s = m_shadow;
    commitLighting(vertex);
    if (s.Normalize != vertex.getNormalizeEnable())
    {
        s.Normalize = vertex.getNormalizeEnable();
        enableCap(GL_NORMALIZE, s.Normalize);
    }
    if (s.Smooth != (vertex.getShadeModel() == ESM_SMOOTH))
    {
        s.Smooth = vertex.getShadeModel() == ESM_SMOOTH;
        glShadeModel(s.Smooth ? GL_SMOOTH : GL_FLAT);
    }
    commitFog(vertex);
    commitTexGen(vertex);
    m_colorGen = vertex.getColorGen();
    m_colorGenLight = nullptr;
    m_colorGenConstant = SColor(255, 0, 0, 0);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitLighting(const SFixedGLShaderVertexState& vertex)
{
    detail::SShadowState& s = m_shadow;
    const core::u32 lights = std::min(vertex.getLightCount(), 8u);
    if (lights == 0)
    {
        // Unlit: the lights, two-sided lighting and colour tracking stay as they are for the
        // next lit shader, which then switches only what differs.
        if (s.Lighting)
        {
            glDisable(GL_LIGHTING);
            s.Lighting = false;
        }
        return;
    }
    if (!s.Lighting)
    {
        glEnable(GL_LIGHTING);
        s.Lighting = true;
    }
    for (core::u32 light = lights; light < s.EnabledLights; ++light)
    {
        glDisable(GL_LIGHT0 + light);
    }
    for (core::u32 light = s.EnabledLights; light < lights; ++light)
    {
        glEnable(GL_LIGHT0 + light);
    }
    s.EnabledLights = static_cast<core::u8>(lights);
    if (s.TwoSided != vertex.getLightModelTwoSideEnable())
    {
        s.TwoSided = vertex.getLightModelTwoSideEnable();
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, s.TwoSided ? 1.0f : 0.0f);
    }
    if (s.ColorMaterial != vertex.getColorMaterialEnable())
    {
        s.ColorMaterial = vertex.getColorMaterialEnable();
        enableCap(GL_COLOR_MATERIAL, s.ColorMaterial);
        if (!s.ColorMaterial)
        {
            // Colour tracking overwrote the material's ambient and diffuse colours in GL.
            GLfloat color[4];
            toFloats(s.MaterialAmbient, color);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
            toFloats(s.MaterialDiffuse, color);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
        }
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitTexGen(const SFixedGLShaderVertexState& vertex)
{
    // Generated coordinates are final: their units' texture matrices become the identity.
    bool textureMode = false;
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        m_shadow.Units[unit].TexGen = vertex.getTexGen(unit);
        const auto bit = static_cast<core::u8>(1u << unit);
        if (m_shadow.Units[unit].TexGen != ETGT_NONE && (m_identityTextureMatrices & bit) == 0 &&
            unit < this->getTextureUnitCount())
        {
            if (!textureMode)
            {
                glMatrixMode(GL_TEXTURE);
                textureMode = true;
            }
            this->activateTextureUnit(unit);
            glLoadIdentity();
            m_identityTextureMatrices |= bit;
        }
    }
    if (textureMode)
    {
        glMatrixMode(GL_MODELVIEW);
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitFragmentState(const SFixedGLShaderFragmentState& fragment)
{
    detail::SShadowState& s = m_shadow;
    const core::u32 units =
        std::min({fragment.getActiveUnitCount(), this->getTextureUnitCount(), FIXED_GL_UNIT_COUNT});
    for (core::u32 unit = 0; unit < units; ++unit)
    {
        if (unit >= s.ActiveUnitCount)
        {
            this->activateTextureUnit(unit);
            glEnable(GL_TEXTURE_2D);
        }
        applyTexEnv(unit, fragment.TexEnv[unit]);
    }
    for (core::u32 unit = units; unit < s.ActiveUnitCount; ++unit)
    {
        this->activateTextureUnit(unit);
        glDisable(GL_TEXTURE_2D);
    }
    s.ActiveUnitCount = units;
    if (s.AlphaTest != fragment.getAlphaTestEnable())
    {
        s.AlphaTest = fragment.getAlphaTestEnable();
        enableCap(GL_ALPHA_TEST, s.AlphaTest);
    }
    commitClipPlanes(fragment);
    commitPointSprites(fragment, units);
}

template <class TDriver>
void CFixedGLDriver<TDriver>::commitClipPlanes(const SFixedGLShaderFragmentState& fragment)
{
    detail::SShadowState& s = m_shadow;
    // The k-th requested plane is GL plane k.
    core::u32 requested = 0;
    for (core::u32 plane = 0; plane < m_clipPlaneCount; ++plane)
    {
        if (fragment.getClipPlaneEnable(plane))
        {
            if (!s.ClipPlanes[requested])
            {
                glEnable(GL_CLIP_PLANE0 + requested);
                s.ClipPlanes[requested] = true;
            }
            ++requested;
        }
    }
    for (core::u32 plane = requested; plane < m_clipPlaneCount; ++plane)
    {
        if (s.ClipPlanes[plane])
        {
            glDisable(GL_CLIP_PLANE0 + plane);
            s.ClipPlanes[plane] = false;
        }
    }
}

template <class TDriver>
void CFixedGLDriver<TDriver>::disableDroppedArrays(const CFixedGLShader& previous,
                                                   const CFixedGLShader& shader)
{
    const core::u32 dropped =
        this->m_enabledAttributes & previous.getClientArrayMask() & ~shader.getClientArrayMask();
    for (core::u32 unit = 0; unit < FIXED_GL_UNIT_COUNT; ++unit)
    {
        if ((dropped & (1u << (1 + unit))) != 0)
        {
            setClientActiveUnit(unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if ((dropped & (1u << EVA_NORMAL)) != 0)
    {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if ((dropped & (1u << EVA_COLOR0)) != 0)
    {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    this->m_enabledAttributes &= ~dropped;
}

template <class TDriver>
void CFixedGLDriver<TDriver>::setClientActiveUnit(core::u32 unit)
{
    if (m_shadow.ClientActiveUnit != unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        m_shadow.ClientActiveUnit = unit;
    }
}

template class CFixedGLDriver<COpenGLESDriver>;

}  // namespace ferrix::video
