#include "TavlinkHostWindow.h"

#include "ferrix/IDevice.h"
#include "ferrix/PlatformEvents.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/SEvent.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/GLView.h"

namespace
{

/// The host's ground: orange.
const ferrix::video::SColor GROUND(255, 255, 140, 0);

}  // namespace

TavlinkHostWindow::TavlinkHostWindow(platform::GLView& view)
    : PlatformGLLayerHolder(&view), m_view(view)
{
    initWithLayer(platformLayer());
}

TavlinkHostWindow::~TavlinkHostWindow()
{
    // The device's GL objects go while the view's context is still there.
    m_device.reset();
}

bool TavlinkHostWindow::Open(int sidePx)
{
    ferrix::SCreationParameters params;
    params.WindowSize = ferrix::core::dimension2d<ferrix::core::s32>(sidePx, sidePx);
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.ScaleFactor = 1.0f;
    m_device = ferrix::createDeviceEx(params);
    if (m_device == nullptr || m_device->getGUIEnvironment() == nullptr)
    {
        ferrix::os::Printer::log("portal host: the engine device cannot be created",
                                 ferrix::ELL_ERROR);
        m_device.reset();
        return false;
    }
    return true;
}

void TavlinkHostWindow::DrawFrame(const std::function<void(ferrix::video::C2DDriver&)>& overlay)
{
    if (m_device == nullptr || !m_device->run())
    {
        return;
    }
    ferrix::video::IVideoDriver* driver = m_device->getVideoDriver();
    driver->setClearColor(GROUND);
    driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
    if (!driver->beginScene())
    {
        return;
    }
    if (driver->beginScene2D())
    {
        m_device->getGUIEnvironment()->drawAll();
        if (m_device->get2DDriver() != nullptr)
        {
            overlay(*m_device->get2DDriver());
        }
        (void)driver->endScene2D();
    }
    (void)driver->endScene();
    (void)driver->swapBuffers(0);
}

void TavlinkHostWindow::PostMouse(int event, int xPx, int yPx)
{
    if (m_device == nullptr)
    {
        return;
    }
    (void)m_device->postEventFromUser(ferrix::EngineMouseEvent(event, xPx, yPx), false);
}

void TavlinkHostWindow::onMouseButton(platform::MouseButton button, bool pressed, int xPx, int yPx)
{
    if (button == platform::MouseButton::Left)
    {
        PostMouse(pressed ? ferrix::EMIE_LMOUSE_PRESSED_DOWN : ferrix::EMIE_LMOUSE_LEFT_UP, xPx,
                  yPx);
    }
}

void TavlinkHostWindow::onMouseMove(int xPx, int yPx)
{
    PostMouse(ferrix::EMIE_MOUSE_MOVED, xPx, yPx);
}

void TavlinkHostWindow::onKey(const platform::KeyInput& key)
{
    if (m_device == nullptr)
    {
        return;
    }
    (void)m_device->postEventFromUser(ferrix::EngineKeyEvent(key), false);
}

void TavlinkHostWindow::onTextInput(const char* utf8)
{
    if (m_device != nullptr)
    {
        (void)m_device->postTextFromUser(utf8);
    }
}
