#include "Shell/CragfallAppDelegate.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Core/IO/TouchScreenIPhone.h"
#include "Shell/EAGLView.h"
#include "ferrix/IDevice.h"
#include "ferrix/SEvent.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ManualClock : public platform::IMonotonicClock
{
public:
    std::uint64_t nowUs() const override { return m_nowUs; }
    void sleepUs(std::uint64_t durationUs) override { m_nowUs += durationUs; }

    std::uint64_t m_nowUs = 1000000;
};

class EventRecorder : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        if (event->getEventID() == EV_KEYBOARD)
        {
            log.push_back("key " +
                          std::to_string(static_cast<const EvKeyboard*>(event)->m_keyCode));
        }
        else if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
        {
            const auto* press = static_cast<const EvTouchScreenPress*>(event);
            log.push_back("press " + std::to_string(press->m_position.x) + " " +
                          std::to_string(press->m_position.y));
        }
        return false;
    }

    std::vector<std::string> log;
};

ferrix::IDevice* NoDevice(const ferrix::SCreationParameters&)
{
    return nullptr;
}

/// The shell over the null device, brought up by the view's first tick; quits at the end.
class CragfallAppDelegateTest : public ::testing::Test
{
protected:
    CragfallAppDelegateTest()
        : m_frameClock(m_clock), m_view(nullptr, m_frameClock, Config()), m_delegate(m_view, {})
    {
    }

    static EAGLViewConfig Config()
    {
        EAGLViewConfig config;
        config.driverType = ferrix::video::EDT_NULL;
        return config;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_delegate.didFinishLaunchingWithOptions(""));
        ASSERT_TRUE(m_view.drawView());
    }
    void TearDown() override { m_delegate.applicationWillTerminate(); }

    Application& App() { return Singleton<Application>::s_inst; }

    ManualClock m_clock;
    platform::FrameClock m_frameClock;
    EAGLView m_view;
    CragfallAppDelegate m_delegate;
};

TEST_F(CragfallAppDelegateTest, FirstTickBringsTheApplicationUpAtThirtyFramesPerSecond)
{
    EXPECT_FALSE(m_view.m_firstUpdate);
    ASSERT_NE(App().m_device, nullptr);
    EXPECT_NE(App().m_eventManager, nullptr);
    EXPECT_EQ(m_frameClock.tickPeriodUs(), 33333u);
    EXPECT_TRUE(m_frameClock.isAnimating());
    EXPECT_EQ(CragfallAppDelegate::GetInstance(), &m_delegate);
}

TEST_F(CragfallAppDelegateTest, FocusLossAndGainPauseAndResume)
{
    m_view.onFocusChanged(false);
    EXPECT_TRUE(App().m_paused);
    EXPECT_FALSE(m_frameClock.isAnimating());
    const std::uint32_t frames = App().m_frameCount;
    ASSERT_TRUE(m_view.drawView());
    EXPECT_EQ(App().m_frameCount, frames);  // a paused tick does nothing

    m_view.onFocusChanged(false);  // a second loss changes nothing
    m_view.onFocusChanged(true);
    EXPECT_FALSE(App().m_paused);
    EXPECT_TRUE(m_frameClock.isAnimating());
}

TEST_F(CragfallAppDelegateTest, ResumeEndsTheTouchesThatWereActive)
{
    EventRecorder recorder;
    (void)App().m_eventManager->Attach(EV_TOUCH_SCREEN_PRESS, &recorder, 0);
    m_view.onTouch(platform::TouchPhase::Began, 10.0f, 20.0f, 1);
    m_view.onFocusChanged(false);
    m_view.onFocusChanged(true);
    App().m_touchScreen->ProcessEvents();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"press 20 40", "press -2 -2"}));
    EXPECT_TRUE(App().m_touchScreen->getTouchIDList().empty());
    (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_PRESS, &recorder);
}

TEST_F(CragfallAppDelegateTest, ConsoleKeysToggleTheConsoleInsteadOfReachingTheGame)
{
    EventRecorder recorder;
    (void)App().m_eventManager->Attach(EV_KEYBOARD, &recorder, 0);
    for (const std::uint32_t code :
         {std::uint32_t{ferrix::KEY_TAB}, std::uint32_t{ferrix::KEY_OEM_7}, 65u})
    {
        platform::KeyInput key;
        key.keyCode = code;
        key.pressed = true;
        m_view.onKey(key);
        key.pressed = false;
        m_view.onKey(key);
    }
    // A console key's press still reaches the game; its release is the console request.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"key 9", "key 222", "key 65", "key 65"}));
    (void)App().m_eventManager->Detach(EV_KEYBOARD, &recorder);
}

TEST_F(CragfallAppDelegateTest, CloseQuitsExactlyOnceAndLowMemorySetsTheFlag)
{
    m_view.onLowMemory();
    EXPECT_TRUE(App().m_memoryWarning);

    m_view.onQuitRequested();
    EXPECT_TRUE(m_delegate.IsTerminated());
    EXPECT_EQ(App().m_eventManager, nullptr);
    EXPECT_EQ(App().m_device, nullptr);

    // A second close (or a signal after it) must not run Quit again, which would delete this.
    auto* survivor = new TouchScreenIPhone(0.0f, 0.0f, 480.0f, 320.0f, 1.0f);
    App().m_touchScreen = survivor;
    m_view.onQuitRequested();
    m_delegate.applicationWillTerminate();
    EXPECT_EQ(App().m_touchScreen, survivor);
    delete survivor;
    App().m_touchScreen = nullptr;
}

TEST(CragfallAppDelegateStandaloneTest, AFailedDeviceCreationFailsTheFirstTick)
{
    ManualClock clock;
    platform::FrameClock frameClock(clock);
    EAGLViewConfig config;
    config.createDevice = &NoDevice;
    EAGLView view(nullptr, frameClock, config);
    EXPECT_FALSE(view.drawView());
    EXPECT_EQ(view.GetDevice(), nullptr);
}

TEST(CragfallAppDelegateStandaloneTest, NetworkTestsWithoutAServiceHostStayOffline)
{
    ManualClock clock;
    platform::FrameClock frameClock(clock);
    EAGLView view(nullptr, frameClock, EAGLViewConfig());
    NetworkSettings network;
    network.wifiInterface = "lo";  // the loopback never counts as Wi-Fi
    CragfallAppDelegate delegate(view, network);
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions(""));
    delegate.firstUpdateInit();
    EXPECT_FALSE(doWeHaveInternetAccess());
    EXPECT_FALSE(isWifiEnabled());
    EXPECT_FALSE(isBluetoothEnabled());
    delegate.SetBluetoothStandIn([] { return true; });
    EXPECT_TRUE(isBluetoothEnabled());
    EXPECT_TRUE(Singleton<Application>::s_inst.m_bluetoothSession);
    Singleton<Application>::s_inst.m_bluetoothSession = false;
}

TEST(CragfallAppDelegateStandaloneTest, ALaunchInvitationIsKept)
{
    ManualClock clock;
    platform::FrameClock frameClock(clock);
    EAGLView view(nullptr, frameClock, EAGLViewConfig());
    CragfallAppDelegate delegate(view, {});
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions(
        R"({"remoteNotification":{"type":"play","fromQGI":22347,"username":"dee"}})"));
    EXPECT_EQ(delegate.GetInvitation().userName, "dee");
}

}  // namespace
