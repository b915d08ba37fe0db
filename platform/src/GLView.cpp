// The game's view: an SDL window with an OpenGL ES context, or the headless EGL context. Both
// present the same small surface to the game; only the windowed one produces input.
// Presenting on the window: the view context finishes its frame, the present context (sharing
// its objects) copies the renderbuffer through a framebuffer of its own into a texture, draws
// that turned over the whole window and swaps; then the view context is current again.
#include "platform/GLView.h"

#include "KeptModules.h"
#include "SdlEventTranslator.h"
#include "platform/HeadlessGLContext.h"
#include "platform/ShellEvents.h"

#include "base/Log.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace platform
{
namespace
{

constexpr const char* PRESENT_VERTEX_SHADER =
    "attribute vec2 aPosition;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main()\n"
    "{\n"
    "    vTexCoord = aTexCoord;\n"
    "    gl_Position = vec4(aPosition, 0.0, 1.0);\n"
    "}\n";
constexpr const char* PRESENT_FRAGMENT_SHADER =
    "precision mediump float;\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uFrame;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(uFrame, vTexCoord);\n"
    "}\n";

/// SDL's video drivers that show nothing anyone can see. SDL falls back to them when there is no
/// display; a window run takes them only when SDL_VIDEODRIVER asks for one by name.
bool IsInvisibleDriver(const char* name)
{
    if (name == nullptr)
    {
        return true;
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && std::strcmp(requested, name) == 0)
    {
        return false;
    }
    return std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
           std::strcmp(name, "evdev") == 0;
}

/// Window coordinates (-1 to 1, y up) to drawable coordinates under the turn: the inverse of
/// the engine driver's turn of its projection, so the game comes back upright.
void turnToDrawable(int orientation, float x, float y, float& outX, float& outY)
{
    switch (orientation & 3)
    {
        case 1:
            outX = -y;
            outY = x;
            break;
        case 2:
            outX = -x;
            outY = -y;
            break;
        case 3:
            outX = y;
            outY = -x;
            break;
        default:
            outX = x;
            outY = y;
            break;
    }
}

GLuint compileShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        Logf(LogLevel::Error, "GLView: the presentation shader does not compile");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

void presentedSource(int orientation, int x, int y, int windowWidth, int windowHeight,
                     int drawableWidth, int drawableHeight, int& outX, int& outY)
{
    const float windowX = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(windowWidth);
    const float windowY = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(windowHeight);
    float drawableX = 0.0f;
    float drawableY = 0.0f;
    turnToDrawable(orientation, windowX - 1.0f, windowY - 1.0f, drawableX, drawableY);
    const auto pixel = [](float at, int size)
    {
        const int index =
            static_cast<int>(std::floor((at + 1.0f) * 0.5f * static_cast<float>(size)));
        return index < 0 ? 0 : (index >= size ? size - 1 : index);
    };
    outX = pixel(drawableX, drawableWidth);
    outY = pixel(drawableY, drawableHeight);
}

struct GLView::Impl
{
    GLViewConfig config;
    int glesVersion = 2;
    int widthPx = 0;
    int heightPx = 0;
    std::unique_ptr<HeadlessGLContext> headless;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* gamepad = nullptr;
    std::unique_ptr<SdlEventTranslator> translator;
    SdlClipboard clipboard;
    float contentScale = 1.0f;
    int turn = 0;
    bool keepPresented = false;
    std::vector<std::uint8_t> presented;
    // The presentation context and its objects (windowed only).
    SDL_GLContext presentContext = nullptr;
    GLuint program = 0;
    GLint positionAttribute = -1;
    GLint texCoordAttribute = -1;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    /// The picture laid over the window while a page owns the screen.
    GLuint overlayTexture = 0;
    GLint textureWidth = 0;
    GLint textureHeight = 0;
    GLenum textureFormat = 0;
    bool presentFailureLogged = false;
    bool overlayFailureLogged = false;

    ~Impl()
    {
        if (gamepad != nullptr)
        {
            SDL_GameControllerClose(gamepad);
        }
        if (presentContext != nullptr)
        {
            if (SDL_GL_MakeCurrent(window, presentContext) == 0)
            {
                glDeleteProgram(program);
                glDeleteFramebuffers(1, &framebuffer);
                glDeleteTextures(1, &texture);
                glDeleteTextures(1, &overlayTexture);
            }
            SDL_GL_DeleteContext(presentContext);
        }
        if (context != nullptr)
        {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr)
        {
            SDL_DestroyWindow(window);
        }
        if (translator != nullptr)
        {
            SDL_Quit();
        }
    }

    bool openWindow();
    bool createContext(int major, int minor);
    bool createPresentContext();
    bool presentOnWindow(GLuint renderbuffer);
    void drawQuad(GLuint quadTexture, const std::array<GLfloat, 8>& positions,
                  const std::array<GLfloat, 8>& texCoords);
    void drawLastFrame();
    bool presentOverlayOnWindow(const std::vector<std::uint8_t>& rgba, int width, int height,
                                const std::array<GLfloat, 8>& positions);
    void keepWindowPicture();
    void composeOverlay(const std::vector<std::uint8_t>& rgba, int width, int height, int leftPx,
                        int topPx, int overlayWidthPx, int overlayHeightPx);
    bool keepHeadlessPicture(GLuint renderbuffer);
    void openFirstGamepad(IShellListener* listener);
    void drawableSize(int& widthPx, int& heightPx) const;
};

void GLView::Impl::drawableSize(int& widthPx, int& heightPx) const
{
    const int shortPt = std::min(config.widthPt, config.heightPt);
    const int longPt = std::max(config.widthPt, config.heightPt);
    widthPx = static_cast<int>(static_cast<float>(shortPt) * contentScale);
    heightPx = static_cast<int>(static_cast<float>(longPt) * contentScale);
}

bool GLView::Impl::createPresentContext()
{
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    presentContext = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (presentContext == nullptr)
    {
        Logf(LogLevel::Error, "GLView: no presentation context: %s", SDL_GetError());
        SDL_GL_MakeCurrent(window, context);
        return false;
    }
    // The new context is current now.
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, PRESENT_VERTEX_SHADER);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, PRESENT_FRAGMENT_SHADER);
    if (vertexShader != 0 && fragmentShader != 0)
    {
        program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            Logf(LogLevel::Error, "GLView: the presentation shader does not link");
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (program != 0)
    {
        positionAttribute = glGetAttribLocation(program, "aPosition");
        texCoordAttribute = glGetAttribLocation(program, "aTexCoord");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uFrame"), 0);
        glGenFramebuffers(1, &framebuffer);
        for (GLuint* made : {&texture, &overlayTexture})
        {
            glGenTextures(1, made);
            glBindTexture(GL_TEXTURE_2D, *made);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glDisable(GL_DITHER);
    }
    SDL_GL_MakeCurrent(window, context);
    return program != 0;
}

bool GLView::Impl::presentOnWindow(GLuint renderbuffer)
{
    // Objects shared between contexts show another context's rendering once it has finished
    // and they are attached again.
    glFinish();
    if (SDL_GL_MakeCurrent(window, presentContext) != 0)
    {
        SDL_GL_MakeCurrent(window, context);
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    bool shown = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (shown)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        GLint width = 0;
        GLint height = 0;
        GLint alphaBits = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_ALPHA_SIZE, &alphaBits);
        // A copy takes only the components the source has.
        const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
        glBindTexture(GL_TEXTURE_2D, texture);
        if (width != textureWidth || height != textureHeight || format != textureFormat)
        {
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                         GL_UNSIGNED_BYTE, nullptr);
            textureWidth = width;
            textureHeight = height;
            textureFormat = format;
        }
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        // Still bound here, the view's renderbuffer would outlive the view's deletion of it in
        // its own context: the driver would keep its storage to the process's end.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawLastFrame();
        keepWindowPicture();
        shown = glGetError() == GL_NO_ERROR;
    }
    SDL_GL_SwapWindow(window);
    SDL_GL_MakeCurrent(window, context);
    return shown;
}

void GLView::Impl::drawQuad(GLuint quadTexture, const std::array<GLfloat, 8>& positions,
                            const std::array<GLfloat, 8>& texCoords)
{
    glViewport(0, 0, widthPx, heightPx);
    glUseProgram(program);
    glBindTexture(GL_TEXTURE_2D, quadTexture);
    glVertexAttribPointer(static_cast<GLuint>(positionAttribute), 2, GL_FLOAT, GL_FALSE, 0,
                          positions.data());
    glVertexAttribPointer(static_cast<GLuint>(texCoordAttribute), 2, GL_FLOAT, GL_FALSE, 0,
                          texCoords.data());
    glEnableVertexAttribArray(static_cast<GLuint>(positionAttribute));
    glEnableVertexAttribArray(static_cast<GLuint>(texCoordAttribute));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GLView::Impl::drawLastFrame()
{
    // The frame texture holds the last copy of the view's renderbuffer.
    const std::array<GLfloat, 8> positions = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    std::array<GLfloat, 8> texCoords{};
    for (std::size_t corner = 0; corner < 4; ++corner)
    {
        float x = 0.0f;
        float y = 0.0f;
        turnToDrawable(turn, positions[2 * corner], positions[2 * corner + 1], x, y);
        texCoords[2 * corner] = (x + 1.0f) * 0.5f;
        texCoords[2 * corner + 1] = (y + 1.0f) * 0.5f;
    }
    drawQuad(texture, positions, texCoords);
}

void GLView::Impl::keepWindowPicture()
{
    if (keepPresented)
    {
        presented.assign(
            static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4u, 0);
        glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, presented.data());
    }
}

bool GLView::Impl::presentOverlayOnWindow(const std::vector<std::uint8_t>& rgba, int width,
                                          int height, const std::array<GLfloat, 8>& positions)
{
    if (SDL_GL_MakeCurrent(window, presentContext) != 0)
    {
        SDL_GL_MakeCurrent(window, context);
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPx, heightPx);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (textureWidth > 0)
    {
        drawLastFrame();
    }
    glBindTexture(GL_TEXTURE_2D, overlayTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // Rows top first: the picture's first row goes to the rectangle's top.
    const std::array<GLfloat, 8> texCoords = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    drawQuad(overlayTexture, positions, texCoords);
    keepWindowPicture();
    const bool shown = glGetError() == GL_NO_ERROR;
    SDL_GL_SwapWindow(window);
    SDL_GL_MakeCurrent(window, context);
    return shown;
}

void GLView::Impl::composeOverlay(const std::vector<std::uint8_t>& rgba, int width, int height,
                                  int leftPx, int topPx, int overlayWidthPx, int overlayHeightPx)
{
    const std::size_t windowBytes =
        static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4u;
    if (presented.size() != windowBytes)
    {
        presented.assign(windowBytes, 0);
        for (std::size_t alpha = 3; alpha < windowBytes; alpha += 4)
        {
            presented[alpha] = 255;
        }
    }
    const int firstRow = std::max(topPx, 0);
    const int lastRow = std::min(topPx + overlayHeightPx, heightPx);
    const int firstColumn = std::max(leftPx, 0);
    const int lastColumn = std::min(leftPx + overlayWidthPx, widthPx);
    for (int row = firstRow; row < lastRow; ++row)
    {
        const std::size_t sourceRow = static_cast<std::size_t>(static_cast<long long>(row - topPx) *
                                                               height / overlayHeightPx);
        // The kept picture's rows run bottom-up.
        const std::size_t targetRow = static_cast<std::size_t>(heightPx - 1 - row);
        for (int column = firstColumn; column < lastColumn; ++column)
        {
            const std::size_t sourceColumn = static_cast<std::size_t>(
                static_cast<long long>(column - leftPx) * width / overlayWidthPx);
            std::copy_n(rgba.begin() +
                            static_cast<std::ptrdiff_t>(
                                (sourceRow * static_cast<std::size_t>(width) + sourceColumn) * 4u),
                        4,
                        presented.begin() + static_cast<std::ptrdiff_t>(
                                                (targetRow * static_cast<std::size_t>(widthPx) +
                                                 static_cast<std::size_t>(column)) *
                                                4u));
        }
    }
}

bool GLView::Impl::keepHeadlessPicture(GLuint renderbuffer)
{
    // Read through a framebuffer of its own; the view binds its framebuffer again afterwards.
    int width = 0;
    int height = 0;
    drawableSize(width, height);
    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    std::vector<std::uint8_t> drawable(static_cast<std::size_t>(width) *
                                       static_cast<std::size_t>(height) * 4u);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, drawable.data());
    glDeleteFramebuffers(1, &reader);
    if (glGetError() != GL_NO_ERROR)
    {
        Logf(LogLevel::Error, "GLView: the presented picture cannot be read");
        presented.clear();
        return false;
    }
    presented.assign(static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4u,
                     0);
    for (int y = 0; y < heightPx; ++y)
    {
        for (int x = 0; x < widthPx; ++x)
        {
            int sourceX = 0;
            int sourceY = 0;
            presentedSource(turn, x, y, widthPx, heightPx, width, height, sourceX, sourceY);
            const std::size_t from =
                (static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(sourceX)) *
                4u;
            const std::size_t to =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(widthPx) +
                 static_cast<std::size_t>(x)) *
                4u;
            std::copy_n(drawable.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        presented.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return true;
}

bool GLView::Impl::createContext(int major, int minor)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
}

bool GLView::Impl::openWindow()
{
    // The program handles SIGINT and SIGTERM itself, and a finger must not also arrive as a
    // mouse click nor the mouse as a second touch.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    constexpr const char* NO_DISPLAY_HINT =
        "set DISPLAY, run with --headless, or run under xvfb-run";
    const std::set<std::string> modulesBefore = loadedModules();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    {
        Logf(LogLevel::Error, "GLView: no window can be opened (%s): %s", SDL_GetError(),
             NO_DISPLAY_HINT);
        return false;
    }
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver()))
    {
        Logf(LogLevel::Error,
             "GLView: there is no display to open the window on (SDL video "
             "driver \"%s\"): %s",
             SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "none",
             NO_DISPLAY_HINT);
        SDL_Quit();
        return false;
    }
    translator = std::make_unique<SdlEventTranslator>(
        static_cast<float>(config.widthPt), static_cast<float>(config.heightPt), config.scale);
    // SDL starts with text input on where there is no on-screen keyboard.
    translator->setTextInputActive(SDL_IsTextInputActive() == SDL_TRUE);

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Depth and stencil belong to the engine view's framebuffer, not to the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    widthPx = static_cast<int>(static_cast<float>(config.widthPt) * config.scale);
    heightPx = static_cast<int>(static_cast<float>(config.heightPt) * config.scale);
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              widthPx, heightPx, SDL_WINDOW_OPENGL);
    // The window has loaded the GL library and its driver: SDL_Quit must not unload them.
    keepModulesLoadedSince(modulesBefore);
    if (window == nullptr)
    {
        Logf(LogLevel::Error, "GLView: SDL_CreateWindow failed: %s", SDL_GetError());
        return false;
    }
    glesVersion = config.glesVersion == 1 ? 1 : 2;
    if (glesVersion == 1 || !createContext(2, 0))
    {
        if (glesVersion == 2)
        {
            Logf(LogLevel::Warning, "GLView: no OpenGL ES 2.0 context (%s), trying ES 1.1",
                 SDL_GetError());
        }
        glesVersion = 1;
        if (!createContext(1, 1))
        {
            Logf(LogLevel::Error, "GLView: no OpenGL ES context: %s", SDL_GetError());
            return false;
        }
    }
    SDL_GL_GetDrawableSize(window, &widthPx, &heightPx);
    if (!createPresentContext())
    {
        return false;
    }
    // The frame clock paces the frames; the swap must not wait for the display as well.
    SDL_GL_SetSwapInterval(0);
    openFirstGamepad(nullptr);
    return true;
}

void GLView::Impl::openFirstGamepad(IShellListener* listener)
{
    if (gamepad != nullptr)
    {
        return;
    }
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        if (SDL_IsGameController(index) == SDL_TRUE)
        {
            gamepad = SDL_GameControllerOpen(index);
            if (gamepad != nullptr)
            {
                // A pad with a motion sensor stands in for the handset's accelerometer.
                if (SDL_GameControllerHasSensor(gamepad, SDL_SENSOR_ACCEL) == SDL_TRUE)
                {
                    (void)SDL_GameControllerSetSensorEnabled(gamepad, SDL_SENSOR_ACCEL, SDL_TRUE);
                }
                if (listener != nullptr)
                {
                    listener->onGamepadConnected(true);
                }
                return;
            }
        }
    }
}

GLView::GLView(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

GLView::~GLView() = default;

std::unique_ptr<GLView> GLView::create(const GLViewConfig& config)
{
    if (config.widthPt <= 0 || config.heightPt <= 0 || !(config.scale > 0.0f))
    {
        Logf(LogLevel::Error, "GLView: bad view size %dx%d at scale %g", config.widthPt,
             config.heightPt, static_cast<double>(config.scale));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    impl->contentScale = config.scale;
    if (config.headless)
    {
        impl->widthPx = static_cast<int>(static_cast<float>(config.widthPt) * config.scale);
        impl->heightPx = static_cast<int>(static_cast<float>(config.heightPt) * config.scale);
        impl->glesVersion = config.glesVersion == 1 ? 1 : 2;
        if (impl->glesVersion == 2)
        {
            impl->headless = HeadlessGLContext::create(2, impl->widthPx, impl->heightPx);
        }
        if (impl->headless == nullptr)
        {
            impl->headless = HeadlessGLContext::create(1, impl->widthPx, impl->heightPx);
            impl->glesVersion = 1;
        }
        if (impl->headless == nullptr)
        {
            return nullptr;
        }
    }
    else if (!impl->openWindow())
    {
        return nullptr;
    }
    return std::unique_ptr<GLView>(new GLView(std::move(impl)));
}

bool GLView::isHeadless() const
{
    return m_impl->headless != nullptr;
}

int GLView::glesVersion() const
{
    return m_impl->glesVersion;
}

int GLView::boundsWidthPt() const
{
    return m_impl->config.widthPt;
}

int GLView::boundsHeightPt() const
{
    return m_impl->config.heightPt;
}

float GLView::contentScale() const
{
    return m_impl->config.scale;
}

int GLView::backingWidthPx() const
{
    return m_impl->widthPx;
}

int GLView::backingHeightPx() const
{
    return m_impl->heightPx;
}

int GLView::getContextAPI() const
{
    return m_impl->glesVersion;
}

bool GLView::setCurrentContext()
{
    if (m_impl->window != nullptr)
    {
        return SDL_GL_MakeCurrent(m_impl->window, m_impl->context) == 0;
    }
    return true;
}

void* GLView::getProcAddress(const char* name) const
{
    if (m_impl->window != nullptr)
    {
        return SDL_GL_GetProcAddress(name);
    }
    return HeadlessGLContext::getProcAddress(name);
}

float GLView::getScreenScale() const
{
    return m_impl->config.scale;
}

void GLView::setContentScaleFactor(float scale)
{
    if (scale > 0.0f)
    {
        m_impl->contentScale = scale;
    }
}

void GLView::getDrawableSize(int& widthPx, int& heightPx) const
{
    m_impl->drawableSize(widthPx, heightPx);
}

void GLView::setPresentationTurn(int orientation)
{
    m_impl->turn = orientation & 3;
}

int GLView::getPresentationTurn() const
{
    return m_impl->turn;
}

bool GLView::presentRenderbuffer(unsigned int renderbuffer)
{
    Impl& impl = *m_impl;
    if (impl.window == nullptr)
    {
        // A headless frame ends drawn, as a window's present waits for its frame: llvmpipe
        // queues flushed frames and may rasterize seventy of them at once, much later, so a
        // frame's drawing showed in another frame's time.
        glFinish();
        return !impl.keepPresented || impl.glesVersion != 2 ||
               impl.keepHeadlessPicture(renderbuffer);
    }
    if (impl.program == 0)
    {
        SDL_GL_SwapWindow(impl.window);
        return false;
    }
    const bool shown = impl.presentOnWindow(renderbuffer);
    if (!shown && !impl.presentFailureLogged)
    {
        Logf(LogLevel::Error, "GLView: the frame could not be shown on the window");
        impl.presentFailureLogged = true;
    }
    return shown;
}

bool GLView::presentOverlay(const std::vector<std::uint8_t>& rgba, int width, int height,
                            int leftPx, int topPx, int widthPx, int heightPx)
{
    Impl& impl = *m_impl;
    const bool consistent =
        width > 0 && height > 0 && widthPx > 0 && heightPx > 0 &&
        rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    bool shown = false;
    if (consistent && impl.window == nullptr)
    {
        if (impl.keepPresented)
        {
            impl.composeOverlay(rgba, width, height, leftPx, topPx, widthPx, heightPx);
        }
        shown = true;
    }
    else if (consistent && impl.program != 0)
    {
        const auto toX = [&impl](int px)
        { return 2.0f * static_cast<float>(px) / static_cast<float>(impl.widthPx) - 1.0f; };
        const auto toY = [&impl](int px)
        { return 1.0f - 2.0f * static_cast<float>(px) / static_cast<float>(impl.heightPx); };
        const std::array<GLfloat, 8> positions = {toX(leftPx),           toY(topPx + heightPx),
                                                  toX(leftPx + widthPx), toY(topPx + heightPx),
                                                  toX(leftPx),           toY(topPx),
                                                  toX(leftPx + widthPx), toY(topPx)};
        shown = impl.presentOverlayOnWindow(rgba, width, height, positions);
    }
    if (!shown && !impl.overlayFailureLogged)
    {
        Logf(LogLevel::Error,
             "GLView: a picture of %dx%d (%zu bytes) cannot be laid over "
             "the window at %dx%d",
             width, height, rgba.size(), widthPx, heightPx);
        impl.overlayFailureLogged = true;
    }
    return shown;
}

void GLView::clearFrame()
{
    int width = 0;
    int height = 0;
    m_impl->drawableSize(width, height);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLView::setKeepPresentedPixels(bool keep)
{
    m_impl->keepPresented = keep;
}

bool GLView::readPresentedPixels(std::vector<std::uint8_t>& rgba) const
{
    if (m_impl->presented.empty())
    {
        Logf(LogLevel::Error, "GLView: no presented picture was kept");
        return false;
    }
    rgba = m_impl->presented;
    return true;
}

void GLView::setTextInput(bool on)
{
    if (m_impl->window == nullptr)
    {
        return;
    }
    if (on)
    {
        SDL_StartTextInput();
    }
    else
    {
        SDL_StopTextInput();
    }
    m_impl->translator->setTextInputActive(on);
}

SdlClipboard* GLView::getClipboard()
{
    return m_impl->window != nullptr ? &m_impl->clipboard : nullptr;
}

void GLView::pollEvents(IShellListener& listener)
{
    if (m_impl->window == nullptr)
    {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
    {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
        {
            m_impl->openFirstGamepad(&listener);
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEREMOVED && m_impl->gamepad != nullptr &&
            event.cdevice.which ==
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_impl->gamepad)))
        {
            SDL_GameControllerClose(m_impl->gamepad);
            m_impl->gamepad = nullptr;
            m_impl->openFirstGamepad(&listener);
            if (m_impl->gamepad == nullptr)
            {
                listener.onGamepadConnected(false);
            }
            continue;
        }
        m_impl->translator->translate(event, listener);
    }
}

}  // namespace platform
