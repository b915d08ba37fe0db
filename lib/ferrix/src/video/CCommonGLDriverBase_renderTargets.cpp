// Render buffers and render targets of the GL drivers. A target's GL framebuffer, and the GL
// objects of its attachments, are made lazily when the target is bound after a change; without
// framebuffer objects a target draws into the screen's buffer and its unbind copies the image
// into its first colour texture.
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"

#include <GLES2/gl2ext.h>

#include <cstdio>

namespace ferrix::video
{

namespace
{

/// The messages of the framebuffer statuses worth reporting; other statuses are not logged.
struct SFramebufferStatusMessage
{
    GLenum Status;
    const char* Text;
};

constexpr SFramebufferStatusMessage FramebufferStatusMessages[] = {
    {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Some attachments are incomplete"},
    {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "Some attachments are missing"},
    {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS, "Dimensions are not the same"},
    {0x8CDA, "Some attachments formats are not legal"},
    {0x8CDB, "Draw buffer is not set"},
    {0x8CDC, "Read buffer is not set"},
    {GL_FRAMEBUFFER_UNSUPPORTED, "Framebuffer objects are not supported"}};

bool hasFramebufferObjects(const IVideoDriver& driver)
{
    return (driver.getFeatures() & EGDF_FRAMEBUFFER_OBJECT) != 0;
}

/// The texture unit render targets make and copy their textures on.
core::u32 lastTextureUnit(const IVideoDriver& driver)
{
    const core::u32 units = driver.getTextureUnitCount();
    return (units < 4 ? units : 4) - (units != 0 ? 1 : 0);
}

}  // namespace

using CRenderBuffer = CCommonGLDriverBase::CRenderBuffer;
using CRenderTarget = CCommonGLDriverBase::CRenderTarget;

// ---- Render buffer ----

CRenderBuffer::CRenderBuffer(CCommonGLDriverBase* driver, E_PIXEL_FORMAT format,
                             const core::dimension2d<core::s32>& size)
    : IRenderBuffer(format, size), m_driver(driver)
{
    driver->addRenderBuffer(this);
}

CRenderBuffer::~CRenderBuffer()
{
    unbind();
    m_driver->removeRenderBuffer(this);
}

void CRenderBuffer::unbind()
{
    if (m_glName != 0)
    {
        m_driver->m_gl.deleteRenderbuffer(m_glName);
        m_glName = 0;
    }
}

// ---- Render target ----

CRenderTarget::~CRenderTarget()
{
    if (m_glName != 0)
    {
        m_driver->m_gl.deleteFramebuffer(m_glName);
    }
}

void CRenderTarget::bind()
{
    CCommonGLDriverBase& driver = *m_driver;
    driver.setViewportImpl(getViewport());
    if (hasFramebufferObjects(driver))
    {
        if (needsBuild())
        {
            build();
        }
        driver.m_gl.bindFramebuffer(GL_FRAMEBUFFER, m_glName);
    }
    if (!driver.m_flip)
    {
        // The target's image is upside down: the projection is flipped and the winding turned.
        driver.setFlip(true);
        const core::matrix4 projection = driver.m_transforms[ETS_PROJECTION];
        driver.setTransform(ETS_PROJECTION, projection);
    }
}

bool CRenderTarget::needsBuild() const
{
    if (isDirty() || m_glName == 0)
    {
        return true;
    }
    const auto lacksGLObject = [](const SAttachment& slot)
    {
        if (slot.Object == nullptr)
        {
            return false;
        }
        if (slot.Kind == SAttachment::EK_RENDER_BUFFER)
        {
            const auto* buffer = dynamic_cast<const CRenderBuffer*>(slot.Object);
            return buffer != nullptr && buffer->getGLName() == 0;
        }
        const auto* texture = dynamic_cast<const CTextureBase*>(slot.Object);
        return texture != nullptr && texture->getGLName() == 0;
    };
    const core::u32 colorCount = getTargetCount(EAT_COLOR);
    for (core::u32 i = 0; i < colorCount; ++i)
    {
        if (getColorAttachment(i).Object == nullptr || lacksGLObject(getColorAttachment(i)))
        {
            return true;
        }
    }
    return lacksGLObject(getDepthAttachment()) || lacksGLObject(getStencilAttachment());
}

void CRenderTarget::build()
{
    detail::COpenGLCalls& gl = m_driver->m_gl;
    if (m_glName == 0)
    {
        m_glName = gl.genFramebuffer();
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_glName);
    // Slots up to the maximum, so that a removed attachment is detached as well.
    const core::u32 colorSlots =
        m_driver->getMaxColorAttachments() < 4 ? m_driver->getMaxColorAttachments() : 4;
    for (core::u32 i = 0; i < colorSlots; ++i)
    {
        compileAttachment(GL_COLOR_ATTACHMENT0 + i, getColorAttachment(i));
    }
    compileAttachment(GL_DEPTH_ATTACHMENT, getDepthAttachment());
    compileAttachment(GL_STENCIL_ATTACHMENT, getStencilAttachment());
    const GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    for (const SFramebufferStatusMessage& message : FramebufferStatusMessages)
    {
        if (message.Status == status)
        {
            os::Printer::log(message.Text, ELL_ERROR);
        }
    }
    setClean();
}

void CRenderTarget::compileAttachment(core::u32 point, const SAttachment& attachment)
{
    detail::COpenGLCalls& gl = m_driver->m_gl;
    if (attachment.Object == nullptr)
    {
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, 0);
        return;
    }
    if (attachment.Kind == SAttachment::EK_RENDER_BUFFER)
    {
        auto* buffer = dynamic_cast<CRenderBuffer*>(attachment.Object);
        if (buffer == nullptr)
        {
            return;
        }
        if (buffer->m_glName == 0)
        {
            buffer->m_glName = gl.genRenderbuffer();
            gl.bindRenderbuffer(GL_RENDERBUFFER, buffer->m_glName);
            const core::dimension2d<core::s32>& size = buffer->getSize();
            gl.renderbufferStorage(
                GL_RENDERBUFFER,
                m_driver->getPixelFormat(buffer->getPixelFormat()).RenderBufferFormat, size.width,
                size.height);
        }
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, buffer->m_glName);
        return;
    }
    auto* texture = dynamic_cast<CTextureBase*>(attachment.Object);
    if (texture == nullptr)
    {
        return;
    }
    if (texture->getGLName() == 0 ||
        (texture->getChanges() & (ITexture::ECF_DATA | ITexture::ECF_PARAMETERS)) != 0)
    {
        // Makes and fills the GL texture on the last unit, away from the units draws use.
        (void)m_driver->setTexture(lastTextureUnit(*m_driver), texture,
                                   static_cast<E_TEXTURE_TYPE>(texture->getType()));
    }
    const GLenum target = texture->getType() == ETT_CUBE_MAP
                              ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + attachment.Face
                              : GL_TEXTURE_2D;
    gl.framebufferTexture2D(GL_FRAMEBUFFER, point, target, texture->getGLName(), attachment.Level);
}

void CRenderTarget::unbind()
{
    CCommonGLDriverBase& driver = *m_driver;
    // Draws still waiting in the batch belong to this target's image; the screen's bind would
    // switch framebuffers before drawing them.
    driver.flush();
    // With framebuffer objects the next target's bind replaces this one.
    if (hasFramebufferObjects(driver))
    {
        return;
    }
    CTextureBase* texture = nullptr;
    for (core::u32 i = 0; i < getTargetCount(EAT_COLOR) && texture == nullptr; ++i)
    {
        if (getColorAttachment(i).Kind == SAttachment::EK_TEXTURE)
        {
            texture = dynamic_cast<CTextureBase*>(getColorAttachment(i).Object);
        }
    }
    if (texture == nullptr)
    {
        return;
    }
    const core::u32 unit = lastTextureUnit(driver);
    (void)driver.setTexture(unit, texture, static_cast<E_TEXTURE_TYPE>(texture->getType()));
    if (texture->getGLName() == 0)
    {
        os::Printer::log("render target", "its texture has no GL texture to copy into", ELL_ERROR);
        return;
    }
    driver.activateTextureUnit(unit);
    const STextureDesc& desc = texture->getDescription();
    // The image lies in the lower-left corner of the screen's buffer.
    if (driver.isProgrammable())
    {
        driver.m_gl.copyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, desc.Width, desc.Height);
    }
    else
    {
        driver.m_gl.copyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, desc.Width, desc.Height);
    }
}

// ---- Driver operations ----

boost::intrusive_ptr<IRenderBuffer> CCommonGLDriverBase::createRenderBuffer(
    const core::dimension2d<core::s32>& size, E_PIXEL_FORMAT format)
{
    if ((getFeatures() & EGDF_FRAMEBUFFER_OBJECT) == 0)
    {
        return nullptr;
    }
    const core::u32 chosen = getPixelFormat(format).RenderTargetFormat;
    if (chosen == EPF_UNKNOWN)
    {
        os::Printer::log("Render buffer format not supported", getPixelFormatName(format),
                         ELL_ERROR);
        return nullptr;
    }
    if (chosen != static_cast<core::u32>(format))
    {
        char text[128];
        std::snprintf(text, sizeof(text), "using %s instead of %s", getPixelFormatName(chosen),
                      getPixelFormatName(format));
        os::Printer::log("Render buffer format not supported", text, ELL_ERROR);
    }
    return new (memory::EMH_DEFAULT) CRenderBuffer(this, static_cast<E_PIXEL_FORMAT>(chosen), size);
}

boost::intrusive_ptr<IRenderTarget> CCommonGLDriverBase::createRenderTarget(
    const boost::intrusive_ptr<ITexture>& texture, core::u32 level)
{
    if (!texture)
    {
        return nullptr;
    }
    const core::u32 format = texture->getDescription().PixelFormat;
    const core::u32 targetFormat = getPixelFormat(format).RenderTargetFormat;
    if (targetFormat != format)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "%s (%s is suggested instead)",
                      getPixelFormatName(format), getPixelFormatName(targetFormat));
        os::Printer::log("Texture has an unsupported render target pixel format", text, ELL_ERROR);
        return nullptr;
    }
    boost::intrusive_ptr<CRenderTarget> target = new (memory::EMH_DEFAULT) CRenderTarget(this);
    if (!target->addTarget(IRenderTarget::EAT_COLOR, texture, ETCMF_POSITIVE_X, level))
    {
        return nullptr;
    }
    return target;
}

boost::intrusive_ptr<IRenderTarget> CCommonGLDriverBase::createMultipleRenderTarget()
{
    return new (memory::EMH_DEFAULT) CRenderTarget(this);
}

}  // namespace ferrix::video
