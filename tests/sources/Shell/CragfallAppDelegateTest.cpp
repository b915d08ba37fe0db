#include "Shell/CragfallAppDelegate.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Core/IO/TouchScreenIPhone.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSKeyboard.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"
#include "Shell/EAGLView.h"
#include "support/ShellFixture.h"

#include "ferrix/IDevice.h"
#include "ferrix/SEvent.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/FrameClock.h"
#include "platform/ShellEvents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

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
        else if (event->getEventID() == EV_ACCELERATION)
        {
            const auto* tilt = static_cast<const EvAcceleration*>(event);
            char line[64];
            std::snprintf(line, sizeof(line), "tilt %.2f %.2f %.2f", tilt->m_x, tilt->m_y,
                          tilt->m_z);
            log.push_back(line);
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

ferrix::SCreationParameters s_requested;

boost::intrusive_ptr<ferrix::IDevice> NoDevice(const ferrix::SCreationParameters& params)
{
    s_requested = params;
    return nullptr;
}

class CragfallAppDelegateTest : public ShellFixture
{
protected:
    CragfallAppDelegateTest() : ShellFixture(1000000) {}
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
    // Raised as (screen y, screen x) in pixels; the release at (-1, -1) in the handset frame.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"press 40 20", "press 642 -2"}));
    EXPECT_TRUE(App().m_touchScreen->getTouchIDList().empty());
    (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_PRESS, &recorder);
}

TEST_F(CragfallAppDelegateTest, PushNotificationsDuringStartUpHoldTheGameUntilAllAreAnswered)
{
    ASSERT_FALSE(m_view.m_hasPlayIntroMovie);
    m_delegate.didReceiveRemoteNotification(
        R"({"type":"play","fromQGI":22347,"username":"dee","aps":{"alert":{"body":"Join!"}}})");
    EXPECT_TRUE(App().m_paused);
    EXPECT_STREQ(userName, "dee");
    m_delegate.didReceiveRemoteNotification(R"({"type":"play","fromQGI":22346})");
    m_delegate.didReceiveRemoteNotification("not json");
    EXPECT_EQ(g_pushNotificationCnt, 3);
    ASSERT_EQ(m_delegate.GetAlerts().size(), 3u);
    const PushAlert& invitation = m_delegate.GetAlerts()[0];
    EXPECT_EQ(invitation.title, "Thornreach 2");
    EXPECT_EQ(invitation.message, "Join!");
    EXPECT_EQ(invitation.cancelButton, "Cancel");
    EXPECT_EQ(invitation.otherButton, "Play");
    for (const std::size_t index : {1u, 2u})
    {
        const PushAlert& error = m_delegate.GetAlerts()[index];
        EXPECT_EQ(error.title, "ERROR!");
        EXPECT_EQ(error.message, "Failed to read notification.");
        EXPECT_EQ(error.cancelButton, "OK");
        EXPECT_TRUE(error.otherButton.empty());
    }

    m_delegate.alertViewClickedButtonAtIndex(1);  // an error alert has no second button
    m_delegate.alertViewClickedButtonAtIndex(0);
    EXPECT_TRUE(App().m_paused);
    EXPECT_EQ(g_pushNotificationCnt, 1);
    EXPECT_STREQ(userName, "");  // every answer forgets the name
    m_delegate.alertViewClickedButtonAtIndex(0);
    EXPECT_FALSE(App().m_paused);
    EXPECT_TRUE(m_frameClock.isAnimating());
    EXPECT_EQ(g_pushNotificationCnt, 0);
    m_delegate.alertViewClickedButtonAtIndex(1);  // no alert left: nothing
    EXPECT_FALSE(App().m_paused);
}

TEST_F(CragfallAppDelegateTest, AnInvitationAfterStartUpKeepsTheGameRunningAndPlayJoins)
{
    m_view.m_hasPlayIntroMovie = true;
    App().m_startupFinished = true;
    GSFlashMenu::s_inst.m_loadMainMenu = false;
    const std::string invitation = R"({"type":"play","fromQGI":"22347","username":"dee"})";
    m_delegate.didReceiveRemoteNotification(invitation);
    EXPECT_FALSE(App().m_paused);
    EXPECT_EQ(g_pushNotificationCnt, 0);
    m_delegate.alertViewClickedButtonAtIndex(0);  // "Cancel"
    EXPECT_STREQ(App().m_joinUserName, "");
    EXPECT_FALSE(GSFlashMenu::s_inst.m_loadMainMenu);

    m_delegate.didReceiveRemoteNotification(invitation);
    m_delegate.alertViewClickedButtonAtIndex(1);  // "Play"
    EXPECT_STREQ(App().m_joinUserName, "dee");
    EXPECT_TRUE(GSFlashMenu::s_inst.m_loadMainMenu);  // on the way back to the main menu
    EXPECT_STREQ(userName, "");
    EXPECT_FALSE(App().m_paused);

    App().m_startupFinished = false;
    std::memset(App().m_joinUserName, 0, sizeof(App().m_joinUserName));
    GSFlashMenu::s_inst.m_loadMainMenu = false;
    GSFlashMenu::s_inst.m_nextMenu = nullptr;  // a menu of this run's menu manager
}

TEST_F(CragfallAppDelegateTest, TheDeviceTokenBecomesLowercaseHexadecimal)
{
    // Registering at start-up fails here: there is no push service.
    EXPECT_STREQ(devTokenStr, "");
    GameCenter& gameCenter = *GCSingleton<GameCenter>::GetInstance();
    EXPECT_TRUE(gameCenter.m_pushDeviceToken.empty());

    const std::uint8_t mixed[] = {0x00, 0xAB, 0x0F, 0xF0, 0x7e};
    m_delegate.didRegisterForRemoteNotificationsWithDeviceToken(mixed, sizeof(mixed));
    EXPECT_STREQ(devTokenStr, "00ab0ff07e");
    EXPECT_EQ(gameCenter.m_pushDeviceToken, "00ab0ff07e");

    std::vector<std::uint8_t> token(32, 0xC3);
    m_delegate.didRegisterForRemoteNotificationsWithDeviceToken(token.data(), token.size());
    EXPECT_EQ(std::strlen(devTokenStr), 64u);
    token.assign(100, 0x5A);  // longer than the text holds: 63 bytes are kept
    m_delegate.didRegisterForRemoteNotificationsWithDeviceToken(token.data(), token.size());
    std::string expected;
    for (int index = 0; index < 63; ++index)
    {
        expected += "5a";
    }
    EXPECT_EQ(std::string(devTokenStr), expected);
    m_delegate.didFailToRegisterForRemoteNotificationsWithError("offline");
    EXPECT_EQ(gameCenter.m_pushDeviceToken.size(), 126u);  // a failure changes nothing

    std::memset(devTokenStr, 0, sizeof(devTokenStr));
    gameCenter.m_pushDeviceToken.clear();
}

TEST_F(CragfallAppDelegateTest, TurningTheDeviceTurnsTheGameAndTouchesStillLandWhereMade)
{
    // The first tick turned the portrait handset frame (320 x 480 points) to landscape.
    ASSERT_NE(App().m_touchScreen, nullptr);
    const Rct<short> frame = App().m_touchScreen->getDimension();
    EXPECT_EQ(frame.right, 320);
    EXPECT_EQ(frame.bottom, 480);
    EXPECT_EQ(App().m_currentOrientation, 3);
    EXPECT_EQ(App().m_touchScreen->GetOrientationMode(), 3);
    EXPECT_EQ(App().m_device->getVideoDriver()->getOrientation(), ferrix::video::EO_270);

    EventRecorder recorder;
    (void)App().m_eventManager->Attach(EV_TOUCH_SCREEN_PRESS, &recorder, 0);
    const auto tap = [&]
    {
        m_view.onTouch(platform::TouchPhase::Began, 10.0f, 20.0f, 1);
        m_view.onTouch(platform::TouchPhase::Ended, 10.0f, 20.0f, 1);
        App().m_touchScreen->ProcessEvents();
    };

    // Without automatic re-orientation, or while a page is open, or to portrait: no turn.
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_EQ(App().m_currentOrientation, 3);
    const int previousModel = Device::m_model;
    Device::m_model = Device::MODEL_IPAD_1_1;  // the tablet turns at once with it on
    App().m_settings->m_options["AutoOrientation"].value = 1;
    m_delegate.m_znp = true;
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_EQ(App().m_currentOrientation, 3);
    m_delegate.m_znp = false;
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_PORTRAIT);
    EXPECT_EQ(App().m_currentOrientation, 3);

    tap();
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_EQ(App().m_currentOrientation, 4);
    EXPECT_EQ(App().m_statusBarOrientation, 4);
    EXPECT_EQ(App().m_touchScreen->GetOrientationMode(), 1);
    EXPECT_EQ(App().m_device->getVideoDriver()->getOrientation(), ferrix::video::EO_90);
    tap();
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_EQ(App().m_statusBarOrientation, 3);
    EXPECT_EQ(App().m_touchScreen->GetOrientationMode(), 3);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"press 40 20", "press 40 20", "press 40 20",
                                                      "press 40 20"}));

    (void)App().m_eventManager->Detach(EV_TOUCH_SCREEN_PRESS, &recorder);
    App().m_settings->m_options["AutoOrientation"].value = 0;
    Device::m_model = previousModel;
}

TEST_F(CragfallAppDelegateTest, ATurnReopensTheKeyboardWithItsText)
{
    TextField& field = m_view.GetTextField();
    field.m_clearsOnBeginEditing = true;
    field.becomeFirstResponder();
    field.setText("Zo\xC3\xAB");
    App().m_keyboardRequested = true;
    const int previousModel = Device::m_model;
    Device::m_model = Device::MODEL_IPAD_1_1;
    App().m_settings->m_options["AutoOrientation"].value = 1;
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_TRUE(field.isFirstResponder());
    EXPECT_EQ(field.text(), "Zo\xC3\xAB");

    m_view.leaveKeyboard();
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_TRUE(field.text().empty());
    EXPECT_FALSE(App().m_keyboardRequested);
    m_view.onDeviceOrientation(platform::DEVICE_ORIENTATION_LANDSCAPE_LEFT);
    App().m_settings->m_options["AutoOrientation"].value = 0;
    Device::m_model = previousModel;
}

TEST_F(CragfallAppDelegateTest, TypedTextReachesTheEntryOnlyWhenNothingElseOwnsTheScreen)
{
    char buffer[GSKeyboard::BUFFER_SIZE] = {};
    char* const previousBuffer = GSKeyboard::s_strBuffer;
    const std::int32_t previousLimit = OnScreenKeyboard::s_outMaxLetterCount;
    GSKeyboard::s_strBuffer = buffer;
    OnScreenKeyboard::s_outMaxLetterCount = 4;
    GameCenter& gameCenter = *GCSingleton<GameCenter>::GetInstance();
    struct Case
    {
        bool signingIn, znp, tavlink;
        const char* expected;
    };
    const Case cases[] = {{true, false, false, ""},
                          {false, true, false, ""},
                          {false, false, true, ""},
                          {false, false, false, "abc\xC3\xA9"}};
    for (const Case& c : cases)
    {
        std::memset(buffer, 0, sizeof(buffer));
        gameCenter.m_authenticationRunning = c.signingIn;
        m_delegate.m_znp = c.znp;
        m_delegate.m_tavlink = c.tavlink;
        TextField field;
        field.setText("abc\xC3\xA9xyz");
        m_delegate.keyPressed(field);
        EXPECT_STREQ(buffer, c.expected) << c.signingIn << c.znp << c.tavlink;
    }
    gameCenter.m_authenticationRunning = false;
    m_delegate.m_znp = false;
    m_delegate.m_tavlink = false;
    GSKeyboard::s_strBuffer = previousBuffer;
    OnScreenKeyboard::s_outMaxLetterCount = previousLimit;
}

TEST_F(CragfallAppDelegateTest, ASensorReadingReachesTheGameSignInverted)
{
    EventRecorder recorder;
    (void)App().m_eventManager->Attach(EV_ACCELERATION, &recorder, 0);
    m_view.onAcceleration(0.1f, -0.2f, -0.98f);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"tilt -0.10 0.20 0.98"}));
    (void)App().m_eventManager->Detach(EV_ACCELERATION, &recorder);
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
    ManualMonotonicClock clock(1000000);
    platform::FrameClock frameClock(clock);
    EAGLViewConfig config;
    config.createDevice = &NoDevice;
    EAGLView view(nullptr, frameClock, config);
    EXPECT_FALSE(view.drawView());
    EXPECT_EQ(view.GetDevice(), nullptr);
    // The 480 x 320 point window at scale 2 is the handset's portrait frame of 640 x 960 pixels.
    EXPECT_EQ(s_requested.WindowSize.width, 640);
    EXPECT_EQ(s_requested.WindowSize.height, 960);
    EXPECT_EQ(s_requested.ScaleFactor, 2.0f);
}

TEST(CragfallAppDelegateStandaloneTest, NetworkTestsWithoutAServiceHostStayOffline)
{
    ManualMonotonicClock clock(1000000);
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

TEST(CragfallAppDelegateStandaloneTest, OnlyWiFiReachabilityCountsAsInternet)
{
    ManualMonotonicClock clock(1000000);
    platform::FrameClock frameClock(clock);
    EAGLView view(nullptr, frameClock, EAGLViewConfig());
    CragfallAppDelegate delegate(view, NetworkSettings());
    struct Case
    {
        platform::NetworkStatus status;
        bool internet;
    };
    // A status of no known value keeps the answer before it.
    const Case cases[] = {
        {platform::REACHABLE_VIA_WIFI, true},  {static_cast<platform::NetworkStatus>(3), true},
        {platform::REACHABLE_VIA_WWAN, false}, {platform::REACHABLE_VIA_WIFI, true},
        {platform::NOT_REACHABLE, false},      {static_cast<platform::NetworkStatus>(3), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(delegate.NoteInternetStatus(c.status), c.internet) << c.status;
    }
}

TEST(CragfallAppDelegateStandaloneTest, ALaunchInvitationIsKept)
{
    ManualMonotonicClock clock(1000000);
    platform::FrameClock frameClock(clock);
    EAGLView view(nullptr, frameClock, EAGLViewConfig());
    CragfallAppDelegate delegate(view, {});
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions(
        R"({"remoteNotification":{"type":"play","fromQGI":22347,"username":"dee"}})"));
    EXPECT_EQ(delegate.GetInvitation().userName, "dee");
    EXPECT_STREQ(userName, "dee");  // for the "Play" of a later alert
    std::memset(userName, 0, sizeof(userName));
}

}  // namespace
