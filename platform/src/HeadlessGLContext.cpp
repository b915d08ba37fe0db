#include "platform/HeadlessGLContext.h"

#include "KeptModules.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

// Design: creation walks display -> context -> framebuffer, each step filling Impl, and Impl's
// destructor undoes whatever exists, so a failure at any step just drops the Impl. The context
// has no surface at all; everything draws into the framebuffer object.
// Both ES versions go through the GLES2 headers: the OES_framebuffer_object and OES format
// enums that ES 1.1 uses have the same values as the ES 2.0 core ones and the GLES2 OES ones,
// and the functions shared by both versions dispatch to whichever context is current.

namespace platform
{
namespace
{

constexpr const char* LOG_PREFIX = "HeadlessGLContext";

void logEglFailure(const char* call)
{
    std::fprintf(stderr, "%s: %s failed (EGL error 0x%04x)\n", LOG_PREFIX, call,
                 static_cast<unsigned>(eglGetError()));
}

void logFailure(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", LOG_PREFIX, what);
}

/// Checks the GL error flag after `call`; logs and returns false when it is set.
bool glSucceeded(const char* call)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
    {
        return true;
    }
    std::fprintf(stderr, "%s: %s failed (GL error 0x%04x)\n", LOG_PREFIX, call,
                 static_cast<unsigned>(error));
    return false;
}

/// Whether the space-separated extension list names `name` exactly; null lists name nothing.
bool hasExtension(const char* list, std::string_view name)
{
    if (list == nullptr)
    {
        return false;
    }
    std::string_view rest(list);
    while (!rest.empty())
    {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == name)
        {
            return true;
        }
        if (end == std::string_view::npos)
        {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return false;
}

bool hasGlExtension(std::string_view name)
{
    return hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

/// Framebuffer-object entry points: core in ES 2.0, OES_framebuffer_object in ES 1.1.
struct FramebufferCalls
{
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

template <typename Function>
bool loadCall(Function& call, const char* name)
{
    call = reinterpret_cast<Function>(eglGetProcAddress(name));
    if (call == nullptr)
    {
        std::fprintf(stderr, "%s: eglGetProcAddress(\"%s\") failed\n", LOG_PREFIX, name);
    }
    return call != nullptr;
}

bool loadFramebufferCalls(int glesVersion, FramebufferCalls& calls)
{
    if (glesVersion >= 2)
    {
        calls = {glGenFramebuffers,     glDeleteFramebuffers,      glBindFramebuffer,
                 glGenRenderbuffers,    glDeleteRenderbuffers,     glBindRenderbuffer,
                 glRenderbufferStorage, glFramebufferRenderbuffer, glCheckFramebufferStatus};
        return true;
    }
    if (!hasGlExtension("GL_OES_framebuffer_object"))
    {
        logFailure("GL_OES_framebuffer_object is missing from the ES 1.1 context");
        return false;
    }
    return loadCall(calls.genFramebuffers, "glGenFramebuffersOES") &&
           loadCall(calls.deleteFramebuffers, "glDeleteFramebuffersOES") &&
           loadCall(calls.bindFramebuffer, "glBindFramebufferOES") &&
           loadCall(calls.genRenderbuffers, "glGenRenderbuffersOES") &&
           loadCall(calls.deleteRenderbuffers, "glDeleteRenderbuffersOES") &&
           loadCall(calls.bindRenderbuffer, "glBindRenderbufferOES") &&
           loadCall(calls.renderbufferStorage, "glRenderbufferStorageOES") &&
           loadCall(calls.framebufferRenderbuffer, "glFramebufferRenderbufferOES") &&
           loadCall(calls.checkFramebufferStatus, "glCheckFramebufferStatusOES");
}

EGLDisplay surfacelessDisplay()
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr)
    {
        return EGL_NO_DISPLAY;  // EGL 1.4 without client extensions: EGL_BAD_DISPLAY is set.
    }
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_base") ||
        !hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        return EGL_NO_DISPLAY;
    }
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

// ---- Impl ----

struct HeadlessGLContext::Impl
{
    int glesVersion = 0;
    int widthPx = 0;
    int heightPx = 0;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool displayInitialised = false;
    EGLContext context = EGL_NO_CONTEXT;
    FramebufferCalls calls;
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;

    enum class DisplayState
    {
        OPEN,
        IN_USE,
        FAILED,
    };

    ~Impl();

    [[nodiscard]] DisplayState initialiseDisplay(EGLDisplay candidate, const char* name);
    [[nodiscard]] bool openDisplay();
    [[nodiscard]] bool createContext();
    [[nodiscard]] bool createFramebuffer();
};

HeadlessGLContext::Impl::~Impl()
{
    // Runs on partly built instances too, so every step checks what exists.
    if (context != EGL_NO_CONTEXT)
    {
        const bool haveGlObjects = framebuffer != 0 || colourBuffer != 0 || depthBuffer != 0;
        if (haveGlObjects && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        {
            calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
            calls.deleteFramebuffers(1, &framebuffer);
            calls.deleteRenderbuffers(1, &colourBuffer);
            calls.deleteRenderbuffers(1, &depthBuffer);
        }
        if (eglGetCurrentContext() == context)
        {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, context);
    }
    // An instance refused for a display in use leaves this thread's EGL state to its owner.
    if (displayInitialised)
    {
        eglTerminate(display);
        eglReleaseThread();
    }
}

HeadlessGLContext::Impl::DisplayState HeadlessGLContext::Impl::initialiseDisplay(
    EGLDisplay candidate, const char* name)
{
    // EGL keeps one display per platform and process, and eglTerminate ends every context on it,
    // so an instance never shares a display someone else initialised.
    if (eglQueryString(candidate, EGL_VERSION) != nullptr)
    {
        std::fprintf(stderr, "%s: the %s EGL display is already initialised in this process\n",
                     LOG_PREFIX, name);
        return DisplayState::IN_USE;
    }
    eglGetError();  // Clears the EGL_NOT_INITIALIZED the probe above raised.
    EGLint major = 0;
    EGLint minor = 0;
    const std::set<std::string> modulesBefore = loadedModules();
    if (!eglInitialize(candidate, &major, &minor))
    {
        std::fprintf(stderr, "%s: eglInitialize(%s display) failed (EGL error 0x%04x)\n",
                     LOG_PREFIX, name, static_cast<unsigned>(eglGetError()));
        return DisplayState::FAILED;
    }
    keepModulesLoadedSince(modulesBefore);
    display = candidate;
    displayInitialised = true;
    return DisplayState::OPEN;
}

bool HeadlessGLContext::Impl::openDisplay()
{
    // Without this Mesa would pick a GPU driver where a render node exists; tests want the same
    // software rasteriser everywhere. An existing value, even "0", wins.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    const EGLDisplay surfaceless = surfacelessDisplay();
    if (surfaceless != EGL_NO_DISPLAY)
    {
        const DisplayState state = initialiseDisplay(surfaceless, "surfaceless");
        if (state != DisplayState::FAILED)
        {
            return state == DisplayState::OPEN;
        }
    }
    else
    {
        std::fprintf(stderr,
                     "%s: eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA) failed (EGL "
                     "error 0x%04x), trying the default display\n",
                     LOG_PREFIX, static_cast<unsigned>(eglGetError()));
    }
    const EGLDisplay fallback = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (fallback == EGL_NO_DISPLAY)
    {
        logEglFailure("eglGetDisplay(EGL_DEFAULT_DISPLAY)");
        return false;
    }
    return initialiseDisplay(fallback, "default") == DisplayState::OPEN;
}

bool HeadlessGLContext::Impl::createContext()
{
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!hasExtension(displayExtensions, "EGL_KHR_surfaceless_context"))
    {
        logFailure("EGL_KHR_surfaceless_context is missing from the EGL display");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        logEglFailure("eglBindAPI(EGL_OPENGL_ES_API)");
        return false;
    }

    // The surfaceless platform offers only pbuffer configs, so the surface type must not
    // default to windows; the config's buffers are never used, the framebuffer object is.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE,
        EGL_DONT_CARE,
        EGL_RENDERABLE_TYPE,
        glesVersion == 1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount))
    {
        logEglFailure("eglChooseConfig");
        return false;
    }
    if (configCount == 0)
    {
        if (!hasExtension(displayExtensions, "EGL_KHR_no_config_context"))
        {
            logFailure("eglChooseConfig found no config for the requested ES version");
            return false;
        }
        config = EGL_NO_CONFIG_KHR;
    }

    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, glesVersion, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        logEglFailure("eglCreateContext");
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        logEglFailure("eglMakeCurrent(no surface)");
        return false;
    }
    return true;
}

bool HeadlessGLContext::Impl::createFramebuffer()
{
    if (!loadFramebufferCalls(glesVersion, calls))
    {
        return false;
    }
    if (!hasGlExtension("GL_OES_rgb8_rgba8"))
    {
        logFailure("GL_OES_rgb8_rgba8 is missing, no RGBA8 colour buffer");
        return false;
    }
    GLint maxSizePx = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSizePx);
    if (widthPx > maxSizePx || heightPx > maxSizePx)
    {
        std::fprintf(stderr, "%s: %dx%d exceeds GL_MAX_RENDERBUFFER_SIZE %d\n", LOG_PREFIX, widthPx,
                     heightPx, maxSizePx);
        return false;
    }

    const bool packedDepthStencil = hasGlExtension("GL_OES_packed_depth_stencil");
    GLenum depthFormat = GL_DEPTH_COMPONENT16;
    if (packedDepthStencil)
    {
        depthFormat = GL_DEPTH24_STENCIL8_OES;
    }
    else if (hasGlExtension("GL_OES_depth24"))
    {
        depthFormat = GL_DEPTH_COMPONENT24_OES;
    }

    calls.genRenderbuffers(1, &colourBuffer);
    calls.bindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    calls.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, widthPx, heightPx);
    if (!glSucceeded("glRenderbufferStorage(GL_RGBA8_OES)"))
    {
        return false;
    }
    calls.genRenderbuffers(1, &depthBuffer);
    calls.bindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    calls.renderbufferStorage(GL_RENDERBUFFER, depthFormat, widthPx, heightPx);
    if (!glSucceeded("glRenderbufferStorage(depth)"))
    {
        return false;
    }
    calls.bindRenderbuffer(GL_RENDERBUFFER, 0);

    calls.genFramebuffers(1, &framebuffer);
    calls.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colourBuffer);
    calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
    if (packedDepthStencil)
    {
        calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      depthBuffer);
    }
    if (!glSucceeded("glFramebufferRenderbuffer"))
    {
        return false;
    }
    const GLenum status = calls.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        std::fprintf(stderr, "%s: glCheckFramebufferStatus returned 0x%04x\n", LOG_PREFIX,
                     static_cast<unsigned>(status));
        return false;
    }
    glViewport(0, 0, widthPx, heightPx);
    return glSucceeded("glViewport");
}

// ---- HeadlessGLContext ----

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int glesVersion, int widthPx,
                                                             int heightPx)
{
    if ((glesVersion != 1 && glesVersion != 2) || widthPx <= 0 || heightPx <= 0)
    {
        std::fprintf(stderr, "%s: cannot make ES %d with a %dx%d framebuffer\n", LOG_PREFIX,
                     glesVersion, widthPx, heightPx);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->glesVersion = glesVersion;
    impl->widthPx = widthPx;
    impl->heightPx = heightPx;
    if (!impl->openDisplay() || !impl->createContext() || !impl->createFramebuffer())
    {
        return nullptr;
    }
    return std::unique_ptr<HeadlessGLContext>(new HeadlessGLContext(std::move(impl)));
}

HeadlessGLContext::HeadlessGLContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

HeadlessGLContext::~HeadlessGLContext() = default;

int HeadlessGLContext::glesVersion() const
{
    return m_impl->glesVersion;
}

int HeadlessGLContext::widthPx() const
{
    return m_impl->widthPx;
}

int HeadlessGLContext::heightPx() const
{
    return m_impl->heightPx;
}

std::uint32_t HeadlessGLContext::framebuffer() const
{
    return m_impl->framebuffer;
}

void* HeadlessGLContext::getProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool HeadlessGLContext::readPixels(std::vector<std::uint8_t>& rgba) const
{
    if (eglGetCurrentContext() != m_impl->context)
    {
        logFailure("readPixels: the context is not current on this thread");
        return false;
    }
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    m_impl->calls.bindFramebuffer(GL_FRAMEBUFFER, m_impl->framebuffer);

    rgba.resize(static_cast<std::size_t>(m_impl->widthPx) *
                static_cast<std::size_t>(m_impl->heightPx) * 4);
    // RGBA8 rows are whole multiples of 4 bytes, so the default pack alignment leaves no gaps.
    glReadPixels(0, 0, m_impl->widthPx, m_impl->heightPx, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const bool ok = glSucceeded("glReadPixels");
    m_impl->calls.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    return ok;
}

}  // namespace platform
