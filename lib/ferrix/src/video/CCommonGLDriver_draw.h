#pragma once

// The per-pass draw loop of CCommonGLDriver, the one place where every draw of the engine
// reaches GL. The steps that do not depend on the pipeline are the base's; the template only
// walks the passes and calls the pipeline layer (TDriver) directly:
//
// OpenGL ES 2.0 (TFunctions::IS_PROGRAMMABLE), with S the shader class of the layer (the first
// parameter of its setupArrays; it has getProgram(), the GL program name):
//   commitCurrentMaterialParametersAux(const S&, const CMaterial&, first, end) and the same for
//       const CGlobalMaterialParameterManager& (bindings [first, end) as const
//       SShaderParameterBinding*);
//   commitCurrentMaterialAutomaticParameters(const S&, const CVertexStreams&, const core::u8*);
//   setupArrays(const S&, const CVertexStreams&, const core::u8* attributeMap).
// OpenGL ES 1.1 (not IS_PROGRAMMABLE), in addition to the two parameter commits:
//   markMatricesChanged(core::u16 bits): bit 0 view, 1 world, 2 projection must be reloaded;
//   commitShader(const S&): applies the fixed-function state of a shader that became current;
//   reloadModelViewForLights(const S&): a lit shader gets the view as GL model-view matrix
//       (light positions are sent in eye space) and the world marked changed;
//   core::u32 commitMatrices(const S&, const CVertexStreams&, const core::u8*): loads the
//       matrices and returns those it pushed (bit 0 model-view, bit u + 1 texture unit u);
//   setupArrays(const S&, const CVertexStreams&, const core::u8*, const CPrimitiveStream&,
//       detail::SFixedScratchArrays&): points the client arrays, generating coordinates and
//       colours into the scratch arrays, which are released after the draw;
//   beginFlatColor(const core::f32 (&)[4]) and endFlatColor(): the draw between them is in
//       one flat colour.

#include "ferrix/core/processBuffer.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "video/CCommonGLDriver.h"
#include "video/SDebuggerEvent.h"
#include "video/glPrimitiveDraw.h"

#include <algorithm>
#include <type_traits>

namespace ferrix::video
{

namespace detail
{

/// The scratch arrays of one OpenGL ES 1.1 draw: generated texture coordinates of units 0 to 3
/// and generated colours, each from the process buffers (core::allocProcessBuffer) or null. A
/// layer that replaces an array releases the old one; all are released with the record.
struct SFixedScratchArrays
{
    SFixedScratchArrays() = default;
    ~SFixedScratchArrays()
    {
        for (core::vector2df* array : TexCoords)
        {
            core::releaseProcessBuffer(array);
        }
        core::releaseProcessBuffer(Colors);
    }
    SFixedScratchArrays(const SFixedScratchArrays&) = delete;
    SFixedScratchArrays& operator=(const SFixedScratchArrays&) = delete;

    core::vector2df* TexCoords[4] = {};
    core::vector4df* Colors = nullptr;
};

/// The shader class of a pipeline layer: the first parameter of its setupArrays.
template <class TMember>
struct SLayerShader;
template <class TLayer, class TShader, class... TRest>
struct SLayerShader<void (TLayer::*)(const TShader&, TRest...)>
{
    using Type = TShader;
};

}  // namespace detail

template <class TDriver, class TFunctions>
bool CCommonGLDriver<TDriver, TFunctions>::drawImpl(
    const boost::intrusive_ptr<const CVertexStreams>& streams, const CPrimitiveStream& primitives,
    CDriverBinding**)
{
    if constexpr (!TFunctions::IS_PROGRAMMABLE)
    {
        if (getSceneMode() != ESM_2D && getSceneMode() != ESM_3D)
        {
            self().markMatricesChanged(0x7);
        }
    }
    beginDraw(primitives);
    const detail::SDebuggerEvent event(debugger::EEK_DRAW_IMPL);

    const void* indexBase = nullptr;
    const bool hasIndices = prepareIndexBuffer(primitives, indexBase);
    CMaterial* material = getCurrentMaterial();
    CMaterialRenderer* renderer = material != nullptr ? material->getRenderer().get() : nullptr;
    const core::u8 technique = getCurrentTechnique();
    const core::u8 passCount = renderer != nullptr ? renderer->getPassCount(technique) : 0;
    // Without streams there is nothing a pass could draw.
    bool result = passCount == 0 || streams;
    for (core::u8 i = 0; streams && i < passCount; ++i)
    {
        SRenderPass& pass = *renderer->getRenderPass(technique, i);
        result =
            drawPass(*streams, primitives, *material, pass, i, indexBase, hasIndices) && result;
    }
    endDraw();
    return result;
}

template <class TDriver, class TFunctions>
bool CCommonGLDriver<TDriver, TFunctions>::drawPass(const CVertexStreams& streams,
                                                    const CPrimitiveStream& primitives,
                                                    CMaterial& material, SRenderPass& pass,
                                                    core::u8 index, const void* indexBase,
                                                    bool hasIndices)
{
    using Shader = typename detail::SLayerShader<decltype(&TDriver::setupArrays)>::Type;

    const core::u8* attributeMap = getPassAttributeMap(streams, index);
    if (index > 0)
    {
        // Pass 0 was applied when the material was committed.
        applyRenderPass(pass, index);
    }
    IShader* shaderObject = pass.Shader.get();
    if (shaderObject == nullptr)
    {
        // No pipeline to draw with.
        return false;
    }
    // Every shader of a pass comes from the driver's own shader manager.
    const Shader& shader = static_cast<const Shader&>(*shaderObject);
    const bool switched = shaderObject != m_currentShader;
    if (switched)
    {
        // Also for pass 0: after a draw with several passes the last pass's shader is current.
        if constexpr (TFunctions::IS_PROGRAMMABLE)
        {
            m_gl.useProgram(shader.getProgram());
        }
        else
        {
            self().commitShader(shader);
        }
        m_currentShader = shaderObject;
    }

    const SShaderParameterBinding* bindings = pass.Bindings.data();
    const std::size_t bindingCount = pass.Bindings.size();
    std::size_t globalEnd = 0;
    for (core::u8 stage = 0; stage < ESS_COUNT; ++stage)
    {
        globalEnd += shaderObject->getParameterCount(stage) -
                     std::min(shaderObject->getParameterCount(stage),
                              shaderObject->getAutomaticParameterCount(stage));
    }
    const std::size_t materialEnd = std::min<std::size_t>(pass.MaterialBindingCount, bindingCount);
    const std::size_t drawEnd =
        std::min<std::size_t>(materialEnd + pass.DrawBindingCount, bindingCount);
    globalEnd = std::clamp(globalEnd, drawEnd, bindingCount);
    // A material's own values go to GL when it is committed; the debugger's 1 × 1 textures
    // come and go between commits, so the switch sends them again.
    const bool standInsFlipped = standInSwitchFlipped();
    if (index > 0 || switched || standInsFlipped)
    {
        self().commitCurrentMaterialParametersAux(shader, material, bindings,
                                                  bindings + materialEnd);
    }
    if constexpr (!TFunctions::IS_PROGRAMMABLE)
    {
        self().reloadModelViewForLights(shader);
    }
    self().commitCurrentMaterialParametersAux(shader, material, bindings + materialEnd,
                                              bindings + drawEnd);
    if (CGlobalMaterialParameterManager* globals = getGlobalMaterialParameterManager())
    {
        self().commitCurrentMaterialParametersAux(shader, *globals, bindings + drawEnd,
                                                  bindings + globalEnd);
    }

    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    const bool skipDraw = options != nullptr && options->SkipDraw != 0;
    if constexpr (TFunctions::IS_PROGRAMMABLE)
    {
        self().commitCurrentMaterialAutomaticParameters(shader, streams, attributeMap);
        self().setupArrays(shader, streams, attributeMap);
        if (skipDraw)
        {
            return true;
        }
        return hasIndices && detail::drawPrimitiveStream(*this, primitives, indexBase);
    }
    else
    {
        const core::u32 pushed = self().commitMatrices(shader, streams, attributeMap);
        detail::SFixedScratchArrays scratch;
        self().setupArrays(shader, streams, attributeMap, primitives, scratch);
        const bool tinted = !skipDraw && tintsByDestination();
        if (tinted)
        {
            self().beginFlatColor(VISUALISATION_TINT);
        }
        const bool drawn =
            skipDraw || (hasIndices && detail::drawPrimitiveStream(*this, primitives, indexBase));
        if (tinted)
        {
            self().endFlatColor();
        }
        popPushedMatrices(pushed);
        return drawn;
    }
}

}  // namespace ferrix::video
