#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CGLSLShader.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CCommonGLDriver.h"

namespace ferrix::video
{

class CGlobalMaterialParameterManager;
class CLight;
class CMaterial;
class CVertexStreams;
struct SRenderPass;
struct SShaderParameterBinding;
struct SShaderParameterDef;

/// The programmable-pipeline layer of the OpenGL ES 2.0 driver over the common GL template:
/// the GLSL shader manager and handler, copies of the view, world and projection matrices with
/// a lazily computed cache of 19 matrices derived from them, the upload of shader parameters
/// (material, global, light and automatic ones) and of vertex attributes, and the state restore.
/// The template reaches the commit operations and setupArrays directly. Main thread only, with
/// the driver's context current.
template <class TShaderHandler>
class CProgrammableGLDriver : public CCommonGLDriver<CProgrammableGLDriver<TShaderHandler>,
                                                     detail::CProgrammableGLFunctionPointerSet>
{
    using Base = CCommonGLDriver<CProgrammableGLDriver<TShaderHandler>,
                                 detail::CProgrammableGLFunctionPointerSet>;

public:
    /// Number of derived matrices in the cache.
    static constexpr core::u32 DERIVED_MATRIX_COUNT = 19;
    /// Dirty bits a change of the world, the view and the projection sets.
    static constexpr core::u32 WORLD_DEPENDENTS = 0xDCE7;
    static constexpr core::u32 VIEW_DEPENDENTS = 0xEF7B;
    static constexpr core::u32 PROJECTION_DEPENDENTS = 0x78A52;
    /// Constant value (x, y, z, w) of every attribute a draw feeds no data to.
    static const core::f32 DefaultAttributeValue[EVA_COUNT][4];

    /// A driver for device (not held) with a new GLSL shader manager; no GL work until
    /// genericDriverInit. Every matrix is the identity and every derived slot dirty.
    explicit CProgrammableGLDriver(IDevice* device);

    /// The layer's own type; the concrete driver answers EDT_OGLES2.
    E_DRIVER_TYPE getDriverType() const override { return EDT_PROGRAMMABLE_GL; }
    /// Stores matrix as state's transform, then updates the layer's copy and its dirty bits;
    /// the view and the projection first draw the pending batch under the old matrices.
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    /// Re-sends the mirrored render state, the current program with its enabled attribute
    /// arrays, unbinds every texture of every type and unit and uploads the current material's
    /// first binding range again.
    void restoreShadowState() override;
    core::u32 getMaxUserClipPlanes() const override { return 6; }

    /// Uploads the bindings [first, end) of shader from source (a CMaterial or the driver's
    /// CGlobalMaterialParameterManager). Samplers take texture units from 0 in binding order.
    template <class TSource>
    void commitCurrentMaterialParametersAux(const CGLSLShader& shader, const TSource& source,
                                            const SShaderParameterBinding* first,
                                            const SShaderParameterBinding* end);
    /// Uploads shader's automatic parameters for a draw of streams; a quantised position
    /// stream (attributeMap gives its stream) is dequantised through the world matrix for this
    /// call only.
    void commitCurrentMaterialAutomaticParameters(const CGLSLShader& shader,
                                                  const CVertexStreams& streams,
                                                  const core::u8* attributeMap);
    /// Uploads the property of light (may be null: nothing) that def's semantic names.
    void commitLightParameter(const CGLSLShader& shader, const CLight* light,
                              const SShaderParameterDef& def);
    /// Points every vertex attribute of shader at the stream attributeMap gives it, or feeds it
    /// its constant default, and enables exactly the arrays in use.
    void setupArrays(const CGLSLShader& shader, const CVertexStreams& streams,
                     const core::u8* attributeMap);

    /// GL_MAX_VERTEX_ATTRIBS as read by the start; 0 before.
    core::s32 getMaxVertexAttributes() const { return m_maxVertexAttributes; }
    /// Derived matrix slot (0 to 18), recomputed first when dirty.
    const core::matrix4& getDerivedMatrix(core::u32 slot);
    /// The layer's copies: the world (dequantising only inside one automatic commit), the view
    /// and the fixed-up projection.
    const core::matrix4& getWorldCopy() const { return m_world; }
    const core::matrix4& getViewCopy() const { return m_view; }
    const core::matrix4& getProjectionCopy() const { return m_projection; }
    core::u32 getDirtyMask() const { return m_dirtyMask; }

protected:
    /// Clears with flags when they are not 0; true.
    bool swapBuffersImpl(core::s32 flags) override;
    /// Checks the GLSL version, attaches the handler to the shader manager and reads the
    /// attribute limit; false refuses the context.
    bool initPipelineLayer(const core::dimension2d<core::s32>& screenSize) override;
    /// Makes pass's program current and uploads material's first binding range.
    void commitPipeline(CMaterial& material, SRenderPass& pass) override;

private:
    void uploadAutomaticParameter(const SShaderParameterDef& def);
    void uploadMatrix(const SShaderParameterDef& def, const core::matrix4& matrix);
    template <class TSource>
    void uploadValues(const CGLSLShader& shader, const TSource& source, core::u16 id,
                      const SShaderParameterDef& sourceDef, const SShaderParameterDef& def);
    template <class TSource>
    bool uploadTexture(const TSource& source, core::u16 id, const SShaderParameterDef& sourceDef,
                       const SShaderParameterDef& def, core::u32 unit);
    void computeDerivedMatrix(core::u32 slot);

    TShaderHandler m_shaderHandler;
    core::s32 m_maxVertexAttributes = 0;
    core::matrix4 m_view;
    core::matrix4 m_world;
    core::matrix4 m_projection;
    core::matrix4 m_derived[DERIVED_MATRIX_COUNT];
    core::u32 m_dirtyMask = 0xFFFFFFFFu;
};

}  // namespace ferrix::video
