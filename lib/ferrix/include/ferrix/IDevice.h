#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

namespace ferrix
{

class IEventReceiver;
class ILogger;
struct SEvent;
struct SCreationParameters;
namespace gui
{
class CGUIEnvironment;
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

/// The engine device: owns the video driver, file system, GUI environment and scene manager.
/// Main thread only. The getters return non-owning pointers valid while the device lives.
class IDevice : public IReferenceCounted
{
public:
    /// The receiver that gets every input event first; not owned, null detaches it.
    virtual void setEventReceiver(IEventReceiver* receiver) = 0;
    /// One tick: delivers queued input events, then the platform step. False once the device
    /// has been closed; no frame should run then.
    virtual bool run() = 0;
    /// Hands an input event to the event receiver; queued for the next run when queue is set.
    /// Returns true when a receiver consumed it.
    virtual bool postEventFromUser(const SEvent& event, bool queue) = 0;
    /// Blocks the calling thread for timeMs milliseconds; with pauseTimer the engine's virtual
    /// time stands still meanwhile.
    virtual void sleep(core::u32 timeMs, bool pauseTimer) = 0;
    /// Makes the next run return false.
    virtual void closeDevice() = 0;

    /// The video driver; never null on a created device.
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    /// The 2D driver over the video driver; null when the device has no video driver.
    virtual video::C2DDriver* get2DDriver() const = 0;
    /// The GUI environment; never null on a created device.
    virtual gui::CGUIEnvironment* getGUIEnvironment() const = 0;
    /// The scene manager; never null on a created device.
    virtual scene::CSceneManager* getSceneManager() const = 0;
    /// The file system; never null on a created device.
    virtual io::CFileSystem* getFileSystem() const = 0;
    /// The engine logger, or null when none is installed.
    virtual ILogger* getLogger() const = 0;
};

/// Creates a device, its window and its video driver from params. Returns the device with one
/// reference (the caller drops it), or null, logged, when the requested driver cannot be made.
IDevice* createDeviceEx(const SCreationParameters& params);

}  // namespace ferrix
