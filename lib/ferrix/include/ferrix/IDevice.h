#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/SEvent.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IVideoModeList.h"

#include <boost/intrusive_ptr.hpp>

#include <deque>
#include <memory>

namespace ferrix
{

class CTimer;
class IEventReceiver;
class ILogger;
class IOSOperator;
namespace collada
{
class CAnimationStreamingManager;
class CResFileManager;
}  // namespace collada
namespace debugger
{
class CDebugger;
}  // namespace debugger
namespace gui
{
class CGUIEnvironment;
class ICursorControl;
}  // namespace gui
namespace io
{
class CFileSystem;
}  // namespace io
namespace scene
{
class CSceneManager;
}  // namespace scene
namespace video
{
class C2DDriver;
class IVideoDriver;
}  // namespace video

/// The engine device, root of the engine: it runs the engine's start-up, owns the services
/// every other part reaches through it, routes input events and runs one engine frame per run.
/// One per process, main thread only; count 1 at construction, held by its creator. The
/// getters return non-owning pointers valid while the device lives; any may be null.
class IDevice : public IReferenceCounted
{
public:
    /// Releases the services in the engine's teardown order, then ends the engine (exit).
    ~IDevice() override;

    // ---- Platform operations ----
    /// Lets another thread run.
    virtual void yield() = 0;
    /// Blocks for timeMs milliseconds; with pauseTimer virtual time does not advance meanwhile.
    virtual void sleep(core::u32 timeMs, bool pauseTimer) = 0;
    /// The device's display modes; not owned, may be null.
    virtual video::IVideoModeList* getVideoModeList();
    virtual void setWindowCaption(const wchar_t* text) = 0;
    virtual bool isWindowActive() const = 0;
    virtual bool isWindowFocused() const = 0;
    virtual bool isWindowMinimized() const = 0;
    /// The Fullscreen byte of the creation parameters.
    virtual bool isFullscreen() const;
    /// Always R5G6B5.
    virtual video::E_PIXEL_FORMAT getColorFormat() const;
    /// Makes every later run return false.
    virtual void closeDevice() = 0;
    virtual void setResizeAble(bool resizable) = 0;
    /// Does nothing on this device.
    virtual void setScreenCapture(bool capture);
    /// False on this device.
    virtual bool isExitRequested();
    /// The platform's part of a frame; false once the device was closed.
    [[nodiscard]] virtual bool runImpl() = 0;

    // ---- Frame and events ----
    /// One engine frame step: debugger service, queued events (including those queued while
    /// dispatching), then runImpl. False once the device was closed; skip the frame then.
    bool run();
    /// queued: appends a copy of event for the next run and returns true. Otherwise offers it
    /// to the user receiver, then the GUI environment, then the scene manager; true when
    /// one consumed it.
    bool postEventFromUser(const SEvent& event, bool queued);
    /// Offers each character of typed text (UTF-8; when it is none, each byte as an unsigned
    /// character) as a pressed key event with key code 0, as postEventFromUser does unqueued;
    /// true when any was consumed.
    bool postTextFromUser(const char* utf8);
    /// The receiver that gets every event first (not owned, null detaches); passed on to the
    /// logger and the GUI environment.
    void setEventReceiver(IEventReceiver* receiver);
    /// Makes the 2D driver (when a video driver exists), the GUI environment and the scene
    /// manager through the engine factory, and links the user receiver.
    void createGUIAndScene();
    /// True when version is this engine's version; otherwise logs a warning, false.
    [[nodiscard]] bool checkVersion(const char* version);

    // ---- Services ----
    video::IVideoDriver* getVideoDriver() const { return m_videoDriver.get(); }
    video::C2DDriver* get2DDriver() const { return m_2DDriver.get(); }
    gui::CGUIEnvironment* getGUIEnvironment() const { return m_guiEnvironment.get(); }
    scene::CSceneManager* getSceneManager() const { return m_sceneManager.get(); }
    io::CFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    CTimer* getTimer() const { return m_timer.get(); }
    gui::ICursorControl* getCursorControl() const { return m_cursorControl.get(); }
    ILogger* getLogger() const { return m_logger.get(); }
    IOSOperator* getOSOperator() const { return m_osOperator.get(); }
    debugger::CDebugger* getDebugger() const { return m_debugger.get(); }
    collada::CResFileManager* getResFileManager() const { return m_resFileManager.get(); }
    collada::CAnimationStreamingManager* getAnimationStreamingManager() const
    {
        return m_animationStreamingManager.get();
    }
    IEventReceiver* getEventReceiver() const { return m_userReceiver; }
    const SCreationParameters& getCreationParameters() const { return m_creationParameters; }

protected:
    /// Copies params and runs the platform-independent start-up: ferrix::init, the scene-file
    /// and animation streaming managers, the timer, the logger link, the file system (engine
    /// factory) and the debugger, then the version check.
    explicit IDevice(const SCreationParameters& params);

    /// Services a derived device (or a test double) installs; each held with one reference.
    boost::intrusive_ptr<collada::CResFileManager> m_resFileManager;
    std::unique_ptr<collada::CAnimationStreamingManager> m_animationStreamingManager;
    boost::intrusive_ptr<video::IVideoDriver> m_videoDriver;
    boost::intrusive_ptr<video::C2DDriver> m_2DDriver;
    boost::intrusive_ptr<gui::CGUIEnvironment> m_guiEnvironment;
    boost::intrusive_ptr<scene::CSceneManager> m_sceneManager;
    boost::intrusive_ptr<CTimer> m_timer;
    boost::intrusive_ptr<gui::ICursorControl> m_cursorControl;
    IEventReceiver* m_userReceiver;
    boost::intrusive_ptr<ILogger> m_logger;
    boost::intrusive_ptr<IOSOperator> m_osOperator;
    boost::intrusive_ptr<io::CFileSystem> m_fileSystem;
    SCreationParameters m_creationParameters;

private:
    /// The engine's own (empty) mode list.
    boost::intrusive_ptr<video::IVideoModeList> m_videoModeList;
    std::deque<SEvent, core::SAllocator<SEvent>> m_eventQueue;
    std::unique_ptr<debugger::CDebugger> m_debugger;
};

/// Creates the device with its window and video driver, held by the returned pointer; null,
/// logged, when a driver type other than 0 yields no driver.
[[nodiscard]] boost::intrusive_ptr<IDevice> createDeviceEx(const SCreationParameters& params);

}  // namespace ferrix
