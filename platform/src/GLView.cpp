// The game's view: an SDL window with an OpenGL ES context, or the headless EGL context. Both
// present the same small surface to the game; only the windowed one produces input.
#include "platform/GLView.h"

#include "SdlEventTranslator.h"
#include "platform/HeadlessGLContext.h"
#include "platform/ShellEvents.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>

namespace platform
{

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

    ~Impl()
    {
        if (gamepad != nullptr)
        {
            SDL_GameControllerClose(gamepad);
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
    void openFirstGamepad(IShellListener* listener);
};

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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "GLView: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    translator = std::make_unique<SdlEventTranslator>(
        static_cast<float>(config.widthPt), static_cast<float>(config.heightPt), config.scale);

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    widthPx = static_cast<int>(static_cast<float>(config.widthPt) * config.scale);
    heightPx = static_cast<int>(static_cast<float>(config.heightPt) * config.scale);
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              widthPx, heightPx, SDL_WINDOW_OPENGL);
    if (window == nullptr)
    {
        std::fprintf(stderr, "GLView: SDL_CreateWindow failed: %s\n", SDL_GetError());
        return false;
    }
    glesVersion = 2;
    if (!createContext(2, 0))
    {
        std::fprintf(stderr, "GLView: no OpenGL ES 2.0 context (%s), trying ES 1.1\n",
                     SDL_GetError());
        glesVersion = 1;
        if (!createContext(1, 1))
        {
            std::fprintf(stderr, "GLView: no OpenGL ES context: %s\n", SDL_GetError());
            return false;
        }
    }
    // The frame clock paces the frames; the swap must not wait for the display as well.
    SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(window, &widthPx, &heightPx);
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
        std::fprintf(stderr, "GLView: bad view size %dx%d at scale %g\n", config.widthPt,
                     config.heightPt, static_cast<double>(config.scale));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    if (config.headless)
    {
        impl->widthPx = static_cast<int>(static_cast<float>(config.widthPt) * config.scale);
        impl->heightPx = static_cast<int>(static_cast<float>(config.heightPt) * config.scale);
        impl->headless = HeadlessGLContext::create(2, impl->widthPx, impl->heightPx);
        impl->glesVersion = 2;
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

void GLView::setCurrentContext()
{
    if (m_impl->window != nullptr)
    {
        SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    }
}

void GLView::clearFrame()
{
    glViewport(0, 0, m_impl->widthPx, m_impl->heightPx);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLView::flush()
{
    if (m_impl->window != nullptr)
    {
        SDL_GL_SwapWindow(m_impl->window);
    }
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

bool GLView::readPixels(std::vector<std::uint8_t>& rgba) const
{
    if (m_impl->headless != nullptr)
    {
        return m_impl->headless->readPixels(rgba);
    }
    rgba.assign(
        static_cast<std::size_t>(m_impl->widthPx) * static_cast<std::size_t>(m_impl->heightPx) * 4u,
        0);
    glReadPixels(0, 0, m_impl->widthPx, m_impl->heightPx, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        std::fprintf(stderr, "GLView: glReadPixels failed with 0x%x\n", error);
        return false;
    }
    return true;
}

}  // namespace platform
