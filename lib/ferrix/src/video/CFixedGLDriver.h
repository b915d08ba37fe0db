#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CFixedGLShader.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/SColor.h"
#include "video/CCommonGLDriver.h"

namespace ferrix::video
{

class CGlobalMaterialParameterManager;
class CLight;
class CMaterial;
class CPrimitiveStream;
class CVertexStreams;
struct SShaderParameterBinding;

namespace detail
{

/// The OpenGL ES 1.1 names of the entry points that differ between the two APIs.
struct CFixedGLFunctionPointerSet
{
    static constexpr bool IS_PROGRAMMABLE = false;
    static SGLEntryPoints entryPoints();
};

/// One fixed-function light as last sent to GL.
struct SFixedLightRecord
{
    core::f32 Position[4] = {0, 0, 0, 0};
    core::f32 Direction[3] = {0, 0, 0};
    core::f32 Ambient[4] = {0, 0, 0, 0};
    core::f32 Diffuse[4] = {0, 0, 0, 0};
    core::f32 Specular[4] = {0, 0, 0, 0};
    core::f32 ConstantAttenuation = 1.0f;
    core::f32 LinearAttenuation = 0.0f;
    core::f32 QuadraticAttenuation = 0.0f;
    core::f32 SpotExponent = 0.0f;
    core::f32 SpotCutoff = 180.0f;
};

/// One texture unit as last sent to GL.
struct SFixedUnitRecord
{
    SFixedGLShaderTexEnv Env;
    SColor EnvColor{0, 0, 0, 0};
    core::u32 TexGen = ETGT_NONE;
};

/// The mirror of the fixed-function GL state: a state reaches GL only when it differs from
/// its record here. The initial values are GL's own.
struct SShadowState
{
    core::u32 ActiveUnitCount = 0;
    core::u32 ClientActiveUnit = 0;
    SFixedUnitRecord Units[FIXED_GL_UNIT_COUNT];
    SColor MaterialAmbient{255, 51, 51, 51};
    SColor MaterialDiffuse{255, 204, 204, 204};
    SColor MaterialSpecular{255, 0, 0, 0};
    SColor MaterialEmission{255, 0, 0, 0};
    core::f32 MaterialShininess = 0.0f;
    SFixedLightRecord Lights[8];
    core::f32 LightModelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    bool AlphaTest = false;
    core::u32 AlphaFunc = ECF_ALWAYS;
    core::f32 AlphaRef = 0.0f;
    bool ColorMaterial = false;
    bool Fog = false;
    core::u32 FogMode = EFM_NONE;
    core::u32 FogHint = ERH_DONT_CARE;
    SColor FogColor{0, 0, 0, 0};
    core::f32 FogDensity = 0.0f;
    core::f32 FogStart = 0.0f;
    core::f32 FogEnd = 1.0f;
    bool Lighting = false;
    core::u8 EnabledLights = 0;
    bool TwoSided = false;
    bool Normalize = false;
    bool Smooth = true;
    bool ClipPlanes[FIXED_GL_CLIP_PLANE_COUNT] = {};
    core::f32 LODBias[FIXED_GL_UNIT_COUNT] = {};
    bool PointSprite = false;
    /// Bit u: texture coordinates of unit u are replaced across point sprites.
    core::u8 CoordReplace = 0;
};

/// One binding of a material's or the global parameters as the fixed-function layer feeds it:
/// the source holding the value, the value's id and definition there, the GL state it feeds
/// (see commitCurrentMaterialParametersAux) and the unit, light or plane number of its shader
/// parameter.
template <class TSource>
struct SFedParameter
{
    const TSource& Source;
    core::u16 Id;
    const SShaderParameterDef& Def;
    core::u16 Semantic;
    core::u32 Index;
};

}  // namespace detail

/// The fixed-function layer of the OpenGL ES 1.1 driver over the common GL template: turns a
/// fixed-function shader, a material's parameters and the global parameters (dynamic lights,
/// fog) into GL state through a mirror of everything it has sent, loads the model-view,
/// projection and texture matrices, points the client arrays at the streams and generates in
/// software the sphere-map coordinates the pipeline lacks. Main thread, context current.
template <class TDriver>
class CFixedGLDriver
    : public CCommonGLDriver<CFixedGLDriver<TDriver>, detail::CFixedGLFunctionPointerSet>
{
    using Base = CCommonGLDriver<CFixedGLDriver<TDriver>, detail::CFixedGLFunctionPointerSet>;

public:
    /// A driver for device (not held) with a new fixed-function shader manager; no GL work
    /// until genericDriverInit.
    explicit CFixedGLDriver(IDevice* device);

    /// The layer's own type; the concrete driver answers EDT_OGLES1.
    E_DRIVER_TYPE getDriverType() const override { return static_cast<E_DRIVER_TYPE>(7); }
    /// Stores matrix and marks the GL matrix it feeds for reloading; the view and the
    /// projection first draw the pending batch under the old matrices.
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    /// Sends the whole mirror again after other code used the context.
    void restoreShadowState() override;
    /// The user clip planes the driver uses (GL's count, at most 6); 0 before the start.
    core::u32 getMaxUserClipPlanes() const override { return m_clipPlaneCount; }

    // ---- Hooks of the common draw loop ----
    /// bits: 1 view, 2 world, 4 projection must be reloaded before the next draw.
    void markMatricesChanged(core::u16 bits) { m_matrixDirty |= bits; }
    /// Applies the fixed-function state of shader, which just became current.
    void commitShader(const CFixedGLShader& shader);
    /// A lit shader takes light positions in eye space: the view becomes the model-view.
    void reloadModelViewForLights(const CFixedGLShader& shader);
    /// Sends the bindings [first, end) of source (a CMaterial or the global parameters), each to
    /// the GL state of the shader parameter it binds, so that one value bound to several (a
    /// colour to the ambient and the diffuse colour) feeds each; a whole light feeds the part
    /// of the light its shader parameter names.
    template <class TSource>
    void commitCurrentMaterialParametersAux(const CFixedGLShader& shader, const TSource& source,
                                            const SShaderParameterBinding* first,
                                            const SShaderParameterBinding* end);
    /// Sends the property semantic of light (null: nothing) to GL light number light.
    void commitLightParameter(core::u8 light, const CLight* source, core::u16 semantic);
    /// Loads the matrices; returns those pushed (bit 0 model-view, bit u + 1 texture unit u).
    core::u32 commitMatrices(const CFixedGLShader& shader, const CVertexStreams& streams,
                             const core::u8* attributeMap);
    /// Points the client arrays at the streams or at generated data in scratch.
    void setupArrays(const CFixedGLShader& shader, const CVertexStreams& streams,
                     const core::u8* attributeMap, const CPrimitiveStream& primitives,
                     detail::SFixedScratchArrays& scratch);
    /// Fills scratch (replacing what it held) with type's coordinates for the primitives'
    /// vertices from the normals (and positions); false, logged, without normals or memory.
    [[nodiscard]] bool softTexGen(E_TEX_GEN_TYPE type, const CVertexStreams& streams,
                                  const core::u8* attributeMap, const CPrimitiveStream& primitives,
                                  core::vector2df*& scratch);

    /// Fills scratch (replacing what it held) with one colour per vertex of the primitives
    /// encoding the colour-generation light's vector for type (an E_COLOR_GEN) as 0.5 v + 0.5;
    /// false, logged, when a stream it needs is missing, not float or unreadable, or without
    /// memory.
    [[nodiscard]] bool softColorGen(core::u32 type, const CVertexStreams& streams,
                                    const core::u8* attributeMap,
                                    const CPrimitiveStream& primitives, core::vector4df*& scratch);
    /// Fills scratch (replacing what it held) with color for every vertex of the primitives;
    /// false, logged, without memory.
    [[nodiscard]] bool fillColorArray(const CPrimitiveStream& primitives, SColor color,
                                      core::vector4df*& scratch);
    /// The colour-generation light in object space for type: the position of a point light,
    /// else the direction; (0, 0, 1) without a light.
    core::vector3df colorGenLightVector(core::u32 type) const;

    /// Makes the next GL draw flat in color (r, g, b, a): lighting, fog, the alpha test,
    /// texturing and the colour array off. endFlatColor sends back what the mirror, the client
    /// arrays and the current colour held before.
    void beginFlatColor(const core::f32 (&color)[4]);
    void endFlatColor();

    const detail::SShadowState& getShadowState() const { return m_shadow; }
    /// The colour an unlit draw without a colour stream gets.
    SColor getUnlitDiffuseColor() const { return m_unlitDiffuse; }

protected:
    /// Reads the clip-plane count and sends the initial fixed-function state.
    bool initPipelineLayer(const core::dimension2d<core::s32>& screenSize) override;
    /// Clears with flags when they are not 0; true.
    bool swapBuffersImpl(core::s32 flags) override;
    /// Sends the texture's LOD bias when it differs from the unit's last one.
    void onTextureBound(core::u32 unit, const ITexture& texture) override;
    /// Makes pass's shader current (commitShader when it changes) and sends material's own
    /// parameter values, so that a material committed over the current shader shows its values.
    void commitPipeline(CMaterial& material, SRenderPass& pass) override;

private:
    void sendShadowState();
    void applyTexEnv(core::u32 unit, const SFixedGLShaderTexEnv& env);
    // The topics of commitShader.
    void commitVertexState(const SFixedGLShaderVertexState& vertex);
    void commitLighting(const SFixedGLShaderVertexState& vertex);
    void commitFog(const SFixedGLShaderVertexState& vertex);
    void commitTexGen(const SFixedGLShaderVertexState& vertex);
    void commitFragmentState(const SFixedGLShaderFragmentState& fragment);
    void commitClipPlanes(const SFixedGLShaderFragmentState& fragment);
    /// Disables the client arrays previous fed that shader does not.
    void disableDroppedArrays(const CFixedGLShader& previous, const CFixedGLShader& shader);
    void setClientActiveUnit(core::u32 unit);
    /// A process buffer of one vector per vertex of the primitives in scratch (the old one
    /// released); false, logged, without memory.
    [[nodiscard]] bool allocColorArray(const CPrimitiveStream& primitives,
                                       core::vector4df*& scratch);
    void commitPointSprites(const SFixedGLShaderFragmentState& fragment, core::u32 units);
    void restorePointSprites();
    /// beginFlatColor (flat) or endFlatColor: the capabilities the flat draw turns off.
    void setFlatCaps(bool flat);
    void setMaterialColor(core::u32 glName, SColor& record, SColor value);
    // The topics of commitCurrentMaterialParametersAux. textureMode: whether GL's matrix mode
    // was switched to the texture matrices (the caller switches it back).
    /// A texture, texture matrix or texture environment colour of a unit.
    template <class TSource>
    void commitTextureParameter(const detail::SFedParameter<TSource>& fed, bool& textureMode);
    void commitTextureMatrix(core::u32 unit, const core::matrix4& matrix, bool& textureMode);
    /// A material colour, the shininess, the alpha reference or the colour-generation constant.
    template <class TSource>
    void commitSurfaceParameter(const CFixedGLShader& shader,
                                const detail::SFedParameter<TSource>& fed);
    /// The part (a light semantic) of a whole light, or the colour-generation light.
    template <class TSource>
    void commitLightSource(const detail::SFedParameter<TSource>& fed, core::u16 part);
    /// The scene's ambient light, fog values and clip planes.
    template <class TSource>
    void commitSceneParameter(const detail::SFedParameter<TSource>& fed);
    void commitSceneAmbient(const core::f32 (&value)[4]);
    void commitFogRange(core::f32 start, core::f32 end);
    const core::u8* streamPointer(const SVertexStream& stream, const IBuffer*& lastBuffer,
                                  const core::u8*& dataBase);

    core::u32 m_clipPlaneCount = 0;
    core::u16 m_matrixDirty = 0x7;
    core::u8 m_identityTextureMatrices = 0;
    detail::SShadowState m_shadow;
    core::u32 m_colorGen = ECG_NONE;
    const CLight* m_colorGenLight = nullptr;
    SColor m_colorGenConstant{255, 0, 0, 0};
    SColor m_unlitDiffuse{255, 255, 255, 255};
    /// The current colour GL had before beginFlatColor.
    core::f32 m_colorBeforeFlat[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ferrix::video
