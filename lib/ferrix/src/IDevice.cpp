// The platform-independent half of the engine device: start-up and teardown order, the
// services, the event queue and the frame step.
#include "ferrix/IDevice.h"

#include "ferrix/CIrrFactory.h"
#include "ferrix/CTimer.h"
#include "ferrix/IEventReceiver.h"
#include "ferrix/ILogger.h"
#include "ferrix/IOSOperator.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/CMemoryMonitor.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/ICursorControl.h"
#include "ferrix/initSteps.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"
#include "gui/GUITextCodec.h"
#include "video/CVideoModeList.h"

#include <cstring>

namespace ferrix
{
namespace
{

constexpr const char* ENGINE_VERSION = "0.1.0.2";

}  // namespace

IDevice::IDevice(const SCreationParameters& params)
    : m_userReceiver(params.EventReceiver),
      m_creationParameters(params),
      m_videoModeList(
          adopt<video::IVideoModeList>(new (memory::EMH_DEFAULT) video::CVideoModeList()))
{
    init();

    m_resFileManager = adopt(new (memory::EMH_DEFAULT) collada::CResFileManager(this));
    m_animationStreamingManager.reset(new (memory::EMH_DEFAULT)
                                          collada::CAnimationStreamingManager());
    m_resFileManager->setAnimationStreamingManager(m_animationStreamingManager.get());
    m_timer = adopt(new (memory::EMH_DEFAULT) CTimer());
    os::Timer::initTimer();
    debugger::CMemoryMonitor::initBaseTime();

    // The device shares whatever logger the program installed; it never makes one itself.
    if (os::Printer::Logger != nullptr)
    {
        m_logger = os::Printer::Logger;
        m_logger->setReceiver(m_userReceiver);
    }

    m_fileSystem = CIrrFactory::getInstance()->createFileSystem();

    m_debugger.reset(new (memory::EMH_DEFAULT) debugger::CDebugger());
    m_debugger->init(this);
    if (m_logger != nullptr)
    {
        m_logger->setDebugger(m_debugger.get());
    }

    os::Printer::logf(ELL_INFORMATION, "Ferrix Engine version %s", ENGINE_VERSION);
    (void)checkVersion(params.EngineVersion);
}

IDevice::~IDevice()
{
    m_sceneManager.reset();
    // The streaming cache goes while the files it keeps keys of are still loaded.
    m_resFileManager->setAnimationStreamingManager(nullptr);
    m_animationStreamingManager.reset();
    m_resFileManager.reset();
    m_guiEnvironment.reset();
    m_2DDriver.reset();
    if (m_debugger)
    {
        m_debugger->releaseTextures();
    }
    m_videoDriver.reset();
    m_cursorControl.reset();
    m_osOperator.reset();
    m_timer.reset();
    m_debugger.reset();
    if (m_logger != nullptr)
    {
        m_logger->setDebugger(nullptr);
    }
    exit();
    // The program's logger outlives the device unless the device held its last reference;
    // then the printer must not keep pointing at it.
    if (m_logger != nullptr && m_logger->getReferenceCount() == 1)
    {
        os::Printer::Logger = nullptr;
    }
    m_logger.reset();
    m_eventQueue.clear();
    m_videoModeList.reset();
    m_fileSystem.reset();
}

video::IVideoModeList* IDevice::getVideoModeList()
{
    return m_videoModeList.get();
}

bool IDevice::isFullscreen() const
{
    return m_creationParameters.Fullscreen != 0;
}

video::E_PIXEL_FORMAT IDevice::getColorFormat() const
{
    return video::EPF_R5G6B5;
}

void IDevice::setScreenCapture(bool) {}

bool IDevice::isExitRequested()
{
    return false;
}

bool IDevice::run()
{
    m_debugger->updateFrame();
    m_debugger->update();
    m_debugger->beginEvent({debugger::EEK_RUN, debugger::EventNames[debugger::EEK_RUN]}, nullptr);
    // Taking the front before dispatching lets receivers queue further events, which this
    // same loop then delivers in order.
    while (!m_eventQueue.empty())
    {
        const SEvent event = m_eventQueue.front();
        m_eventQueue.pop_front();
        (void)postEventFromUser(event, false);
    }
    // Asynchronous file reads complete here, once a frame, on the main thread.
    io::dispatchAsyncReads(false);
    const bool result = runImpl();
    m_debugger->endEvent();
    return result;
}

bool IDevice::postEventFromUser(const SEvent& event, bool queued)
{
    if (queued)
    {
        m_eventQueue.push_back(event);
        return true;
    }
    bool consumed = m_userReceiver != nullptr && m_userReceiver->onEvent(event);
    if (!consumed && m_guiEnvironment != nullptr)
    {
        consumed = m_guiEnvironment->postEventFromUser(event);
    }
    if (consumed)
    {
        return true;
    }
    return m_sceneManager != nullptr && m_sceneManager->postEventFromUser(event);
}

bool IDevice::postTextFromUser(const char* utf8)
{
    bool consumed = false;
    for (const wchar_t c : gui::widenExternalText(utf8))
    {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Char = static_cast<core::u32>(c);
        event.KeyInput.Key = 0;
        event.KeyInput.PressedDown = true;
        consumed = postEventFromUser(event, false) || consumed;
    }
    return consumed;
}

void IDevice::setEventReceiver(IEventReceiver* receiver)
{
    m_userReceiver = receiver;
    if (m_logger != nullptr)
    {
        m_logger->setReceiver(receiver);
    }
    if (m_guiEnvironment != nullptr)
    {
        m_guiEnvironment->setUserEventReceiver(receiver);
    }
}

void IDevice::createGUIAndScene()
{
    if (m_videoDriver != nullptr)
    {
        m_2DDriver = adopt(new (memory::EMH_DEFAULT) video::C2DDriver(m_videoDriver.get()));
    }
    CIrrFactory* factory = CIrrFactory::getInstance();
    m_guiEnvironment =
        factory->createGUIEnvironment(m_fileSystem, m_videoDriver.get(), m_osOperator.get());
    m_sceneManager = factory->createSceneManager(m_videoDriver.get(), m_fileSystem,
                                                 m_cursorControl.get(), m_guiEnvironment.get());
    setEventReceiver(m_userReceiver);
}

bool IDevice::checkVersion(const char* version)
{
    if (version != nullptr && std::strcmp(version, ENGINE_VERSION) == 0)
    {
        return true;
    }
    os::Printer::logf(ELL_WARNING,
                      "Warning: The library version of the Ferrix Engine (%s) does not match the "
                      "version the application was compiled with (%s). This may cause problems.",
                      ENGINE_VERSION, version != nullptr ? version : "");
    return false;
}

}  // namespace ferrix
