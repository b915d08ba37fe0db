#pragma once

#include "support/video/RecordingDriver.h"

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/FrameClock.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <thread>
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
    using CSceneManager::drawAll;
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
        : IDevice(ferrix::SCreationParameters())
    {
        m_videoDriver = ferrix::adopt(new RecordingDriver(
            m_log, this, static_cast<ferrix::video::E_DRIVER_TYPE>(driverType)));
        m_2DDriver = ferrix::adopt(new ferrix::video::C2DDriver(m_videoDriver.get()));
        m_sceneManager = ferrix::adopt(new RecordingSceneManager(m_log, m_videoDriver.get()));
        m_guiEnvironment = ferrix::adopt(new RecordingGUIEnvironment(m_log, m_videoDriver.get()));
    }

    void yield() override {}
    void sleep(ferrix::core::u32 timeMs, bool) override { m_sleepsMs.push_back(timeMs); }
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    void closeDevice() override { m_closed = true; }
    void setResizeAble(bool) override {}
    bool runImpl() override { return !m_closed; }

    RecordingDriver& driver() { return *static_cast<RecordingDriver*>(m_videoDriver.get()); }

    CallLog m_log;
    std::vector<ferrix::core::u32> m_sleepsMs;
    bool m_closed = false;
};

/// A real-time clock that moves only when told; install it with Timer::setRealTimeClock (and as
/// the movies' clock, for a run whose movies play on the game's time).
class ManualClock : public ferrix::os::IRealTimeClock, public platform::IMonotonicClock
{
public:
    [[nodiscard]] std::uint64_t nowUs() const override { return m_nowMs * 1000u; }
    ferrix::core::u64 getMicroSeconds() const override { return nowUs(); }
    /// Its time moves only when told, so a wait on it (the frame pacing's among others) ends at
    /// once; the thread only yields.
    void sleepMicroSeconds(ferrix::core::u64) const override { std::this_thread::yield(); }
    void sleepUs(std::uint64_t durationUs) override { sleepMicroSeconds(durationUs); }
    void advanceMs(ferrix::core::u64 ms) { m_nowMs += ms; }

    ferrix::core::u64 m_nowMs = 100000;
};
