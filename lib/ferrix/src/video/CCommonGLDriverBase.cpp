#include "video/CCommonGLDriverBase.h"

#include "ferrix/core/matrixBuilders.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/CVertexStreams.h"

#include <GLES2/gl2.h>

namespace ferrix::video
{

// ---- Construction ----

CCommonGLDriverBase::CCommonGLDriverBase(IDevice* device,
                                         boost::intrusive_ptr<IShaderManager> shaderManager,
                                         const detail::SGLEntryPoints& entryPoints,
                                         bool programmable)
    : IVideoDriver(device, std::move(shaderManager), nullptr, nullptr, nullptr, nullptr),
      m_gl(entryPoints),
      m_programmable(programmable)
{
}

CCommonGLDriverBase::~CCommonGLDriverBase()
{
    releaseDriverData();
}

void CCommonGLDriverBase::releaseDriverData()
{
    if (!m_driverDataMade)
    {
        return;
    }
    m_driverDataMade = false;
    clearBatchingState();
    clearBatchingData();
    clearDrawingData();
    releaseGlobalParameters();
    // GL objects of textures and shaders go while the context is still current.
    if (ownsTextureManager())
    {
        getTextureManager()->clearDriverSpecificResources();
    }
    if (getShaderManager() != nullptr)
    {
        getShaderManager()->clearDriverSpecificResources();
    }
}

// ---- Transforms ----

const core::matrix4& CCommonGLDriverBase::getTransform(E_TRANSFORMATION_STATE state) const
{
    return state >= ETS_VIEW && state < ETS_COUNT ? m_transforms[state] : core::IdentityMatrix;
}

void CCommonGLDriverBase::storeTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix)
{
    if (state >= ETS_VIEW && state < ETS_COUNT)
    {
        m_transforms[state] = matrix;
    }
}

// ---- Extensions ----

void CCommonGLDriverBase::initExtensions(const unsigned char* extensions)
{
    m_extensions.parse(reinterpret_cast<const char*>(extensions));
}

// ---- Frame state record ----

void CCommonGLDriverBase::getRenderState(detail::driver::SRenderState& state) const
{
    using Record = detail::driver::SRenderState;
    core::u32 word = state.Word0 & ~(0xFFFFu | (0xFu << Record::COLOR_MASK_SHIFT) |
                                     Record::DITHER_BIT | Record::SCISSOR_BIT);
    word |= m_mirror.StencilMask;
    word |= core::u32(m_mirror.ClearStencil) << Record::CLEAR_STENCIL_SHIFT;
    for (core::u32 channel = 0; channel < 4; ++channel)
    {
        if (SOpenGLStateMirror::byteOf(m_mirror.ColorMask, channel) != 0)
        {
            word |= 1u << (Record::COLOR_MASK_SHIFT + channel);
        }
    }
    word |= m_mirror.DitherEnable ? Record::DITHER_BIT : 0u;
    word |= m_mirror.ScissorEnable ? Record::SCISSOR_BIT : 0u;
    state.Word0 = word;
    state.ClearColor = m_mirror.ClearColor;
    state.ClearDepth = m_mirror.ClearDepth;
    state.DepthNear = m_mirror.DepthNear;
    state.DepthFar = m_mirror.DepthFar;
    state.Scissor = m_mirror.Scissor;
}

// ---- Conversions ----

void CCommonGLDriverBase::fixUpProjectionMatrix(core::matrix4& m) const
{
    // Writing through operator[] clears the identity flag.
    if (m[11] == 0.0f)
    {
        m[14] = 2.0f * m[14] - 1.0f;
        m[10] = 2.0f * m[10];
    }
    else
    {
        m[10] = 2.0f * m[10] - 1.0f;
        m[14] = 2.0f * m[14];
    }
    if (m_flip)
    {
        m[1] = -m[1];
        m[5] = -m[5];
        m[9] = -m[9];
        m[13] = -m[13];
    }
    fixUpProjectionMatrixOrientation(m);
}

CCommonGLDriverBase::CFramebufferBase* CCommonGLDriverBase::getDefaultFramebuffer() const
{
    const auto& stack = getRenderTargetStack();
    return stack.empty() ? nullptr : static_cast<CFramebufferBase*>(stack.front().get());
}

core::u32 CCommonGLDriverBase::orientationKey() const
{
    return onlyDefaultFramebuffer() ? static_cast<core::u32>(getOrientation()) : 0u;
}

bool CCommonGLDriverBase::fixUpScreenArea(const core::rect<core::s32>& area, core::s32& x,
                                          core::s32& y, core::s32& width, core::s32& height,
                                          bool allowEmpty, bool force) const
{
    width = area.getWidth();
    height = area.getHeight();
    if (!allowEmpty && (width <= 0 || height <= 0))
    {
        return false;
    }
    if (!onlyDefaultFramebuffer() && !force)
    {
        // Render targets use their own, unturned coordinates.
        x = area.upperLeftCorner.x;
        y = area.upperLeftCorner.y;
        return true;
    }
    core::rect<core::s32> device = area;
    screen2Device(device);
    const CFramebufferBase* framebuffer = getDefaultFramebuffer();
    core::s32 base = 0;
    if (onlyDefaultFramebuffer() && (getOrientation() & 1u) != 0)
    {
        base = framebuffer != nullptr ? framebuffer->getSize().width + framebuffer->RightMargin : 0;
        const core::s32 swapped = width;
        width = height;
        height = swapped;
    }
    else if (framebuffer != nullptr)
    {
        base = framebuffer->getSize().height + framebuffer->BottomMargin;
    }
    x = device.upperLeftCorner.x;
    y = base - device.upperLeftCorner.y - height;
    return true;
}

// ---- 2D ----

void CCommonGLDriverBase::set2DProjection()
{
    const boost::intrusive_ptr<IRenderTarget> target = getCurrentRenderTarget();
    if (!target)
    {
        return;
    }
    const core::rect<core::s32>& viewport = target->getViewport();
    const core::f32 width = static_cast<core::f32>(viewport.getWidth());
    const core::f32 height = static_cast<core::f32>(viewport.getHeight());
    if (width <= 0.0f || height <= 0.0f)
    {
        return;
    }
    core::matrix4 projection =
        core::buildProjectionMatrixOrtho(0.0f, width, height, 0.0f, -1.0f, 1.0f);
    // A third of a pixel and a bit inwards, so that integer coordinates fall inside pixels.
    projection[12] += 0.375f * projection[0];
    projection[13] += 0.375f * projection[5];
    setTransform(ETS_PROJECTION, projection);
}

void CCommonGLDriverBase::drawQuads(const core::rect<core::s32>& dest,
                                    const core::rect<core::f32>& source, const SColor* colors)
{
    const boost::intrusive_ptr<CVertexStreams>& streams = get2DStreams();
    const boost::intrusive_ptr<IBuffer>& buffer = getDrawingBuffer(0);
    if (!streams || !buffer || colors == nullptr)
    {
        return;
    }
    const core::f32 x0 = static_cast<core::f32>(dest.upperLeftCorner.x);
    const core::f32 y0 = static_cast<core::f32>(dest.upperLeftCorner.y);
    const core::f32 x1 = static_cast<core::f32>(dest.lowerRightCorner.x);
    const core::f32 y1 = static_cast<core::f32>(dest.lowerRightCorner.y);
    const core::f32 s0 = source.upperLeftCorner.x;
    const core::f32 t0 = source.upperLeftCorner.y;
    const core::f32 s1 = source.lowerRightCorner.x;
    const core::f32 t1 = source.lowerRightCorner.y;
    m_quadVertices[0] = {s1, t1, colors[2], x1, y1, 0.0f};
    m_quadVertices[1] = {s1, t0, colors[3], x1, y0, 0.0f};
    m_quadVertices[2] = {s0, t1, colors[1], x0, y1, 0.0f};
    m_quadVertices[3] = {s0, t0, colors[0], x0, y0, 0.0f};
    buffer->reset(sizeof(m_quadVertices), m_quadVertices, false);
    streams->setVertexCount(4);
    draw(streams, CPrimitiveStream(EPT_TRIANGLE_STRIP, 0, 4), nullptr, nullptr);
    // The buffer must not keep pointing at the scratch vertices once the draw has them.
    buffer->reset(0, nullptr, false);
}

}  // namespace ferrix::video
