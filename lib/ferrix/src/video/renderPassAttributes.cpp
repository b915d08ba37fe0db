// Render states and render passes written as attribute sets.
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/video/CMaterialRenderer.h"

namespace ferrix::video
{

namespace
{

template <typename Enum>
const char* const* names()
{
    return getStringsInternal(static_cast<Enum*>(nullptr));
}

}  // namespace

void detail::renderpass::SRenderState::serializeAttributes(io::IAttributes* out) const
{
    out->addBool("BlendEnable", has(EF_BLEND));
    out->addColor("BlendColor", BlendColor);
    out->addEnum("BlendEquation", getBlendEquation(), names<E_BLEND_EQUATION>());
    out->addEnum("BlendFactorSrc", getBlendSource(), names<E_BLEND_FACTOR>());
    out->addEnum("BlendFactorDest", getBlendDestination(), names<E_BLEND_FACTOR>());
    out->addBool("CullFaceEnable", has(EF_CULL_FACE));
    out->addEnum("CullFace", getCullFace(), names<E_FACE_SIDE>());
    out->addEnum("FrontFace", getFrontFace(), names<E_FACE_WINDING>());
    out->addBool("DepthTestEnable", has(EF_DEPTH_TEST));
    out->addEnum("DepthFunc", getDepthFunc(), names<E_COMPARE_FUNC>());
    out->addBool("DepthMask", has(EF_DEPTH_MASK));
    out->addFloat("LineWidth", LineWidth);
    out->addFloat("PointSize", PointSize);
    out->addEnum("PolygonModeFront", getPolygonModeFront(), names<E_POLYGON_MODE>());
    out->addEnum("PolygonModeBack", getPolygonModeBack(), names<E_POLYGON_MODE>());
    out->addBool("PolygonOffsetFillEnable", has(EF_POLYGON_OFFSET_FILL));
    out->addBool("PolygonOffsetLineEnable", has(EF_POLYGON_OFFSET_LINE));
    out->addBool("PolygonOffsetPointEnable", has(EF_POLYGON_OFFSET_POINT));
    out->addFloat("PolygonOffsetFactor", PolygonOffsetFactor);
    out->addFloat("PolygonOffsetUnits", PolygonOffsetUnits);
    out->addBool("SampleAlphaToCoverageEnable", has(EF_SAMPLE_ALPHA_TO_COVERAGE));
    out->addBool("SampleCoverageEnable", has(EF_SAMPLE_COVERAGE));
    out->addBool("SampleCoverageInvert", has(EF_SAMPLE_COVERAGE_INVERT));
    out->addFloat("SampleCoverageValue", SampleCoverageValue);
    out->addBool("StencilTestEnable", has(EF_STENCIL_TEST));
    out->addEnum("StencilFunc", getStencilFunc(), names<E_COMPARE_FUNC>());
    out->addInt("StencilFuncRef", getStencilRef());
    out->addInt("StencilFuncMask", getStencilFuncMask());
    out->addEnum("StencilOpFail", getStencilOp(0), names<E_STENCIL_OP>());
    out->addEnum("StencilOpZFail", getStencilOp(1), names<E_STENCIL_OP>());
    out->addEnum("StencilOpZPass", getStencilOp(2), names<E_STENCIL_OP>());
}

void SRenderPass::serializeAttributes(io::IAttributes* out,
                                      const io::SAttributeReadWriteOptions* options) const
{
    if (options != nullptr && (options->Flags & io::ATTRIBUTES_FOR_EDITOR) != 0 && Shader)
    {
        out->push("Shader");
        Shader->serializeAttributes(out);
        out->pop();
    }
    out->push("Render States");
    RenderState.serializeAttributes(out);
    out->pop();
}

}  // namespace ferrix::video
