#include "CNullDevice.h"

#include "ferrix/CIrrFactory.h"
#include "ferrix/IEventReceiver.h"
#include "ferrix/ILogger.h"
#include "ferrix/SEvent.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "video/CNullDriver.h"

#include <time.h>

namespace ferrix
{

CNullDevice::CNullDevice(const SCreationParameters& params)
    : m_receiver(params.EventReceiver),
      m_driver(video::createNullDriver(
                   this, core::dimension2d<core::s32>(params.WindowWidth, params.WindowHeight)),
               false),
      m_2DDriver(new (memory::EMH_DEFAULT) video::C2DDriver(m_driver.get()), false)
{
    CIrrFactory* factory = CIrrFactory::getInstance();
    m_fileSystem = factory->createFileSystem();
    m_gui.reset(factory->createGUIEnvironment(m_fileSystem, m_driver.get(), nullptr), false);
    m_sceneManager.reset(
        factory->createSceneManager(m_driver.get(), m_fileSystem, nullptr, m_gui.get()), false);
}

// The scene manager and the GUI point at the driver, so they go first.
CNullDevice::~CNullDevice()
{
    m_sceneManager.reset();
    m_gui.reset();
    m_2DDriver.reset();
    m_fileSystem.reset();
    m_driver.reset();
}

bool CNullDevice::run()
{
    io::dispatchAsyncReads(false);
    return !m_closed;
}

bool CNullDevice::postEventFromUser(const SEvent& event, bool)
{
    // Nothing queues input without a window, so a queued event is delivered at once as well.
    return m_receiver != nullptr && m_receiver->onEvent(event);
}

void CNullDevice::sleep(core::u32 timeMs, bool pauseTimer)
{
    if (pauseTimer)
    {
        os::Timer::stopTimer();
    }
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(timeMs / 1000u);
    wait.tv_nsec = static_cast<long>(timeMs % 1000u) * 1000000L;
    while (nanosleep(&wait, &wait) != 0)
    {
    }
    if (pauseTimer)
    {
        os::Timer::startTimer();
    }
}

ILogger* CNullDevice::getLogger() const
{
    return os::Printer::Logger;
}

IDevice* createDeviceEx(const SCreationParameters& params)
{
    if (params.DriverType != video::EDT_NULL)
    {
        // Only the null driver exists so far; drawing drivers come with the GL view.
        os::Printer::logf(ELL_ERROR, "createDeviceEx: driver type %d is not available",
                          params.DriverType);
        return nullptr;
    }
    return new (memory::EMH_DEFAULT) CNullDevice(params);
}

}  // namespace ferrix
