#pragma once

#include "ferrix/IDevice.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

/// One log of calls shared by the doubles below, in call order.
using CallLog = std::vector<std::string>;

/// A video driver that records every call.
class RecordingDriver : public ferrix::video::IVideoDriver
{
public:
    RecordingDriver(CallLog& log, ferrix::core::s32 driverType) : m_log(log), m_type(driverType) {}

    bool beginScene() override { return record("beginScene"), true; }
    void endScene() override { record("endScene"); }
    void beginScene2D() override { record("beginScene2D"); }
    void endScene2D() override { record("endScene2D"); }
    void setOption(ferrix::core::u32 options, bool enable) override
    {
        record("setOption " + std::to_string(options) + (enable ? " on" : " off"));
    }
    void setClearColor(ferrix::video::SColor color) override
    {
        record("setClearColor " + std::to_string(color.color));
    }
    void clearBuffers(ferrix::core::u32 flags) override
    {
        record("clearBuffers " + std::to_string(flags));
    }
    void setDepthRange(ferrix::core::f32 nearValue, ferrix::core::f32 farValue) override
    {
        m_log.push_back("setDepthRange");
        m_depthRange[0] = nearValue;
        m_depthRange[1] = farValue;
    }
    void swapBuffers(ferrix::core::u32 flags) override
    {
        record("swapBuffers " + std::to_string(flags));
    }
    void removeUnused() override { record("removeUnused"); }
    void setOrientation(ferrix::core::s32) override {}
    ferrix::core::s32 getDriverType() const override { return m_type; }
    ferrix::core::rect<ferrix::core::s32> getCurrentRenderTargetArea() const override
    {
        return {0, 0, 960, 640};
    }
    void draw2DRectangle(ferrix::video::SColor color,
                         const ferrix::core::rect<ferrix::core::s32>& area,
                         const ferrix::core::rect<ferrix::core::s32>*) override
    {
        record("draw2DRectangle " + std::to_string(color.color) + " " +
               std::to_string(area.getWidth()) + "x" + std::to_string(area.getHeight()));
    }

    float m_depthRange[2] = {-1.0f, -1.0f};

private:
    void record(const std::string& call) { m_log.push_back(call); }

    CallLog& m_log;
    ferrix::core::s32 m_type;
};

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
        : m_driver(new RecordingDriver(m_log, driverType), false),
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
