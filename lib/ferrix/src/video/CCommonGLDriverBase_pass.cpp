// Passes of materials against the mirror, and the unconditional restore of the mirror. A pass
// sends only what differs from the mirror; the mirror's generation, recorded after each
// application, tells whether single setters changed GL state since.
#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "video/CCommonGLDriverBase.h"
#include "video/COpenGLStateMaps.h"

namespace ferrix::video
{

using namespace detail;

namespace
{

using State = detail::renderpass::SRenderState;

/// Blending: its switch, equation (where the driver has one), factors and constant colour.
void applyBlend(COpenGLCalls& gl, SOpenGLStateMirror& m, const State& s, bool equationSupported)
{
    if (s.has(State::EF_BLEND))
    {
        if (!m.BlendEnable)
        {
            gl.enable(GL_BLEND, true);
            m.BlendEnable = true;
        }
        const E_BLEND_EQUATION equation = s.getBlendEquation();
        if (gl.hasBlendEquation() && equationSupported)
        {
            if (equation != m.BlendEquation)
            {
                gl.blendEquation(mapped(BlendEquationMap, equation));
                m.BlendEquation = equation;
            }
        }
        else if (equation != EBE_ADD)
        {
            os::Printer::log("Blend equation not supported", "ignoring", ELL_ERROR);
        }
        const core::u32 func = s.getBlendSource() | (s.getBlendDestination() << 8);
        if (func != m.BlendFunc)
        {
            gl.blendFunc(mapped(BlendFactorMap, s.getBlendSource()),
                         mapped(BlendFactorMap, s.getBlendDestination()));
            m.BlendFunc = func;
        }
        if (gl.hasBlendColor() && s.BlendColor != m.BlendColor)
        {
            const SColor c = s.BlendColor;
            gl.blendColor(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()),
                          channel(c.getAlpha()));
            m.BlendColor = c;
        }
    }
    else if (m.BlendEnable)
    {
        gl.enable(GL_BLEND, false);
        m.BlendEnable = false;
    }
}

/// Face culling: its switch and the culled face.
void applyCulling(COpenGLCalls& gl, SOpenGLStateMirror& m, const State& s)
{
    if (s.has(State::EF_CULL_FACE))
    {
        if (!m.CullFaceEnable)
        {
            gl.enable(GL_CULL_FACE, true);
            m.CullFaceEnable = true;
        }
        if (s.getCullFace() != m.CullFace)
        {
            gl.cullFace(mapped(FaceCullingMap, s.getCullFace()));
            m.CullFace = s.getCullFace();
        }
    }
    else if (m.CullFaceEnable)
    {
        gl.enable(GL_CULL_FACE, false);
        m.CullFaceEnable = false;
    }
}

/// Depth testing: its switch and compare function.
void applyDepthTest(COpenGLCalls& gl, SOpenGLStateMirror& m, const State& s)
{
    if (s.has(State::EF_DEPTH_TEST))
    {
        if (!m.DepthTestEnable)
        {
            gl.enable(GL_DEPTH_TEST, true);
            m.DepthTestEnable = true;
        }
        if (s.getDepthFunc() != m.DepthFunc)
        {
            gl.depthFunc(mapped(CompareFuncMap, s.getDepthFunc()));
            m.DepthFunc = s.getDepthFunc();
        }
    }
    else if (m.DepthTestEnable)
    {
        gl.enable(GL_DEPTH_TEST, false);
        m.DepthTestEnable = false;
    }
}

/// Polygon offset: its switches and factor and units.
void applyPolygonOffset(COpenGLCalls& gl, SOpenGLStateMirror& m, const State& s)
{
    const bool fill = s.has(State::EF_POLYGON_OFFSET_FILL);
    const bool line = s.has(State::EF_POLYGON_OFFSET_LINE);
    const bool point = s.has(State::EF_POLYGON_OFFSET_POINT);
    if (fill || line || point)
    {
        if (fill && !m.PolygonOffsetFillEnable)
        {
            gl.enable(GL_POLYGON_OFFSET_FILL, true);
            m.PolygonOffsetFillEnable = true;
        }
        m.PolygonOffsetLineEnable = line;
        m.PolygonOffsetPointEnable = point;
        if (s.PolygonOffsetFactor != m.PolygonOffsetFactor ||
            s.PolygonOffsetUnits != m.PolygonOffsetUnits)
        {
            gl.polygonOffset(s.PolygonOffsetFactor, s.PolygonOffsetUnits);
            m.PolygonOffsetFactor = s.PolygonOffsetFactor;
            m.PolygonOffsetUnits = s.PolygonOffsetUnits;
        }
    }
    else
    {
        if (m.PolygonOffsetFillEnable || m.PolygonOffsetLineEnable || m.PolygonOffsetPointEnable)
        {
            gl.enable(GL_POLYGON_OFFSET_FILL, false);
        }
        m.PolygonOffsetFillEnable = false;
        m.PolygonOffsetLineEnable = false;
        m.PolygonOffsetPointEnable = false;
    }
}

/// Sample coverage: its switch, value and inversion.
void applySampleCoverage(COpenGLCalls& gl, SOpenGLStateMirror& m, const State& s)
{
    if (s.has(State::EF_SAMPLE_COVERAGE))
    {
        if (!m.SampleCoverageEnable)
        {
            gl.enable(GL_SAMPLE_COVERAGE, true);
            m.SampleCoverageEnable = true;
        }
        const bool invert = s.has(State::EF_SAMPLE_COVERAGE_INVERT);
        if (s.SampleCoverageValue != m.SampleCoverageValue || invert != m.SampleCoverageInvert)
        {
            gl.sampleCoverage(s.SampleCoverageValue, invert);
            m.SampleCoverageValue = s.SampleCoverageValue;
            m.SampleCoverageInvert = invert;
        }
    }
    else if (m.SampleCoverageEnable)
    {
        gl.enable(GL_SAMPLE_COVERAGE, false);
        m.SampleCoverageEnable = false;
    }
}

}  // namespace

// ---- Passes ----

void CCommonGLDriverBase::applyPassState(const detail::renderpass::SRenderState& s)
{
    SOpenGLStateMirror& m = m_mirror;
    applyBlend(m_gl, m, s, m_programmable || (getFeatures() & EGDF_BLEND_EQUATION) != 0);
    applyCulling(m_gl, m, s);
    applyDepthTest(m_gl, m, s);
    applyPolygonOffset(m_gl, m, s);
    applySampleCoverage(m_gl, m, s);

    if (s.has(State::EF_STENCIL_TEST))
    {
        if (!m.StencilTestEnable)
        {
            m_gl.enable(GL_STENCIL_TEST, true);
            m.StencilTestEnable = true;
        }
        const core::u32 func = SOpenGLStateMirror::packBytes(s.getStencilFunc(), s.getStencilRef(),
                                                             s.getStencilFuncMask(), m.StencilFunc);
        if (func != m.StencilFunc)
        {
            m.StencilFunc = func;
            sendStencilFunc();
        }
        const core::u32 ops = SOpenGLStateMirror::packBytes(s.getStencilOp(0), s.getStencilOp(1),
                                                            s.getStencilOp(2), m.StencilOp);
        if (ops != m.StencilOp)
        {
            m.StencilOp = ops;
            sendStencilOp();
        }
    }
    else if (m.StencilTestEnable)
    {
        m_gl.enable(GL_STENCIL_TEST, false);
        m.StencilTestEnable = false;
    }

    if (s.getFrontFace() != m.FrontFace)
    {
        m.FrontFace = s.getFrontFace();
        sendFrontFace();
    }
    if (s.has(State::EF_DEPTH_MASK) != m.DepthMask)
    {
        m.DepthMask = s.has(State::EF_DEPTH_MASK);
        m_gl.depthMask(m.DepthMask);
    }
    if (s.LineWidth != m.LineWidth)
    {
        m_gl.lineWidth(s.LineWidth);
        m.LineWidth = s.LineWidth;
    }
    if (s.PointSize != m.PointSize)
    {
        m_gl.pointSize(s.PointSize);
        m.PointSize = s.PointSize;
    }
    m.PolygonModeFront = s.getPolygonModeFront();
    m.PolygonModeBack = s.getPolygonModeBack();
    if (s.has(State::EF_SAMPLE_ALPHA_TO_COVERAGE) != m.SampleAlphaToCoverageEnable)
    {
        m.SampleAlphaToCoverageEnable = s.has(State::EF_SAMPLE_ALPHA_TO_COVERAGE);
        m_gl.enable(GL_SAMPLE_ALPHA_TO_COVERAGE, m.SampleAlphaToCoverageEnable);
    }
    m_appliedGeneration = m.Generation;
}

void CCommonGLDriverBase::commitMaterialRenderer(CMaterialRenderer* renderer)
{
    SRenderPass* pass =
        renderer != nullptr ? renderer->getRenderPass(getCurrentTechnique(), 0) : nullptr;
    if (pass == nullptr)
    {
        return;
    }
    applyPassState(pass->RenderState);
    pass->Changed = 0;
    m_lastTechnique = getCurrentTechnique();
    m_lastPass = 0;
}

void CCommonGLDriverBase::commitCurrentMaterial()
{
    CMaterial* material = getCurrentMaterial();
    CMaterialRenderer* renderer = material != nullptr ? material->getRenderer().get() : nullptr;
    const core::u8 technique = getCurrentTechnique();
    SRenderPass* pass = renderer != nullptr ? renderer->getRenderPass(technique, 0) : nullptr;
    if (pass == nullptr)
    {
        return;
    }
    const CMaterial* previous = getLastCommittedMaterial();
    const bool mirrorHoldsPass = previous != nullptr && previous->getRenderer().get() == renderer &&
                                 renderer->getPassCount(technique) < 2 && pass->Changed == 0 &&
                                 m_lastPass == 0 && m_lastTechnique == technique &&
                                 m_appliedGeneration == m_mirror.Generation;
    if (!mirrorHoldsPass)
    {
        applyPassState(pass->RenderState);
        pass->Changed = 0;
    }
    m_lastPass = 0;
    m_lastTechnique = technique;
    commitPipeline(*material, *pass);
}

// ---- Unconditional restore ----

void CCommonGLDriverBase::restoreRenderState()
{
    const SOpenGLStateMirror& m = m_mirror;
    m_gl.enable(GL_BLEND, m.BlendEnable);
    if (m_programmable || (getFeatures() & EGDF_BLEND_EQUATION) != 0)
    {
        m_gl.blendEquation(mapped(BlendEquationMap, m.BlendEquation));
    }
    m_gl.blendFunc(mapped(BlendFactorMap, m.BlendFunc & 0xFFu),
                   mapped(BlendFactorMap, (m.BlendFunc >> 8) & 0xFFu));
    bool red = false;
    bool green = false;
    bool blue = false;
    bool alpha = false;
    getColorMask(red, green, blue, alpha);
    m_gl.colorMask(red, green, blue, alpha);
    m_gl.clearColor(channel(m.ClearColor.getRed()), channel(m.ClearColor.getGreen()),
                    channel(m.ClearColor.getBlue()), channel(m.ClearColor.getAlpha()));
    m_gl.enable(GL_CULL_FACE, m.CullFaceEnable);
    m_gl.cullFace(mapped(FaceCullingMap, m.CullFace));
    sendFrontFace();
    m_gl.enable(GL_DEPTH_TEST, m.DepthTestEnable);
    m_gl.depthFunc(mapped(CompareFuncMap, m.DepthFunc));
    m_gl.depthMask(m.DepthMask);
    m_gl.clearDepth(m.ClearDepth);
    m_gl.depthRange(m.DepthNear, m.DepthFar);
    m_gl.enable(GL_DITHER, m.DitherEnable);
    m_gl.lineWidth(m.LineWidth);
    m_gl.pointSize(m.PointSize);
    m_gl.enable(GL_POLYGON_OFFSET_FILL, m.PolygonOffsetFillEnable);
    m_gl.polygonOffset(m.PolygonOffsetFactor, m.PolygonOffsetUnits);
    m_gl.enable(GL_SAMPLE_ALPHA_TO_COVERAGE, m.SampleAlphaToCoverageEnable);
    m_gl.enable(GL_SAMPLE_COVERAGE, m.SampleCoverageEnable);
    m_gl.sampleCoverage(m.SampleCoverageValue, m.SampleCoverageInvert);
    m_gl.enable(GL_SCISSOR_TEST, m.ScissorEnable);
    sendScissor(m.Scissor, orientationKey());
    m_gl.enable(GL_STENCIL_TEST, m.StencilTestEnable);
    // Foreign GL work may have changed these too; a mirror that no longer matches GL would
    // swallow the next setter that asks for the mirrored value.
    sendStencilFunc();
    sendStencilOp();
    m_gl.stencilMask(m.StencilMask);
    m_gl.clearStencil(m.ClearStencil);
    m_gl.blendColor(channel(m.BlendColor.getRed()), channel(m.BlendColor.getGreen()),
                    channel(m.BlendColor.getBlue()), channel(m.BlendColor.getAlpha()));
    m_gl.bindBuffer(GL_ARRAY_BUFFER, m_boundBuffers[EBT_VERTEX]);
    m_gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_boundBuffers[EBT_INDEX]);
    // Whatever GL held before, it now holds the mirror: a pass must be applied again.
    ++m_mirror.Generation;
}

}  // namespace ferrix::video
