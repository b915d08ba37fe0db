// The game's view: the first tick brings the engine and the application up, every tick runs
// one application frame. Platform pages (Game Center, the cross-promotion page, the social
// portal) and movies do not exist on the desktop: their requests are answered as closed at once.
#include "Shell/EAGLView.h"

#include "Core/Application/Application.h"
#include "Core/IO/TouchScreenIPhone.h"
#include "Core/InputManager/InputManager.h"
#include "Shell/CragfallAppDelegate.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/SEvent.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Printer.h"
#include "platform/FrameClock.h"
#include "platform/GLView.h"

#include <vector>

namespace
{

/// Refreshes per frame: every second refresh, 30 frames per second on a 60 Hz screen.
constexpr int FRAME_INTERVAL_REFRESHES = 2;
/// Gamepad controls fed from the window system: buttons from 0, the triggers after them, the
/// two sticks on the first two stick slots.
constexpr int FIRST_TRIGGER_CONTROL = platform::GAMEPAD_BUTTON_COUNT;
constexpr int STICK_AXES = 4;

Application& App()
{
    return Singleton<Application>::s_inst;
}

}  // namespace

EAGLView::EAGLView(platform::GLView* view, platform::FrameClock& clock, EAGLViewConfig config)
    : m_view(view), m_clock(clock), m_config(config)
{
    if (m_view != nullptr)
    {
        m_config.widthPt = m_view->boundsWidthPt();
        m_config.heightPt = m_view->boundsHeightPt();
        m_config.scale = m_view->contentScale();
    }
    if (m_config.createDevice == nullptr)
    {
        m_config.createDevice = &ferrix::createDeviceEx;
    }
    m_clock.setFrameInterval(FRAME_INTERVAL_REFRESHES);
}

EAGLView::~EAGLView()
{
    if (m_device != nullptr)
    {
        m_device->drop();
    }
}

void EAGLView::startAnimation()
{
    m_clock.startAnimation();
}

void EAGLView::stopAnimation()
{
    m_clock.stopAnimation();
}

void EAGLView::setAnimationInterval(double seconds)
{
    m_clock.setAnimationInterval(seconds);
}

// ---- Ticks ----

bool EAGLView::FirstTick()
{
    const float scale = m_config.scale;
    const float widthPt = static_cast<float>(m_config.widthPt);
    const float heightPt = static_cast<float>(m_config.heightPt);

    ferrix::SCreationParameters params;
    params.DriverType = m_config.driverType;
    params.WindowWidth = static_cast<ferrix::core::s32>(widthPt * scale);
    params.WindowHeight = static_cast<ferrix::core::s32>(heightPt * scale);
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.EventReceiver = nullptr;
    params.Version = "0.1.0.2";
    params.ScreenScale = scale;
    m_device = m_config.createDevice(params);
    if (m_device == nullptr)
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_ERROR,
            "EAGLView: the engine device (driver type %d, %dx%d) cannot be created",
            params.DriverType, params.WindowWidth, params.WindowHeight);
        return false;
    }
    if (m_config.bundleDir != nullptr && m_config.bundleDir[0] != '\0' &&
        !m_device->getFileSystem()->changeWorkingDirectoryTo(m_config.bundleDir))
    {
        ferrix::os::Printer::log("EAGLView: the application bundle cannot be opened",
                                 m_config.bundleDir, ferrix::ELL_ERROR);
        return false;
    }

    Application& application = App();
    application.InitIPhone(m_device, 0.0f, 0.0f, widthPt, heightPt, scale);
    // The window is landscape already, so touches keep their axes (orientation mode 0).
    if (m_delegate != nullptr)
    {
        m_delegate->firstUpdateInit();
    }
    application.PostInit();
    m_firstUpdate = false;
    return true;
}

void EAGLView::IntroStep()
{
    // No movie player on the desktop: the intro sequence ends at its first step.
    Application& application = App();
    application.m_introMoviePending = false;
    application.m_introMoviesRunning = false;
    m_hasPlayIntroMovie = true;
}

bool EAGLView::drawView()
{
    if (m_firstUpdate && !FirstTick())
    {
        return false;
    }
    Application& application = App();
    if (application.m_paused)
    {
        return true;
    }
    if (application.m_introMoviesRunning)
    {
        IntroStep();
    }
    if (application.m_device == nullptr || !application.m_device->run())
    {
        return true;
    }
    if (application.m_znpRequested || application.m_portalRequested)
    {
        // The page would own the screen; without one it closes at once, forgetting touches.
        application.m_znpRequested = false;
        application.m_portalRequested = false;
        application.m_leaderboardFirst = false;
        application.ResetTouch();
        return true;
    }
    if (application.m_twitterRequested)
    {
        application.m_twitterRequested = false;
        ferrix::os::Printer::log("EAGLView: no link service on this platform", ferrix::ELL_WARNING);
    }
    if (m_view != nullptr)
    {
        m_view->clearFrame();
    }
    application.Update();
    if (m_view != nullptr)
    {
        m_view->flush();
    }
    InputManager::GetInstance()->UpdateFrame(static_cast<float>(application.GetDt()));
    application.m_reenableInteraction = false;
    return true;
}

// ---- Window-system events ----

void EAGLView::onTouch(platform::TouchPhase phase, float xPt, float yPt, long touchId)
{
    if (m_delegate != nullptr && (m_delegate->m_znp || m_delegate->m_tavlink))
    {
        return;
    }
    auto* touchScreen = static_cast<TouchScreenIPhone*>(App().m_touchScreen);
    if (touchScreen == nullptr)
    {
        return;
    }
    switch (phase)
    {
        case platform::TouchPhase::Began:
            m_cursorStartX = xPt;
            m_cursorStartY = yPt;
            touchScreen->touchBegan(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            break;
        case platform::TouchPhase::Moved:
        {
            touchScreen->touchMoved(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            const float halfWidth = static_cast<float>(m_config.widthPt) * 0.5f;
            const float halfHeight = static_cast<float>(m_config.heightPt) * 0.5f;
            PostMouse(ferrix::EMIE_MOUSE_MOVED,
                      static_cast<int>(halfWidth - (xPt - m_cursorStartX)),
                      static_cast<int>(halfHeight - (yPt - m_cursorStartY)), 0.0f);
            m_cursorStartX = xPt;
            m_cursorStartY = yPt;
            break;
        }
        case platform::TouchPhase::Ended:
            touchScreen->touchEnded(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            m_cursorStartX = 0.0f;
            m_cursorStartY = 0.0f;
            break;
        case platform::TouchPhase::Cancelled:
            touchScreen->touchCancelled(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            break;
    }
}

void EAGLView::onKey(const platform::KeyInput& key)
{
    if (m_device == nullptr)
    {
        return;
    }
    ferrix::SEvent event{};
    event.EventType = ferrix::EET_KEY_INPUT_EVENT;
    event.KeyInput.Char = key.character;
    event.KeyInput.Key = key.keyCode;
    event.KeyInput.PressedDown = key.pressed;
    event.KeyInput.Shift = key.shift;
    event.KeyInput.Control = key.control;
    (void)m_device->postEventFromUser(event, false);
}

void EAGLView::PostMouse(ferrix::core::s32 kind, int xPx, int yPx, float wheel)
{
    if (m_device == nullptr)
    {
        return;
    }
    ferrix::SEvent event{};
    event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = xPx;
    event.MouseInput.Y = yPx;
    event.MouseInput.Wheel = wheel;
    event.MouseInput.Event = kind;
    (void)m_device->postEventFromUser(event, false);
}

void EAGLView::onMouseButton(platform::MouseButton button, bool pressed, int xPx, int yPx)
{
    ferrix::core::s32 kind =
        pressed ? ferrix::EMIE_LMOUSE_PRESSED_DOWN : ferrix::EMIE_LMOUSE_LEFT_UP;
    if (button == platform::MouseButton::Right)
    {
        kind = pressed ? ferrix::EMIE_RMOUSE_PRESSED_DOWN : ferrix::EMIE_RMOUSE_LEFT_UP;
    }
    else if (button == platform::MouseButton::Middle)
    {
        kind = pressed ? ferrix::EMIE_MMOUSE_PRESSED_DOWN : ferrix::EMIE_MMOUSE_LEFT_UP;
    }
    PostMouse(kind, xPx, yPx, 0.0f);
}

void EAGLView::onMouseMove(int xPx, int yPx)
{
    PostMouse(ferrix::EMIE_MOUSE_MOVED, xPx, yPx, 0.0f);
}

void EAGLView::onMouseWheel(float amount)
{
    PostMouse(ferrix::EMIE_MOUSE_WHEEL, 0, 0, amount);
}

void EAGLView::onFocusChanged(bool gained)
{
    if (m_delegate == nullptr)
    {
        return;
    }
    if (gained)
    {
        m_delegate->applicationDidBecomeActive();
    }
    else
    {
        m_delegate->applicationWillResignActive();
    }
}

void EAGLView::onQuitRequested()
{
    if (m_delegate != nullptr)
    {
        m_delegate->applicationWillTerminate();
    }
}

void EAGLView::onLowMemory()
{
    if (m_delegate != nullptr)
    {
        m_delegate->applicationDidReceiveMemoryWarning();
    }
}

void EAGLView::onGamepadConnected(bool connected)
{
    InputManager::GetInstance()->GetGamepad(0)->m_connected = connected;
}

void EAGLView::onGamepadAxis(int axis, float value)
{
    Gamepad* gamepad = InputManager::GetInstance()->GetGamepad(0);
    if (axis >= 0 && axis < STICK_AXES)
    {
        Control& control = gamepad->m_controls[Gamepad::FIRST_STICK_AXIS + axis];
        control.min = -1.0f;
        control.max = 1.0f;
        control.value = value;
    }
    else if (axis >= STICK_AXES && axis < platform::GAMEPAD_AXIS_COUNT)
    {
        gamepad->m_controls[FIRST_TRIGGER_CONTROL + axis - STICK_AXES].value = value;
    }
}

void EAGLView::onGamepadButton(int button, bool pressed)
{
    if (button >= 0 && button < platform::GAMEPAD_BUTTON_COUNT)
    {
        InputManager::GetInstance()->GetGamepad(0)->m_controls[button].value =
            pressed ? 1.0f : 0.0f;
    }
}
