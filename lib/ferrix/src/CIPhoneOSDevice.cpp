// The device of this platform: view set-up, driver creation, sleeping and the cursor store.
#include "ferrix/CIPhoneOSDevice.h"

#include "ferrix/CTimer.h"
#include "ferrix/FerrixGLView.h"
#include "ferrix/IGLLayer.h"
#include "ferrix/IOSOperator.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CNullDriver.h"
#include "video/COpenGLES2Driver.h"
#include "video/COpenGLESDriver.h"

#include <cstdio>
#include <sched.h>
#include <sys/utsname.h>

namespace ferrix
{

bool CIPhoneOSDevice::FerrixGLViewInitialized = false;

namespace
{

/// Driver types of SCreationParameters::DriverType.
constexpr core::u32 DRIVER_NULL = 0;
constexpr core::u32 DRIVER_OPENGL_ES = 1;
constexpr core::u32 DRIVER_REFUSED_A = 128;
constexpr core::u32 DRIVER_REFUSED_B = 256;

void logMissingView()
{
    os::Printer::log("***************************", ELL_ERROR);
    os::Printer::log("*** ATTENTION READ THIS ***", ELL_ERROR);
    os::Printer::log("***************************", ELL_ERROR);
    os::Printer::log(
        "FerrixGLViewer has not been initialized ! Make sure that your EAGLView derive "
        "from FerrixGLViewer as this is where the context and framebuffers MUST be "
        "created for optimal results!.",
        ELL_ERROR);
    os::Printer::log("***************************", ELL_ERROR);
}

}  // namespace

CIPhoneOSDevice::CIPhoneOSDevice(const SCreationParameters& params) : IDevice(params)
{
    if (!FerrixGLViewInitialized)
    {
        logMissingView();
    }

    utsname name{};
    char version[2 * sizeof(name.release) + 2] = "";
    if (uname(&name) == 0)
    {
        std::snprintf(version, sizeof(version), "%s %s", name.sysname, name.release);
    }
    // The view's layer offers the window system's clipboard where a display exists.
    FerrixGLView* view = FerrixGLView::FerrixViewInstance();
    IGLLayer* layer = view != nullptr ? view->getLayer() : nullptr;
    m_osOperator = createOSOperator(version, layer != nullptr ? layer->getClipboard() : nullptr);
    os::Printer::log(version, ELL_INFORMATION);

    // There is no application bundle on this platform: the working directory stays the
    // process's own, and the shell moves the file system into its data folder itself.

    if (m_creationParameters.DriverType != DRIVER_NULL)
    {
        (void)createWindow();
    }
    m_cursorControl =
        adopt(new (memory::EMH_DEFAULT) CCursorControl(m_creationParameters.WindowSize, this));
    createDriver();
    createGUIAndScene();
    getDebugger()->initResourceSynchronization(true);
}

void CIPhoneOSDevice::yield()
{
    (void)sched_yield();
}

void CIPhoneOSDevice::sleep(core::u32 timeMs, bool pauseTimer)
{
    const bool pause = pauseTimer && m_timer != nullptr && !m_timer->isStopped();
    if (pause)
    {
        m_timer->stop();
    }
    os::Timer::sleep(timeMs);
    if (pause)
    {
        m_timer->start();
    }
}

bool CIPhoneOSDevice::runImpl()
{
    os::Timer::tick();
    return m_running;
}

bool CIPhoneOSDevice::createWindow()
{
    FerrixGLView* view = FerrixGLView::FerrixViewInstance();
    if (!FerrixGLViewInitialized || view == nullptr)
    {
        return true;
    }
    const SCreationParameters& params = m_creationParameters;
    if (params.Multisampling != 0 && params.MultisampleLevel != 0)
    {
        view->setActivateMSAA(true);
        view->setDesiredMSAA(params.MultisampleLevel == 1   ? 2
                             : params.MultisampleLevel == 2 ? 4
                                                            : 0);
    }
    view->setScreenScaleFactor(params.ScaleFactor);
    view->setRequestedDepthBits(params.ZBufferBits);
    view->setRequestedStencilBits(params.StencilBuffer != 0 ? 8 : 0);
    view->createFrameBuffer();
    m_creationParameters.WindowSize =
        core::dimension2d<core::s32>(view->backingWidth(), view->backingHeight());
    return true;
}

void CIPhoneOSDevice::createDriver()
{
    switch (m_creationParameters.DriverType)
    {
        case DRIVER_OPENGL_ES:
            m_videoDriver = video::createOpenGLES2Driver(this);
            if (m_videoDriver == nullptr)
            {
                // The context may be an OpenGL ES 1.1 one: the fixed-function driver takes it.
                os::Printer::log("The OpenGL ES 2.0 driver did not start, trying OpenGL ES 1.1.",
                                 ELL_INFORMATION);
                m_videoDriver = video::createOpenGLES1Driver(this);
            }
            if (m_videoDriver == nullptr)
            {
                os::Printer::log("Could not start an OpenGL ES 2.0 or 1.1 driver on this context.",
                                 ELL_ERROR);
            }
            break;
        case DRIVER_NULL:
            m_videoDriver = video::createNullDriver(this, m_creationParameters.WindowSize);
            break;
        case DRIVER_REFUSED_A:
        case DRIVER_REFUSED_B:
            os::Printer::log(
                "This driver is not available in OSX. Try OpenGL or Software renderer.", ELL_ERROR);
            break;
        default:
            os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR);
            break;
    }
}

void CIPhoneOSDevice::flush()
{
    FerrixGLView* view = FerrixGLView::FerrixViewInstance();
    if (FerrixGLViewInitialized && view != nullptr)
    {
        view->flush();
    }
}

// ---- Cursor control ----

CIPhoneOSDevice::CCursorControl::CCursorControl(const core::dimension2d<core::s32>& windowSize,
                                                CIPhoneOSDevice* device)
    : m_windowSize(windowSize),
      m_inverseWidth(windowSize.width != 0 ? 1.0f / static_cast<core::f32>(windowSize.width)
                                           : 0.0f),
      m_inverseHeight(windowSize.height != 0 ? 1.0f / static_cast<core::f32>(windowSize.height)
                                             : 0.0f),
      m_referenceRect(0, 0, 0, 0),
      m_device(device)
{
}

void CIPhoneOSDevice::CCursorControl::setPosition(const core::position2d<core::f32>& position)
{
    setPosition(position.x, position.y);
}

void CIPhoneOSDevice::CCursorControl::setPosition(core::f32 x, core::f32 y)
{
    setPosition(static_cast<core::s32>(static_cast<core::f32>(m_windowSize.width) * x),
                static_cast<core::s32>(static_cast<core::f32>(m_windowSize.height) * y));
}

void CIPhoneOSDevice::CCursorControl::setPosition(const core::position2d<core::s32>& position)
{
    if (position.x != m_position.x || position.y != m_position.y)
    {
        setPosition(position.x, position.y);
    }
}

void CIPhoneOSDevice::CCursorControl::setPosition(core::s32 x, core::s32 y)
{
    m_position = core::position2d<core::s32>(x, y);
}

core::position2d<core::f32> CIPhoneOSDevice::CCursorControl::getRelativePosition()
{
    const core::f32 x = static_cast<core::f32>(m_position.x);
    const core::f32 y = static_cast<core::f32>(m_position.y);
    if (!m_useReferenceRect)
    {
        return core::position2d<core::f32>(x * m_inverseWidth, y * m_inverseHeight);
    }
    // The rectangle's origin is not subtracted: only its extent scales the position.
    return core::position2d<core::f32>(x / static_cast<core::f32>(m_referenceRect.getWidth()),
                                       y / static_cast<core::f32>(m_referenceRect.getHeight()));
}

void CIPhoneOSDevice::CCursorControl::setReferenceRect(const core::rect<core::s32>* rect)
{
    if (rect == nullptr)
    {
        m_useReferenceRect = false;
        return;
    }
    m_referenceRect = *rect;
    m_useReferenceRect = true;
    // Zero or odd extents grow by one pixel, so the rectangle always has a centre pixel row
    // and column and never divides by zero.
    const core::s32 height = m_referenceRect.getHeight();
    if (height == 0 || height % 2 != 0)
    {
        ++m_referenceRect.lowerRightCorner.y;
    }
    const core::s32 width = m_referenceRect.getWidth();
    if (width == 0 || width % 2 != 0)
    {
        ++m_referenceRect.lowerRightCorner.x;
    }
}

// ---- Creation ----

boost::intrusive_ptr<IDevice> createDeviceEx(const SCreationParameters& params)
{
    boost::intrusive_ptr<IDevice> device =
        adopt<IDevice>(new (memory::EMH_DEFAULT) CIPhoneOSDevice(params));
    if (device->getVideoDriver() == nullptr && params.DriverType != DRIVER_NULL)
    {
        return nullptr;
    }
    return device;
}

}  // namespace ferrix
