#pragma once

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{

/// A device without a window, over the null driver: headless runs draw nothing but run every
/// frame as a windowed device would.
class CNullDevice : public IDevice
{
public:
    explicit CNullDevice(const SCreationParameters& params);
    ~CNullDevice() override;

    void setEventReceiver(IEventReceiver* receiver) override { m_receiver = receiver; }
    /// Completes the asynchronous reads that finished since the last frame.
    bool run() override;
    bool postEventFromUser(const SEvent& event, bool queue) override;
    void sleep(core::u32 timeMs, bool pauseTimer) override;
    void closeDevice() override { m_closed = true; }

    video::IVideoDriver* getVideoDriver() const override { return m_driver.get(); }
    video::C2DDriver* get2DDriver() const override { return m_2DDriver.get(); }
    gui::CGUIEnvironment* getGUIEnvironment() const override { return m_gui.get(); }
    scene::CSceneManager* getSceneManager() const override { return m_sceneManager.get(); }
    io::CFileSystem* getFileSystem() const override { return m_fileSystem.get(); }
    ILogger* getLogger() const override;

private:
    IEventReceiver* m_receiver;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<video::C2DDriver> m_2DDriver;
    boost::intrusive_ptr<io::CFileSystem> m_fileSystem;
    boost::intrusive_ptr<gui::CGUIEnvironment> m_gui;
    boost::intrusive_ptr<scene::CSceneManager> m_sceneManager;
    bool m_closed = false;
};

}  // namespace ferrix
