#pragma once

#include "ferrix/IDevice.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/video/RecordingDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

/// One log of calls shared by the doubles below, in call order.
using CallLog = std::vector<std::string>;

using RecordingDriver = testing_support::RecordingDriver;

/// A scene manager that records its update and drawing.
class RecordingSceneManager : public ferrix::scene::CSceneManager
{
public:
    RecordingSceneManager(CallLog& log, ferrix::video::IVideoDriver* driver)
        : CSceneManager(driver, nullptr, nullptr, nullptr, nullptr), m_log(log)
    {
    }
    void update(ferrix::core::f32, bool) override { m_log.push_back("scene update"); }
    void drawAll(ferrix::scene::ISceneNode*) override { m_log.push_back("scene drawAll"); }

private:
    CallLog& m_log;
};

/// A GUI environment that records its drawing.
class RecordingGUIEnvironment : public ferrix::gui::CGUIEnvironment
{
public:
    RecordingGUIEnvironment(CallLog& log, ferrix::video::IVideoDriver* driver)
        : CGUIEnvironment(nullptr, driver, nullptr), m_log(log)
    {
    }
    void drawAll() override { m_log.push_back("gui drawAll"); }

private:
    CallLog& m_log;
};

/// A device over the recording doubles; its sleeps are recorded, never slept.
class RecordingDevice : public ferrix::IDevice
{
public:
    explicit RecordingDevice(ferrix::core::s32 driverType = ferrix::video::EDT_OGLES2)
        : m_driver(new RecordingDriver(m_log, this,
                                       static_cast<ferrix::video::E_DRIVER_TYPE>(driverType)),
                   false),
          m_2DDriver(new ferrix::video::C2DDriver(m_driver.get()), false),
          m_sceneManager(new RecordingSceneManager(m_log, m_driver.get()), false),
          m_gui(new RecordingGUIEnvironment(m_log, m_driver.get()), false),
          m_fileSystem(new ferrix::io::CFileSystem())
    {
    }

    void setEventReceiver(ferrix::IEventReceiver* receiver) override { m_receiver = receiver; }
    bool run() override { return !m_closed; }
    bool postEventFromUser(const ferrix::SEvent&, bool) override { return false; }
    void sleep(ferrix::core::u32 timeMs, bool) override { m_sleepsMs.push_back(timeMs); }
    void closeDevice() override { m_closed = true; }
    ferrix::video::IVideoDriver* getVideoDriver() const override { return m_driver.get(); }
    ferrix::video::C2DDriver* get2DDriver() const override { return m_2DDriver.get(); }
    ferrix::gui::CGUIEnvironment* getGUIEnvironment() const override { return m_gui.get(); }
    ferrix::scene::CSceneManager* getSceneManager() const override { return m_sceneManager.get(); }
    ferrix::io::CFileSystem* getFileSystem() const override { return m_fileSystem.get(); }
    ferrix::ILogger* getLogger() const override { return nullptr; }

    RecordingDriver& driver() { return *m_driver; }

    CallLog m_log;
    std::vector<ferrix::core::u32> m_sleepsMs;
    ferrix::IEventReceiver* m_receiver = nullptr;
    bool m_closed = false;

private:
    boost::intrusive_ptr<RecordingDriver> m_driver;
    boost::intrusive_ptr<ferrix::video::C2DDriver> m_2DDriver;
    boost::intrusive_ptr<RecordingSceneManager> m_sceneManager;
    boost::intrusive_ptr<RecordingGUIEnvironment> m_gui;
    boost::intrusive_ptr<ferrix::io::CFileSystem> m_fileSystem;
};

/// A real-time clock that moves only when told; install it with Timer::setRealTimeClock.
class ManualClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return m_nowMs * 1000u; }
    void advanceMs(ferrix::core::u64 ms) { m_nowMs += ms; }

    ferrix::core::u64 m_nowMs = 100000;
};
