// Render state through the mirror: a setter compares with the mirrored value and only on a
// change draws the pending batch, makes one GL call and stores the value. Passes of materials
// are applied against the same mirror; the mirror's generation tells whether a setter changed
// GL state since the last pass application, so that a pass the mirror seems to hold is sent
// again when it no longer does.
#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "video/CCommonGLDriverBase.h"
#include "video/COpenGLStateMaps.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace ferrix::video
{

using namespace detail;

void CCommonGLDriverBase::beginStateChange()
{
    flush();
    ++m_mirror.Generation;
}

// ---- Blending ----

void CCommonGLDriverBase::setBlendEnable(bool enable)
{
    if (m_mirror.BlendEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_BLEND, enable);
    m_mirror.BlendEnable = enable;
}

void CCommonGLDriverBase::setBlendColor(SColor color)
{
    if (!m_gl.hasBlendColor() || m_mirror.BlendColor == color)
    {
        return;
    }
    beginStateChange();
    m_gl.blendColor(channel(color.getRed()), channel(color.getGreen()), channel(color.getBlue()),
                    channel(color.getAlpha()));
    m_mirror.BlendColor = color;
}

void CCommonGLDriverBase::setBlendEquation(E_BLEND_EQUATION equation)
{
    // Without the entry point the mirror must not claim an equation GL never got.
    if (!m_gl.hasBlendEquation() || (!m_programmable && (getFeatures() & EGDF_BLEND_EQUATION) == 0))
    {
        return;
    }
    if (m_mirror.BlendEquation == equation)
    {
        return;
    }
    beginStateChange();
    m_gl.blendEquation(mapped(BlendEquationMap, equation));
    m_mirror.BlendEquation = equation;
}

void CCommonGLDriverBase::getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const
{
    source = static_cast<E_BLEND_FACTOR>(m_mirror.BlendFunc & 0xFFu);
    destination = static_cast<E_BLEND_FACTOR>((m_mirror.BlendFunc >> 8) & 0xFFu);
}

void CCommonGLDriverBase::setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination)
{
    const core::u32 word = (source & 0xFFu) | ((destination & 0xFFu) << 8);
    if (m_mirror.BlendFunc == word)
    {
        return;
    }
    beginStateChange();
    m_gl.blendFunc(mapped(BlendFactorMap, source), mapped(BlendFactorMap, destination));
    m_mirror.BlendFunc = word;
}

// ---- Colour ----

void CCommonGLDriverBase::getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const
{
    red = SOpenGLStateMirror::byteOf(m_mirror.ColorMask, 0) != 0;
    green = SOpenGLStateMirror::byteOf(m_mirror.ColorMask, 1) != 0;
    blue = SOpenGLStateMirror::byteOf(m_mirror.ColorMask, 2) != 0;
    alpha = SOpenGLStateMirror::byteOf(m_mirror.ColorMask, 3) != 0;
}

void CCommonGLDriverBase::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    const core::u32 word = SOpenGLStateMirror::packColorMask(red, green, blue, alpha);
    if (m_mirror.ColorMask == word)
    {
        return;
    }
    beginStateChange();
    m_gl.colorMask(red, green, blue, alpha);
    m_mirror.ColorMask = word;
}

void CCommonGLDriverBase::setClearColor(SColor color)
{
    if (m_mirror.ClearColor == color)
    {
        return;
    }
    beginStateChange();
    m_gl.clearColor(channel(color.getRed()), channel(color.getGreen()), channel(color.getBlue()),
                    channel(color.getAlpha()));
    m_mirror.ClearColor = color;
}

// ---- Faces ----

void CCommonGLDriverBase::setCullFaceEnable(bool enable)
{
    if (m_mirror.CullFaceEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_CULL_FACE, enable);
    m_mirror.CullFaceEnable = enable;
}

void CCommonGLDriverBase::setCullFace(E_FACE_SIDE side)
{
    if (m_mirror.CullFace == side)
    {
        return;
    }
    beginStateChange();
    m_gl.cullFace(mapped(FaceCullingMap, side));
    m_mirror.CullFace = side;
}

void CCommonGLDriverBase::sendFrontFace()
{
    // A texture target's image is upside down, which turns the winding round.
    const core::u32 winding = m_flip ? 1u - (m_mirror.FrontFace & 1u) : (m_mirror.FrontFace & 1u);
    m_gl.frontFace(FaceWindingMap[winding]);
}

void CCommonGLDriverBase::setFrontFace(E_FACE_WINDING winding)
{
    if (m_mirror.FrontFace == winding)
    {
        return;
    }
    beginStateChange();
    m_mirror.FrontFace = winding;
    sendFrontFace();
}

void CCommonGLDriverBase::setFlip(bool flip)
{
    if (m_flip == flip)
    {
        return;
    }
    flush();
    m_flip = flip;
    sendFrontFace();
}

// ---- Depth ----

void CCommonGLDriverBase::setDepthTestEnable(bool enable)
{
    if (m_mirror.DepthTestEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_DEPTH_TEST, enable);
    m_mirror.DepthTestEnable = enable;
}

void CCommonGLDriverBase::setDepthFunc(E_COMPARE_FUNC func)
{
    if (m_mirror.DepthFunc == func)
    {
        return;
    }
    beginStateChange();
    m_gl.depthFunc(mapped(CompareFuncMap, func));
    m_mirror.DepthFunc = func;
}

void CCommonGLDriverBase::setDepthMask(bool enable)
{
    if (m_mirror.DepthMask == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.depthMask(enable);
    m_mirror.DepthMask = enable;
}

void CCommonGLDriverBase::setClearDepth(core::f32 depth)
{
    if (m_mirror.ClearDepth == depth)
    {
        return;
    }
    beginStateChange();
    m_gl.clearDepth(depth);
    m_mirror.ClearDepth = depth;
}

void CCommonGLDriverBase::getDepthRange(core::f32& nearValue, core::f32& farValue) const
{
    nearValue = m_mirror.DepthNear;
    farValue = m_mirror.DepthFar;
}

void CCommonGLDriverBase::setDepthRange(core::f32 nearValue, core::f32 farValue)
{
    if (m_mirror.DepthNear == nearValue && m_mirror.DepthFar == farValue)
    {
        return;
    }
    beginStateChange();
    m_gl.depthRange(nearValue, farValue);
    m_mirror.DepthNear = nearValue;
    m_mirror.DepthFar = farValue;
}

// ---- Rasterisation ----

void CCommonGLDriverBase::setDitherEnable(bool enable)
{
    if (m_mirror.DitherEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_DITHER, enable);
    m_mirror.DitherEnable = enable;
}

void CCommonGLDriverBase::setLineWidth(core::f32 width)
{
    if (m_mirror.LineWidth == width)
    {
        return;
    }
    beginStateChange();
    m_gl.lineWidth(width);
    m_mirror.LineWidth = width;
}

void CCommonGLDriverBase::setPointSize(core::f32 size)
{
    if (m_mirror.PointSize == size)
    {
        return;
    }
    beginStateChange();
    m_gl.pointSize(size);
    m_mirror.PointSize = size;
}

void CCommonGLDriverBase::setPolygonModeFront(E_POLYGON_MODE mode)
{
    if (m_mirror.PolygonModeFront == mode)
    {
        return;
    }
    beginStateChange();
    m_mirror.PolygonModeFront = mode;
}

void CCommonGLDriverBase::setPolygonModeBack(E_POLYGON_MODE mode)
{
    if (m_mirror.PolygonModeBack == mode)
    {
        return;
    }
    beginStateChange();
    m_mirror.PolygonModeBack = mode;
}

void CCommonGLDriverBase::setPolygonOffsetFillEnable(bool enable)
{
    if (m_mirror.PolygonOffsetFillEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_POLYGON_OFFSET_FILL, enable);
    m_mirror.PolygonOffsetFillEnable = enable;
}

void CCommonGLDriverBase::getPolygonOffset(core::f32& factor, core::f32& units) const
{
    factor = m_mirror.PolygonOffsetFactor;
    units = m_mirror.PolygonOffsetUnits;
}

void CCommonGLDriverBase::setPolygonOffset(core::f32 factor, core::f32 units)
{
    if (m_mirror.PolygonOffsetFactor == factor && m_mirror.PolygonOffsetUnits == units)
    {
        return;
    }
    beginStateChange();
    m_gl.polygonOffset(factor, units);
    m_mirror.PolygonOffsetFactor = factor;
    m_mirror.PolygonOffsetUnits = units;
}

// ---- Multisampling ----

void CCommonGLDriverBase::setSampleAlphaToCoverageEnable(bool enable)
{
    if (m_mirror.SampleAlphaToCoverageEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_SAMPLE_ALPHA_TO_COVERAGE, enable);
    m_mirror.SampleAlphaToCoverageEnable = enable;
}

void CCommonGLDriverBase::setSampleCoverageEnable(bool enable)
{
    if (m_mirror.SampleCoverageEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_SAMPLE_COVERAGE, enable);
    m_mirror.SampleCoverageEnable = enable;
}

void CCommonGLDriverBase::setSampleCoverageInvert(bool invert)
{
    if (m_mirror.SampleCoverageInvert == invert)
    {
        return;
    }
    beginStateChange();
    m_gl.sampleCoverage(m_mirror.SampleCoverageValue, invert);
    m_mirror.SampleCoverageInvert = invert;
}

void CCommonGLDriverBase::setSampleCoverageValue(core::f32 value)
{
    if (m_mirror.SampleCoverageValue == value)
    {
        return;
    }
    beginStateChange();
    m_gl.sampleCoverage(value, m_mirror.SampleCoverageInvert);
    m_mirror.SampleCoverageValue = value;
}

// ---- Scissor ----

void CCommonGLDriverBase::setScissorEnable(bool enable)
{
    if (m_mirror.ScissorEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_SCISSOR_TEST, enable);
    m_mirror.ScissorEnable = enable;
}

void CCommonGLDriverBase::sendScissor(const core::rect<core::s32>& area, core::u32 key)
{
    core::s32 x = 0;
    core::s32 y = 0;
    core::s32 width = 0;
    core::s32 height = 0;
    (void)fixUpScreenArea(area, x, y, width, height, true, false);
    // GL refuses negative sizes; an inverted area scissors everything away.
    m_gl.scissor(x, y, width > 0 ? width : 0, height > 0 ? height : 0);
    m_mirror.Scissor = area;
    m_scissorKey = key;
}

void CCommonGLDriverBase::setScissor(const core::rect<core::s32>& area)
{
    const core::u32 key = orientationKey();
    if (key == m_scissorKey && area == m_mirror.Scissor)
    {
        return;
    }
    beginStateChange();
    sendScissor(area, key);
}

// ---- Stencil ----

void CCommonGLDriverBase::setStencilTestEnable(bool enable)
{
    if (m_mirror.StencilTestEnable == enable)
    {
        return;
    }
    beginStateChange();
    m_gl.enable(GL_STENCIL_TEST, enable);
    m_mirror.StencilTestEnable = enable;
}

E_COMPARE_FUNC CCommonGLDriverBase::getStencilFunc() const
{
    return static_cast<E_COMPARE_FUNC>(SOpenGLStateMirror::byteOf(m_mirror.StencilFunc, 0));
}

core::u8 CCommonGLDriverBase::getStencilFuncRef(bool*) const
{
    return static_cast<core::u8>(SOpenGLStateMirror::byteOf(m_mirror.StencilFunc, 1));
}

core::u8 CCommonGLDriverBase::getStencilFuncMask(bool*) const
{
    return static_cast<core::u8>(SOpenGLStateMirror::byteOf(m_mirror.StencilFunc, 2));
}

E_STENCIL_OP CCommonGLDriverBase::getStencilOpFail() const
{
    return static_cast<E_STENCIL_OP>(SOpenGLStateMirror::byteOf(m_mirror.StencilOp, 0));
}

E_STENCIL_OP CCommonGLDriverBase::getStencilOpZFail() const
{
    return static_cast<E_STENCIL_OP>(SOpenGLStateMirror::byteOf(m_mirror.StencilOp, 1));
}

E_STENCIL_OP CCommonGLDriverBase::getStencilOpZPass() const
{
    return static_cast<E_STENCIL_OP>(SOpenGLStateMirror::byteOf(m_mirror.StencilOp, 2));
}

void CCommonGLDriverBase::sendStencilFunc()
{
    m_gl.stencilFunc(mapped(CompareFuncMap, getStencilFunc()), getStencilFuncRef(nullptr),
                     getStencilFuncMask(nullptr));
}

void CCommonGLDriverBase::sendStencilOp()
{
    const auto map = [this](E_STENCIL_OP op)
    { return m_programmable ? mapped(StencilOpMap, op) : mapped(FixedStencilOpMap, op); };
    m_gl.stencilOp(map(getStencilOpFail()), map(getStencilOpZFail()), map(getStencilOpZPass()));
}

namespace
{

/// word with byte index replaced by value.
core::u32 withByte(core::u32 word, core::u32 index, core::u32 value)
{
    const core::u32 shift = 8 * index;
    return (word & ~(0xFFu << shift)) | ((value & 0xFFu) << shift);
}

}  // namespace

void CCommonGLDriverBase::setStencilFunc(E_COMPARE_FUNC func)
{
    const core::u32 word = withByte(m_mirror.StencilFunc, 0, func);
    if (word == m_mirror.StencilFunc)
    {
        return;
    }
    beginStateChange();
    m_mirror.StencilFunc = word;
    sendStencilFunc();
}

void CCommonGLDriverBase::setStencilFuncRef(core::u8 reference)
{
    const core::u32 word = withByte(m_mirror.StencilFunc, 1, reference);
    if (word == m_mirror.StencilFunc)
    {
        return;
    }
    beginStateChange();
    m_mirror.StencilFunc = word;
    sendStencilFunc();
}

void CCommonGLDriverBase::setStencilFuncMask(core::u8 mask)
{
    const core::u32 word = withByte(m_mirror.StencilFunc, 2, mask);
    if (word == m_mirror.StencilFunc)
    {
        return;
    }
    beginStateChange();
    m_mirror.StencilFunc = word;
    sendStencilFunc();
}

void CCommonGLDriverBase::setStencilOpFail(E_STENCIL_OP op)
{
    const core::u32 word = withByte(m_mirror.StencilOp, 0, op);
    if (word == m_mirror.StencilOp)
    {
        return;
    }
    beginStateChange();
    m_mirror.StencilOp = word;
    sendStencilOp();
}

void CCommonGLDriverBase::setStencilOpZFail(E_STENCIL_OP op)
{
    const core::u32 word = withByte(m_mirror.StencilOp, 1, op);
    if (word == m_mirror.StencilOp)
    {
        return;
    }
    beginStateChange();
    m_mirror.StencilOp = word;
    sendStencilOp();
}

void CCommonGLDriverBase::setStencilOpZPass(E_STENCIL_OP op)
{
    const core::u32 word = withByte(m_mirror.StencilOp, 2, op);
    if (word == m_mirror.StencilOp)
    {
        return;
    }
    beginStateChange();
    m_mirror.StencilOp = word;
    sendStencilOp();
}

void CCommonGLDriverBase::setStencilMask(core::u8 mask)
{
    if (m_mirror.StencilMask == mask)
    {
        return;
    }
    beginStateChange();
    m_gl.stencilMask(mask);
    m_mirror.StencilMask = mask;
}

void CCommonGLDriverBase::setClearStencil(core::u8 value)
{
    if (m_mirror.ClearStencil == value)
    {
        return;
    }
    beginStateChange();
    m_gl.clearStencil(value);
    m_mirror.ClearStencil = value;
}

// ---- Frame state ----

void CCommonGLDriverBase::setRenderState(const detail::driver::SRenderState& state)
{
    SOpenGLStateMirror& m = m_mirror;
    bool changed = false;
    if (state.getScissorEnable() != m.ScissorEnable)
    {
        m_gl.enable(GL_SCISSOR_TEST, state.getScissorEnable());
        m.ScissorEnable = state.getScissorEnable();
        changed = true;
    }
    const core::u32 key = orientationKey();
    if (key != m_scissorKey || state.Scissor != m.Scissor)
    {
        sendScissor(state.Scissor, key);
        changed = true;
    }
    const core::u32 maskBits = state.getColorMaskBits();
    const core::u32 colorMask = SOpenGLStateMirror::packColorMask(
        (maskBits & 1u) != 0, (maskBits & 2u) != 0, (maskBits & 4u) != 0, (maskBits & 8u) != 0);
    if (colorMask != m.ColorMask)
    {
        m_gl.colorMask((maskBits & 1u) != 0, (maskBits & 2u) != 0, (maskBits & 4u) != 0,
                       (maskBits & 8u) != 0);
        m.ColorMask = colorMask;
        changed = true;
    }
    if (state.ClearColor != m.ClearColor)
    {
        const SColor c = state.ClearColor;
        m_gl.clearColor(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()),
                        channel(c.getAlpha()));
        m.ClearColor = c;
        changed = true;
    }
    if (state.ClearDepth != m.ClearDepth)
    {
        m_gl.clearDepth(state.ClearDepth);
        m.ClearDepth = state.ClearDepth;
        changed = true;
    }
    if (state.DepthNear != m.DepthNear || state.DepthFar != m.DepthFar)
    {
        m_gl.depthRange(state.DepthNear, state.DepthFar);
        m.DepthNear = state.DepthNear;
        m.DepthFar = state.DepthFar;
        changed = true;
    }
    if (state.getDitherEnable() != m.DitherEnable)
    {
        m_gl.enable(GL_DITHER, state.getDitherEnable());
        m.DitherEnable = state.getDitherEnable();
        changed = true;
    }
    if (state.getStencilMask() != m.StencilMask)
    {
        m_gl.stencilMask(state.getStencilMask());
        m.StencilMask = state.getStencilMask();
        changed = true;
    }
    if (state.getClearStencil() != m.ClearStencil)
    {
        m_gl.clearStencil(state.getClearStencil());
        m.ClearStencil = state.getClearStencil();
        changed = true;
    }
    if (changed)
    {
        ++m.Generation;
    }
}

}  // namespace ferrix::video
