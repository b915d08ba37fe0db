// The engine's view: framebuffer objects over the platform's layer, their formats, and
// presentation. Framebuffer-object calls go through entry points loaded per context: the core
// ones on OpenGL ES 2.0, the OES extension ones on ES 1.1. Multisampling uses the APPLE
// multisample extension where the context offers it, else the ES 3.0 calls (multisampled
// storage, a blit as resolve, invalidation as discard), else it is not available.
#include "ferrix/FerrixGLView.h"

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/IGLLayer.h"
#include "ferrix/os/Printer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ferrix
{
namespace
{

// The view most recently initialised; a view's destructor clears it so that it never dangles.
FerrixGLView* FerrixViewInstancePtr = nullptr;

constexpr GLenum GL_MAX_SAMPLES_APPLE = 0x8D57;
constexpr GLenum GL_READ_FRAMEBUFFER_APPLE = 0x8CA8;
constexpr GLenum GL_DRAW_FRAMEBUFFER_APPLE = 0x8CA9;
constexpr GLenum GL_RGBA8_OES = 0x8058;
constexpr GLenum GL_DEPTH24_STENCIL8_OES = 0x88F0;
constexpr GLenum GL_DEPTH_COMPONENT24_OES = 0x81A6;

bool contains(const char* text, const char* part)
{
    return text != nullptr && std::strstr(text, part) != nullptr;
}

template <typename Function>
bool load(const IGLLayer& layer, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(layer.getProcAddress(name));
    return function != nullptr;
}

}  // namespace

struct FerrixGLView::SCalls
{
    void (*genFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*genRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum) = nullptr;
    void (*getRenderbufferParameteriv)(GLenum, GLenum, GLint*) = nullptr;
    // Multisampling; null where the context does not offer it.
    void (*renderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei) = nullptr;
    void (*resolveMultisampleFramebuffer)() = nullptr;
    void (*blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                            GLenum) = nullptr;
    void (*discardFramebuffer)(GLenum, GLsizei, const GLenum*) = nullptr;

    bool hasMultisampling() const
    {
        return renderbufferStorageMultisample != nullptr &&
               (resolveMultisampleFramebuffer != nullptr || blitFramebuffer != nullptr);
    }
};

FerrixGLView::FerrixGLView() = default;

FerrixGLView::~FerrixGLView()
{
    if (m_calls != nullptr)
    {
        destroyFrameBuffer();
    }
    if (FerrixViewInstancePtr == this)
    {
        FerrixViewInstancePtr = nullptr;
    }
}

FerrixGLView* FerrixGLView::FerrixViewInstance()
{
    return FerrixViewInstancePtr;
}

// ---- Initialisation ----

void FerrixGLView::initWithLayer(IGLLayer* layer)
{
    m_layer = layer;
    m_calls.reset();
    if (layer != nullptr)
    {
        m_screenScaleFactor = layer->getScreenScale();
    }
    FerrixViewInstancePtr = this;
    m_viewRenderbuffer = 0;
    m_viewFramebuffer = 0;
    m_depthRenderbuffer = 0;
    m_stencilRenderbuffer = 0;
    m_resolveFramebuffer = 0;
    m_resolveColorbuffer = 0;
    m_backingWidth = 0;
    m_backingHeight = 0;

    const int api = layer != nullptr ? layer->getContextAPI() : 0;
    if (api == 0 || !layer->setCurrentContext() || !loadCalls())
    {
        os::Printer::log("Error while creating OpenGL context....", ELL_ERROR);
        m_calls.reset();
    }

    m_stencil8Supported = false;
    m_packedDepth24Stencil8Supported = false;
    m_depth24Supported = false;
    if (m_calls != nullptr)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        m_stencil8Supported = contains(extensions, "GL_OES_stencil8");
        m_packedDepth24Stencil8Supported = contains(extensions, "GL_OES_packed_depth_stencil");
        m_depth24Supported = contains(extensions, "GL_OES_depth24");
        if (api == 2)
        {
            m_stencil8Supported = true;
        }
    }
    CIPhoneOSDevice::ferrixGLViewHasBeenInitialized();
}

bool FerrixGLView::loadCalls()
{
    auto calls = std::make_unique<SCalls>();
    const IGLLayer& layer = *m_layer;
    if (layer.getContextAPI() == 2)
    {
        calls->genFramebuffers = &glGenFramebuffers;
        calls->deleteFramebuffers = &glDeleteFramebuffers;
        calls->bindFramebuffer = &glBindFramebuffer;
        calls->genRenderbuffers = &glGenRenderbuffers;
        calls->deleteRenderbuffers = &glDeleteRenderbuffers;
        calls->bindRenderbuffer = &glBindRenderbuffer;
        calls->renderbufferStorage = &glRenderbufferStorage;
        calls->framebufferRenderbuffer = &glFramebufferRenderbuffer;
        calls->checkFramebufferStatus = &glCheckFramebufferStatus;
        calls->getRenderbufferParameteriv = &glGetRenderbufferParameteriv;
    }
    else
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!contains(extensions, "GL_OES_framebuffer_object") ||
            !load(layer, calls->genFramebuffers, "glGenFramebuffersOES") ||
            !load(layer, calls->deleteFramebuffers, "glDeleteFramebuffersOES") ||
            !load(layer, calls->bindFramebuffer, "glBindFramebufferOES") ||
            !load(layer, calls->genRenderbuffers, "glGenRenderbuffersOES") ||
            !load(layer, calls->deleteRenderbuffers, "glDeleteRenderbuffersOES") ||
            !load(layer, calls->bindRenderbuffer, "glBindRenderbufferOES") ||
            !load(layer, calls->renderbufferStorage, "glRenderbufferStorageOES") ||
            !load(layer, calls->framebufferRenderbuffer, "glFramebufferRenderbufferOES") ||
            !load(layer, calls->checkFramebufferStatus, "glCheckFramebufferStatusOES") ||
            !load(layer, calls->getRenderbufferParameteriv, "glGetRenderbufferParameterivOES"))
        {
            os::Printer::log("FerrixGLView: the context has no framebuffer objects", ELL_ERROR);
            return false;
        }
    }

    // Entry-point lookups answer every name, so what exists is read from the context itself.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool es3 = version != nullptr && std::strncmp(version, "OpenGL ES 3", 11) == 0;
    if (contains(extensions, "GL_APPLE_framebuffer_multisample"))
    {
        (void)load(layer, calls->renderbufferStorageMultisample,
                   "glRenderbufferStorageMultisampleAPPLE");
        (void)load(layer, calls->resolveMultisampleFramebuffer,
                   "glResolveMultisampleFramebufferAPPLE");
    }
    else if (es3)
    {
        (void)load(layer, calls->renderbufferStorageMultisample,
                   "glRenderbufferStorageMultisample");
        (void)load(layer, calls->blitFramebuffer, "glBlitFramebuffer");
    }
    if (contains(extensions, "GL_EXT_discard_framebuffer"))
    {
        (void)load(layer, calls->discardFramebuffer, "glDiscardFramebufferEXT");
    }
    else if (es3)
    {
        (void)load(layer, calls->discardFramebuffer, "glInvalidateFramebuffer");
    }
    m_calls = std::move(calls);
    return true;
}

void FerrixGLView::setCurrentContext()
{
    if (m_layer != nullptr)
    {
        (void)m_layer->setCurrentContext();
    }
}

// ---- Framebuffer ----

bool FerrixGLView::createFrameBuffer()
{
    if (m_calls == nullptr)
    {
        os::Printer::log("FerrixGLView: no framebuffer without a GL context", ELL_ERROR);
        return false;
    }
    if (m_viewFramebuffer != 0)
    {
        std::fputs("Warning, recreating a framebuffer that already exists, possible memory leak.",
                   stdout);
        // The objects of the old framebuffer would otherwise stay allocated for good.
        destroyFrameBuffer();
    }
    m_screenScaleFactor = std::min(m_screenScaleFactor, m_layer->getScreenScale());
    m_layer->setContentScaleFactor(m_screenScaleFactor);

    GLint maxSamples = 0;
    if (m_calls->hasMultisampling())
    {
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamples);
    }
    const int samples = std::min(static_cast<int>(maxSamples), m_desiredMSAA);
    if (m_activateMSAA && samples > 0)
    {
        return createMultisampled(samples);
    }
    return createSingleSampled();
}

void FerrixGLView::allocateStorage(unsigned int format, int samples)
{
    if (samples > 0)
    {
        m_calls->renderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, m_backingWidth,
                                                m_backingHeight);
    }
    else
    {
        m_calls->renderbufferStorage(GL_RENDERBUFFER, format, m_backingWidth, m_backingHeight);
    }
}

void FerrixGLView::createDepthAndStencil(int samples)
{
    SCalls& gl = *m_calls;
    gl.genRenderbuffers(1, &m_depthRenderbuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
    if (m_packedDepth24Stencil8Supported && m_requestedDepthBits == 24 &&
        m_requestedStencilBits == 8)
    {
        allocateStorage(GL_DEPTH24_STENCIL8_OES, samples);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   m_depthRenderbuffer);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   m_depthRenderbuffer);
        return;
    }
    const bool depth24 = m_depth24Supported && m_requestedDepthBits == 24;
    allocateStorage(depth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16, samples);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                               m_depthRenderbuffer);
    if (m_stencil8Supported && m_requestedStencilBits >= 8)
    {
        gl.genRenderbuffers(1, &m_stencilRenderbuffer);
        gl.bindRenderbuffer(GL_RENDERBUFFER, m_stencilRenderbuffer);
        allocateStorage(GL_STENCIL_INDEX8, samples);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   m_stencilRenderbuffer);
    }
}

bool FerrixGLView::isComplete()
{
    return m_calls->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool FerrixGLView::createSingleSampled()
{
    SCalls& gl = *m_calls;
    gl.genFramebuffers(1, &m_viewFramebuffer);
    gl.genRenderbuffers(1, &m_viewRenderbuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_viewFramebuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, m_viewRenderbuffer);
    m_layer->getDrawableSize(m_backingWidth, m_backingHeight);
    allocateStorage(m_requestedScreenBits > 16 ? GL_RGBA8_OES : GL_RGB565, 0);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               m_viewRenderbuffer);
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &m_backingWidth);
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &m_backingHeight);
    createDepthAndStencil(0);
    if (!isComplete())
    {
        os::Printer::log("failed to make complete framebuffer object.", ELL_ERROR);
        destroyFrameBuffer();
        return false;
    }
    return true;
}

bool FerrixGLView::createMultisampled(int samples)
{
    SCalls& gl = *m_calls;
    const GLenum colourFormat = m_requestedScreenBits > 16 ? GL_RGBA8_OES : GL_RGB565;
    gl.genFramebuffers(1, &m_resolveFramebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
    gl.genRenderbuffers(1, &m_resolveColorbuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, m_resolveColorbuffer);
    m_layer->getDrawableSize(m_backingWidth, m_backingHeight);
    allocateStorage(colourFormat, 0);
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &m_backingWidth);
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &m_backingHeight);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               m_resolveColorbuffer);

    gl.genFramebuffers(1, &m_viewFramebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_viewFramebuffer);
    gl.genRenderbuffers(1, &m_viewRenderbuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, m_viewRenderbuffer);
    allocateStorage(colourFormat, samples);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               m_viewRenderbuffer);
    createDepthAndStencil(samples);

    bool complete = isComplete();
    if (complete)
    {
        gl.bindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
        complete = isComplete();
    }
    if (!complete)
    {
        // An incomplete multisampled framebuffer is reported like a single-sampled one; the
        // process goes on without a framebuffer.
        os::Printer::logf(ELL_ERROR, "Failed to make complete framebuffer object %x",
                          static_cast<unsigned>(gl.checkFramebufferStatus(GL_FRAMEBUFFER)));
        destroyFrameBuffer();
        return false;
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_viewFramebuffer);
    return true;
}

void FerrixGLView::destroyFrameBuffer()
{
    if (m_calls == nullptr)
    {
        return;
    }
    SCalls& gl = *m_calls;
    for (unsigned int* framebuffer : {&m_viewFramebuffer, &m_resolveFramebuffer})
    {
        if (*framebuffer != 0)
        {
            gl.deleteFramebuffers(1, framebuffer);
            *framebuffer = 0;
        }
    }
    for (unsigned int* renderbuffer :
         {&m_viewRenderbuffer, &m_depthRenderbuffer, &m_stencilRenderbuffer, &m_resolveColorbuffer})
    {
        if (*renderbuffer != 0)
        {
            gl.deleteRenderbuffers(1, renderbuffer);
            *renderbuffer = 0;
        }
    }
}

// ---- Presentation ----

void FerrixGLView::flush()
{
    if (m_calls == nullptr || m_viewFramebuffer == 0)
    {
        return;
    }
    SCalls& gl = *m_calls;
    if (m_activateMSAA && m_resolveFramebuffer != 0)
    {
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, m_viewFramebuffer);
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, m_resolveFramebuffer);
        if (gl.resolveMultisampleFramebuffer != nullptr)
        {
            gl.resolveMultisampleFramebuffer();
        }
        else
        {
            gl.blitFramebuffer(0, 0, m_backingWidth, m_backingHeight, 0, 0, m_backingWidth,
                               m_backingHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        if (gl.discardFramebuffer != nullptr)
        {
            const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT,
                                          GL_STENCIL_ATTACHMENT};
            gl.discardFramebuffer(GL_READ_FRAMEBUFFER_APPLE, 3, attachments);
        }
        gl.bindRenderbuffer(GL_RENDERBUFFER, m_resolveColorbuffer);
        (void)m_layer->presentRenderbuffer(m_resolveColorbuffer);
    }
    else
    {
        gl.bindRenderbuffer(GL_RENDERBUFFER, m_viewRenderbuffer);
        (void)m_layer->presentRenderbuffer(m_viewRenderbuffer);
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_viewFramebuffer);
}

}  // namespace ferrix
