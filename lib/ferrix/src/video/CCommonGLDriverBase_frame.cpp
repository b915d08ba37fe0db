// The frame operations of the GL drivers: scenes and 2D mode, clears within the screen
// framebuffer's area, the viewport cache, the default framebuffer's bind and screenshots.
#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"
#include "video/FrameBufferReadback.h"
#include "video/SDebuggerEvent.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace ferrix::video
{

namespace
{

constexpr core::u32 RGBA_BYTES = 4;
constexpr core::u32 RGB_BYTES = 3;

}  // namespace

// ---- Scenes ----

bool CCommonGLDriverBase::beginScene()
{
    return IVideoDriver::beginScene();
}

bool CCommonGLDriverBase::endScene()
{
    flush();
    m_gl.flush();
    return IVideoDriver::endScene();
}

bool CCommonGLDriverBase::beginScene2D()
{
    flush();
    m_savedBatching = (getOptions() & EDO_DYNAMIC_BATCHING) != 0;
    if (!m_savedBatching)
    {
        setOption(EDO_DYNAMIC_BATCHING, true);
    }
    m_saved2DTransforms[0] = m_transforms[ETS_PROJECTION];
    m_saved2DTransforms[1] = m_transforms[ETS_WORLD];
    m_saved2DTransforms[2] = m_transforms[ETS_VIEW];
    setTransform(ETS_VIEW, core::IdentityMatrix);
    setTransform(ETS_WORLD, core::IdentityMatrix);
    setSceneMode(ESM_2D);
    set2DProjection();
    return true;
}

bool CCommonGLDriverBase::endScene2D()
{
    flush();
    if (!m_savedBatching)
    {
        setOption(EDO_DYNAMIC_BATCHING, false);
    }
    setSceneMode(ESM_3D);
    // Copies, since setTransform may be handed a matrix it stores over.
    const core::matrix4 world = m_saved2DTransforms[1];
    const core::matrix4 view = m_saved2DTransforms[2];
    const core::matrix4 projection = m_saved2DTransforms[0];
    setTransform(ETS_WORLD, world);
    setTransform(ETS_VIEW, view);
    setTransform(ETS_PROJECTION, projection);
    return true;
}

// ---- Default framebuffer ----

void CCommonGLDriverBase::CFramebuffer::bind()
{
    CCommonGLDriverBase& driver = *m_driver;
    if ((driver.getFeatures() & EGDF_FRAMEBUFFER_OBJECT) != 0)
    {
        driver.m_gl.bindFramebuffer(GL_FRAMEBUFFER, m_glName);
    }
    else
    {
        // Without framebuffer objects a texture target drew into the screen's buffers.
        driver.clearBuffers(-1);
    }
    driver.setViewportImpl(getViewport());
    if (driver.m_flip)
    {
        driver.setFlip(false);
        const core::matrix4 projection = driver.m_transforms[ETS_PROJECTION];
        driver.setTransform(ETS_PROJECTION, projection);
    }
}

// ---- Clear ----

void CCommonGLDriverBase::clearBuffers(core::s32 flags)
{
    flush();
    const detail::SDebuggerEvent event(debugger::EEK_CLEAR);
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    if (options != nullptr && (options->RenderMode == 1 || options->RenderMode == 2))
    {
        // These visualisations accumulate over the frame: clears keep their colour.
        flags &= ~ECB_COLOR;
    }
    GLbitfield mask = 0;
    if ((flags & ECB_COLOR) != 0)
    {
        mask |= GL_COLOR_BUFFER_BIT;
    }
    const bool openDepth = (flags & ECB_DEPTH) != 0 && !m_mirror.DepthMask;
    if ((flags & ECB_DEPTH) != 0)
    {
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    const bool openStencil = (flags & ECB_STENCIL) != 0 && m_mirror.StencilMask != 0xFF;
    if ((flags & ECB_STENCIL) != 0)
    {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
    {
        return;
    }
    if (openDepth)
    {
        m_gl.depthMask(true);
    }
    if (openStencil)
    {
        m_gl.stencilMask(0xFF);
    }
    bool scissored = false;
    const core::rect<core::s32> scissor = m_mirror.Scissor;
    const CFramebufferBase* framebuffer = getDefaultFramebuffer();
    if (onlyDefaultFramebuffer() && framebuffer != nullptr &&
        (framebuffer->RightMargin != 0 || framebuffer->BottomMargin != 0))
    {
        // The framebuffer covers part of the surface: the clear must not leave it.
        m_gl.enable(GL_SCISSOR_TEST, true);
        scissored = true;
        setScissor(framebuffer->getViewport());
    }
    m_gl.clear(mask);
    if (scissored)
    {
        // The caller's scissor rectangle and enable stay as they were.
        if (!m_mirror.ScissorEnable)
        {
            m_gl.enable(GL_SCISSOR_TEST, false);
        }
        setScissor(scissor);
    }
    if (openDepth)
    {
        m_gl.depthMask(false);
    }
    if (openStencil)
    {
        m_gl.stencilMask(m_mirror.StencilMask);
    }
}

// ---- Viewport ----

void CCommonGLDriverBase::setViewportImpl(const core::rect<core::s32>& requested)
{
    flush();
    core::rect<core::s32> viewport = requested;
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    if (options != nullptr && options->OnePixelViewport != 0)
    {
        viewport.lowerRightCorner = core::position2d<core::s32>(viewport.upperLeftCorner.x + 1,
                                                                viewport.upperLeftCorner.y + 1);
    }
    const core::u32 key = orientationKey();
    if (key == m_viewportKey && viewport == m_viewportCache)
    {
        return;
    }
    core::s32 x = 0;
    core::s32 y = 0;
    core::s32 width = 0;
    core::s32 height = 0;
    if (!fixUpScreenArea(viewport, x, y, width, height, false, false))
    {
        return;
    }
    m_gl.viewport(x, y, width, height);
    const bool resized = viewport.getWidth() != m_viewportCache.getWidth() ||
                         viewport.getHeight() != m_viewportCache.getHeight();
    m_viewportCache = viewport;
    m_viewportKey = key;
    if (getSceneMode() == ESM_2D && resized)
    {
        set2DProjection();
    }
}

bool CCommonGLDriverBase::captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&,
                                                 const core::position2d<core::s32>&,
                                                 const core::rect<core::s32>&, core::u8,
                                                 E_TEXTURE_CUBE_MAP_FACE, bool)
{
    return false;
}

// ---- Screenshot ----

bool CCommonGLDriverBase::readFrameBuffer(bool depth, std::vector<core::u8>& bytes,
                                          core::dimension2d<core::u32>& size)
{
    flush();
    const boost::intrusive_ptr<IRenderTarget> target = getCurrentRenderTarget();
    if (!target || target->getSize().width <= 0 || target->getSize().height <= 0)
    {
        os::Printer::log("Frame buffer", "the render target has no pixels to read", ELL_ERROR);
        return false;
    }
    const E_ORIENTATION orientation = getOrientation();
    const bool turned = onlyDefaultFramebuffer() && orientation != EO_0;
    if (turned)
    {
        setOrientation(EO_0);
    }
    const core::s32 width = target->getSize().width;
    const core::s32 height = target->getSize().height;
    core::rect<core::s32> area(0, 0, width, height);
    screen2Device(area);
    // RGBA bytes and depth floats are four bytes a pixel, so rows need no padding at pack
    // alignment 1 and the read fills exactly this buffer.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * RGBA_BYTES;
    std::vector<core::u8> rows(rowBytes * static_cast<std::size_t>(height));
    (void)m_gl.getError();
    m_gl.pixelStore(GL_PACK_ALIGNMENT, 1);
    // ES reads depth (where it can at all) as unsigned integers, turned into floats below.
    m_gl.readPixels(area.upperLeftCorner.x, area.upperLeftCorner.y, width, height,
                    depth ? GL_DEPTH_COMPONENT : GL_RGBA,
                    depth ? GL_UNSIGNED_INT : GL_UNSIGNED_BYTE, rows.data());
    m_gl.pixelStore(GL_PACK_ALIGNMENT, 4);
    const GLenum error = m_gl.getError();
    if (turned)
    {
        setOrientation(orientation);
    }
    if (error != GL_NO_ERROR)
    {
        os::Printer::logf(ELL_ERROR,
                          "Frame buffer: this context cannot read its %s back (GL "
                          "error 0x%x)",
                          depth ? "depth" : "colour", error);
        return false;
    }
    if (depth)
    {
        for (std::size_t at = 0; at < rows.size(); at += sizeof(core::u32))
        {
            core::u32 value = 0;
            std::memcpy(&value, rows.data() + at, sizeof(value));
            const core::f32 unit =
                static_cast<core::f32>(static_cast<double>(value) / 4294967295.0);
            std::memcpy(rows.data() + at, &unit, sizeof(unit));
        }
    }
    // GL's rows run bottom-up; the caller's top-down.
    bytes.resize(rows.size());
    for (core::s32 row = 0; row < height; ++row)
    {
        std::memcpy(bytes.data() + static_cast<std::size_t>(row) * rowBytes,
                    rows.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    size =
        core::dimension2d<core::u32>(static_cast<core::u32>(width), static_cast<core::u32>(height));
    return true;
}

bool readFrameBuffer(IVideoDriver& driver, bool depth, std::vector<core::u8>& bytes,
                     core::dimension2d<core::u32>& size)
{
    auto* glDriver = dynamic_cast<CCommonGLDriverBase*>(&driver);
    if (glDriver == nullptr)
    {
        os::Printer::log("Frame buffer", "this driver draws into no frame buffer", ELL_ERROR);
        return false;
    }
    return glDriver->readFrameBuffer(depth, bytes, size);
}

boost::intrusive_ptr<CImage> CCommonGLDriverBase::createScreenShot()
{
    std::vector<core::u8> rgba;
    core::dimension2d<core::u32> size;
    if (!readFrameBuffer(false, rgba, size))
    {
        return nullptr;
    }
    boost::intrusive_ptr<CImage> image = new (memory::EMH_DEFAULT)
        CImage(EPF_R8G8B8, core::dimension2d<core::s32>(static_cast<core::s32>(size.width),
                                                        static_cast<core::s32>(size.height)));
    if (image->getData() == nullptr)
    {
        return nullptr;
    }
    for (core::u32 row = 0; row < size.height; ++row)
    {
        const core::u8* in = rgba.data() + static_cast<std::size_t>(row) * size.width * RGBA_BYTES;
        core::u8* line = image->getData() + static_cast<std::size_t>(row) * image->getPitch();
        for (core::u32 column = 0; column < size.width; ++column)
        {
            line[column * RGB_BYTES + 0] = in[column * RGBA_BYTES + 0];
            line[column * RGB_BYTES + 1] = in[column * RGBA_BYTES + 1];
            line[column * RGB_BYTES + 2] = in[column * RGBA_BYTES + 2];
        }
    }
    return image;
}

bool CCommonGLDriverBase::presentFrame(core::s32 flags)
{
    const detail::SDebuggerEvent event(debugger::EEK_SWAP);
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    if (options == nullptr || !options->SkipSwap)
    {
        // Only this platform's device has a view to present through.
        if (auto* device = dynamic_cast<CIPhoneOSDevice*>(getDevice()))
        {
            device->flush();
        }
        if (flags != 0)
        {
            clearBuffers(flags);
        }
    }
    return true;
}

}  // namespace ferrix::video
