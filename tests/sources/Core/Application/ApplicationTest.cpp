#include "Core/Application/Application.h"

#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/StateMachine/StateBase.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Game/Menus/MenuBase.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSLevel.h"
#include "support/RecordingDevice.h"

#include "ferrix/SEvent.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/CTextureManager.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

/// A state that logs its calls into the device's log.
class LoggingState : public StateBase
{
public:
    explicit LoggingState(CallLog& log) : m_log(log) {}
    void Ctor(const StateMachine*) override {}
    void Dtor(const StateMachine*) override {}
    void Update(StateMachine*, double dtMs) override { m_updatesMs.push_back(dtMs); }
    void Draw(const StateMachine*) override { m_log.push_back("state Draw"); }
    void Draw2D(const StateMachine*) override { m_log.push_back("state Draw2D"); }

    std::vector<double> m_updatesMs;

private:
    CallLog& m_log;
};

class ApplicationTest : public ::testing::Test
{
protected:
    explicit ApplicationTest(ferrix::core::s32 driverType = ferrix::video::EDT_OGLES2)
        : m_device(new RecordingDevice(driverType))
    {
        ferrix::os::Timer::setRealTimeClock(&m_clock);
    }
    ~ApplicationTest() override
    {
        m_app.Quit();
        m_device->drop();
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    void StartUp()
    {
        m_app.InitIPhone(m_device, 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
        m_app.PostInit();
    }

    /// Starts up and runs frames until the start-up state is on top, with the clock based.
    void StartUpAndRunFirstFrames()
    {
        StartUp();
        m_app.Update();  // the first tick only bases the clocks
        Tick(33);
    }

    void Tick(ferrix::core::u64 ms)
    {
        m_clock.advanceMs(ms);
        m_app.Update();
    }

    ManualClock m_clock;
    RecordingDevice* m_device;
    Application m_app;
};

TEST_F(ApplicationTest, PostInitCreatesTheManagersInOrderAndTheFirstUpdateShowsTheStartUpState)
{
    // Each manager's field must be set when it is announced, and the next one still empty.
    const std::vector<std::pair<std::string, std::function<const void*()>>> order = {
        {"EventManager", [&] { return m_app.m_eventManager; }},
        {"StateMachine", [&] { return m_app.m_stateMachine; }},
        {"PyDataConstants", [&] { return m_app.m_constants; }},
        {"PyDataArrays", [&] { return m_app.m_dataArrays; }},
        {"StringManager", [&] { return m_app.m_stringManager; }},
        {"ObjectManager", [&] { return m_app.m_objectManager; }},
        {"LuaManager", [&] { return m_app.m_luaManager; }},
        {"PlayerManager", [&] { return m_app.m_playerManager; }},
        {"PhysicalWorld", [&] { return m_app.m_physicalWorld; }},
        {"PlayerLightTweaker", [&] { return m_app.m_lightTweakers[0]; }},
        {"PlayerLightTweaker", [&] { return m_app.m_lightTweakers[1]; }},
        {"PlayerLightTweaker", [&] { return m_app.m_lightTweakers[2]; }},
        {"PlayerLightTweaker", [&] { return m_app.m_lightTweakers[3]; }},
        {"GamepadTweaker", [&] { return m_app.m_gamepadTweaker; }},
        {"ZoomHandler", [&] { return m_app.m_zoomHandler; }},
        {"Console", [&] { return m_app.m_console; }},
        {"MenuManager", [&] { return m_app.m_menuManager; }},
    };

    struct Observer : IStartupObserver
    {
        std::function<void(const char*)> onCreated;
        void OnManagerCreated(const char* name) override { onCreated(name); }
    } observer;
    std::size_t step = 0;
    observer.onCreated = [&](const char* name)
    {
        ASSERT_LT(step, order.size());
        EXPECT_EQ(order[step].first, name);
        EXPECT_NE(order[step].second(), nullptr) << name;
        if (step + 1 < order.size())
        {
            EXPECT_EQ(order[step + 1].second(), nullptr) << "after " << name;
        }
        ++step;
    };
    m_app.SetStartupObserver(&observer);

    m_app.InitIPhone(m_device, 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
    // Stage 2 made the platform objects and drew one black frame over the render target.
    EXPECT_NE(m_app.m_touchScreen, nullptr);
    EXPECT_NE(m_app.m_accelerometer, nullptr);
    EXPECT_NE(m_app.m_settings, nullptr);
    EXPECT_EQ(m_device->getEventReceiver(), &m_app);
    const CallLog blackFrame = {"beginScene", "beginScene2D", "draw2DRectangle 4278190080 960x640",
                                "endScene2D", "endScene",     "swapBuffers 0"};
    EXPECT_EQ(CallLog(m_device->m_log.end() - 6, m_device->m_log.end()), blackFrame);

    m_app.PostInit();
    EXPECT_EQ(step, order.size());
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_STREQ(m_app.m_lightTweakers[index]->m_name,
                     PlayerLightTweaker::TWEAKER_NAMES[index]);
    }
    EXPECT_STREQ(PlayerLightTweaker::TWEAKER_NAMES[3], "MonsterLight");

    // The switch to the start-up state is only queued until the first game update.
    EXPECT_EQ(m_app.m_stateMachine->GetCurrentState(), nullptr);
    m_app.Update();
    EXPECT_EQ(m_app.m_stateMachine->GetCurrentState(), nullptr) << "first tick bases the clock";
    Tick(33);
    EXPECT_EQ(m_app.m_stateMachine->GetCurrentState(), &GSInit::s_inst);
    EXPECT_EQ(m_app.m_frameCount, 1u);
}

TEST_F(ApplicationTest, StartUpCopiesTheBundlesSlotSavesThePlayerHasNot)
{
    const testing_support::TempDir folders(true);
    std::filesystem::create_directories(folders / "bundle");
    std::filesystem::create_directories(folders / "saves");
    testing_support::writeBytes(folders / "bundle/tr2_000.savegame", "bundled 0");
    testing_support::writeBytes(folders / "bundle/tr2_003.savegame", "bundled 3");
    testing_support::writeBytes(folders / "bundle/tr2_004.savegame", "no slot");
    testing_support::writeBytes(folders / "saves/tr2_003.savegame", "the player's own");
    // The game's file system takes its folders from the application instance.
    Application& game = Singleton<Application>::s_inst;
    const std::pair<std::string, std::string> before{game.m_bundleFolder, game.m_saveFolder};
    game.m_bundleFolder = folders / "bundle";
    game.m_saveFolder = folders / "saves";
    StartUp();
    std::tie(game.m_bundleFolder, game.m_saveFolder) = before;
    EXPECT_EQ(testing_support::readBytes(folders / "saves/tr2_000.savegame"), "bundled 0");
    EXPECT_EQ(testing_support::readBytes(folders / "saves/tr2_003.savegame"), "the player's own");
    EXPECT_FALSE(std::filesystem::exists(folders / "saves/tr2_001.savegame"));
    EXPECT_FALSE(std::filesystem::exists(folders / "saves/tr2_004.savegame"));
}

TEST_F(ApplicationTest, AGapOfMoreThan2000MsSkipsThatTickEntirely)
{
    StartUpAndRunFirstFrames();
    LoggingState state(m_device->m_log);
    m_app.m_stateMachine->SwitchState(&state, false);
    Tick(33);
    ASSERT_EQ(state.m_updatesMs, std::vector<double>{33.0});
    const std::size_t sleeps = m_device->m_sleepsMs.size();
    const std::uint32_t frames = m_app.m_frameCount;

    m_device->m_log.clear();
    Tick(2500);
    EXPECT_EQ(state.m_updatesMs.size(), 1u) << "no game update";
    EXPECT_TRUE(m_device->m_log.empty()) << "no drawing";
    EXPECT_EQ(m_device->m_sleepsMs.size(), sleeps) << "no pacing";
    EXPECT_EQ(m_app.m_frameCount, frames);
    EXPECT_EQ(m_app.GetDt(), 2500u);

    Tick(40);
    EXPECT_EQ(state.m_updatesMs, (std::vector<double>{33.0, 40.0}));
    EXPECT_FALSE(m_device->m_log.empty());

    // Exactly 2000 ms is still a frame, passed on whole.
    Tick(2000);
    EXPECT_EQ(state.m_updatesMs.back(), 2000.0);
    m_app.m_stateMachine->__clear();
}

TEST_F(ApplicationTest, PausedUpdateTouchesNothing)
{
    StartUpAndRunFirstFrames();
    m_app.m_paused = true;
    m_app.m_memoryWarning = true;
    const std::uint32_t lastRealTime = m_app.m_lastRealTime;
    Tick(33);
    EXPECT_TRUE(m_app.m_memoryWarning);
    EXPECT_EQ(m_app.m_lastRealTime, lastRealTime);
    EXPECT_EQ(m_app.m_frameCount, 1u);
}

TEST_F(ApplicationTest, StartUpSetsTheTextureManagersCreationFlags)
{
    ferrix::video::CTextureManager* textures = m_device->getVideoDriver()->getTextureManager();
    ASSERT_NE(textures, nullptr);
    textures->setFlags(ferrix::video::CTextureManager::EF_KEEP_IMAGE_DATA, true);
    const ferrix::core::u32 before = textures->getFlags();
    StartUp();
    EXPECT_EQ(textures->getFlags(),
              (before | ferrix::video::CTextureManager::EF_USE_ABSOLUTE_PATH) &
                  ~ferrix::core::u32{ferrix::video::CTextureManager::EF_KEEP_IMAGE_DATA});
}

TEST_F(ApplicationTest, PacingSleepFillsTheFrameFromTheAverageOfTenFrames)
{
    struct Case
    {
        ferrix::core::u64 averageMs;
        ferrix::core::u32 sleepMs;
    };
    // 15, 32 and 49 ms leave 1 ms and 50 ms leaves none: the sleep never drops below 5 ms.
    const Case cases[] = {{10, 6},  {15, 5},  {16, 17}, {20, 13}, {32, 5},
                          {33, 17}, {40, 10}, {49, 5},  {50, 5},  {70, 5}};
    for (const Case& c : cases)
    {
        RecordingDevice* device = new RecordingDevice();
        Application app;
        app.InitIPhone(device, 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
        app.PostInit();
        app.Update();
        for (int frame = 0; frame < 9; ++frame)
        {
            m_clock.advanceMs(c.averageMs);
            app.Update();
        }
        EXPECT_TRUE(device->m_sleepsMs.empty()) << "no sleep before the first period ends";
        m_clock.advanceMs(c.averageMs);
        app.Update();
        EXPECT_EQ(device->m_sleepsMs, std::vector<ferrix::core::u32>{c.sleepMs})
            << "average " << c.averageMs;
        // The sleep applies to every frame until the next period decides again.
        m_clock.advanceMs(c.averageMs);
        app.Update();
        EXPECT_EQ(device->m_sleepsMs.back(), c.sleepMs);
        app.Quit();
        device->drop();
    }
}

TEST_F(ApplicationTest, PacingTakesTheSleepInForceOutOfTheMeasuredFrames)
{
    StartUp();
    m_app.Update();
    for (int frame = 0; frame < 10; ++frame)
    {
        Tick(49);  // work of 49 ms: sleep raised to 5
    }
    ASSERT_EQ(m_device->m_sleepsMs.back(), 5u);
    for (int frame = 0; frame < 10; ++frame)
    {
        Tick(45);  // 45 ms measured with 5 ms of sleep is 40 ms of work
    }
    EXPECT_EQ(m_device->m_sleepsMs.back(), 10u);
    EXPECT_EQ(m_device->m_sleepsMs.size(), 11u);
}

class FixedPipelineApplicationTest : public ApplicationTest
{
protected:
    FixedPipelineApplicationTest() : ApplicationTest(ferrix::video::EDT_OGLES1) {}
};

TEST_F(FixedPipelineApplicationTest, PacingIsOffWithoutTheProgrammablePipeline)
{
    StartUpAndRunFirstFrames();
    for (int frame = 0; frame < 25; ++frame)
    {
        Tick(10);
    }
    EXPECT_TRUE(m_device->m_sleepsMs.empty());
}

TEST_F(ApplicationTest, DrawsClearColourSceneStatesGuiAndMenusInOrder)
{
    StartUpAndRunFirstFrames();
    // Start-up frames: the start-up state alone draws, the driver sees nothing.
    m_device->m_log.clear();
    Tick(33);
    EXPECT_EQ(m_device->m_log, CallLog{"scene update"});

    LoggingState state(m_device->m_log);
    m_app.m_stateMachine->SwitchState(&state, false);
    m_device->m_log.clear();
    Tick(33);
    const CallLog expected = {
        "scene update",  "setClearColor 4278190080",
        "beginScene",    "clearBuffers 3",
        "setDepthRange", "scene drawAll",
        "state Draw",    "beginScene2D",
        "gui drawAll",   "state Draw2D",
        "endScene2D",    "endScene",
        "swapBuffers 0",
    };
    EXPECT_EQ(m_device->m_log, expected);
    EXPECT_EQ(m_device->driver().m_depthRange[0], 0.0f);
    EXPECT_EQ(m_device->driver().m_depthRange[1], 0.8f);

    // During intro movies the game updates but nothing is drawn.
    m_app.m_introMoviesRunning = true;
    m_device->m_log.clear();
    Tick(33);
    EXPECT_EQ(m_device->m_log, CallLog{"scene update"});
    EXPECT_EQ(state.m_updatesMs.size(), 2u);
    m_app.m_stateMachine->__clear();
}

TEST_F(ApplicationTest, TheSceneIsAnimatedAndDrawnOnlyWhileTheLevelRunsOnTop)
{
    struct Case
    {
        const char* what;
        int loadStep;
        bool loaded;
        bool levelPause;
        bool levelOnTop;
        bool igmOpened;
        bool animated;
    };
    const Case cases[] = {
        {"running", Level::LOAD_STEP_DONE, true, false, true, false, true},
        {"loading", 12, true, false, true, false, false},
        {"not loaded", Level::LOAD_STEP_DONE, false, false, true, false, false},
        {"paused by the menus", Level::LOAD_STEP_DONE, true, true, true, false, false},
        {"another state on top", Level::LOAD_STEP_DONE, true, false, false, false, false},
        {"in-game menu open", Level::LOAD_STEP_DONE, true, false, true, true, false},
    };
    StartUpAndRunFirstFrames();
    LoggingState levelState(m_device->m_log);
    LoggingState menuState(m_device->m_log);
    LevelConfig config;
    config.m_clearColor.x = 258.0f;  // cut to its low 8 bits: 2
    config.m_clearColor.y = 16.0f;
    config.m_clearColor.z = 32.9f;
    Level level;
    level.m_levelConfig = &config;
    GSLevel::s_level = &level;
    GSLevel::s_gsLevel = &levelState;
    for (const Case& c : cases)
    {
        level.m_loadStep = c.loadStep;
        level.m_isLoaded = c.loaded;
        level.m_levelPause = c.levelPause;
        MenuBase::s_igmOpened = c.igmOpened;
        // The switch applies after this frame's scene decision: settle it first.
        m_app.m_stateMachine->SwitchState(c.levelOnTop ? &levelState : &menuState, false);
        Tick(33);
        m_app.m_sceneUpdated = true;  // a stale flag must never draw a half-loaded scene
        m_device->m_log.clear();
        Tick(33);
        const CallLog& log = m_device->m_log;
        const bool animated = std::find(log.begin(), log.end(), "scene update") != log.end();
        const bool drawn = std::find(log.begin(), log.end(), "scene drawAll") != log.end();
        EXPECT_EQ(animated, c.animated) << c.what;
        // The 3D drawing follows the flag of the last animated frame, except while loading.
        EXPECT_EQ(drawn, c.levelOnTop && c.loadStep == Level::LOAD_STEP_DONE) << c.what;
        const std::string clear =
            "setClearColor " + std::to_string(ferrix::video::SColor(255, 2, 16, 32).color);
        EXPECT_NE(std::find(log.begin(), log.end(), clear), log.end()) << c.what;
    }
    MenuBase::s_igmOpened = false;
    GSLevel::s_level = nullptr;
    GSLevel::s_gsLevel = nullptr;
    m_app.m_stateMachine->__clear();
}

/// Records the input events raised on the application's event manager.
class InputRecorder : public IEventReceiver
{
public:
    bool onEvent(const IEvent* event, const EventManager*) override
    {
        switch (event->getEventID())
        {
            case EV_KEYBOARD:
            {
                const auto* key = static_cast<const EvKeyboard*>(event);
                m_events.push_back("key " + std::to_string(key->m_keyCode) +
                                   (key->m_pressed ? " down" : " up"));
                break;
            }
            case EV_MOUSE_MOVE:
            {
                const auto* move = static_cast<const EvMouseMove*>(event);
                m_events.push_back("move " + std::to_string(move->m_x) + "," +
                                   std::to_string(move->m_y));
                break;
            }
            case EV_MOUSE_BUTTON:
            {
                const auto* button = static_cast<const EvMouseButton*>(event);
                m_events.push_back("button " + std::to_string(button->m_button) +
                                   (button->m_pressed ? " down " : " up ") +
                                   std::to_string(button->m_x) + "," + std::to_string(button->m_y));
                break;
            }
            case EV_MOUSE_WHEEL:
                m_events.push_back(
                    "wheel " + std::to_string(static_cast<const EvMouseWheel*>(event)->m_wheel));
                break;
            default:
                break;
        }
        return false;
    }

    std::vector<std::string> m_events;
};

/// An extra engine receiver that claims every event.
class ClaimingReceiver : public ferrix::IEventReceiver
{
public:
    bool onEvent(const ferrix::SEvent&) override { return ++m_calls, true; }
    int m_calls = 0;
};

ferrix::SEvent KeyEvent(ferrix::core::u32 key, bool pressed)
{
    ferrix::SEvent event{};
    event.EventType = ferrix::EET_KEY_INPUT_EVENT;
    event.KeyInput = {'a', key, pressed, false, false};
    return event;
}

ferrix::SEvent MouseEvent(ferrix::core::s32 kind, ferrix::core::s32 x, ferrix::core::s32 y,
                          ferrix::core::f32 wheel = 0.0f)
{
    ferrix::SEvent event{};
    event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
    event.MouseInput = {x, y, wheel, kind};
    return event;
}

TEST_F(ApplicationTest, TranslatesEngineInputIntoGameEvents)
{
    StartUp();
    InputRecorder recorder;
    for (int id = EV_KEYBOARD; id <= EV_MOUSE_WHEEL; ++id)
    {
        m_app.m_eventManager->Attach(id, &recorder, 0);
    }
    ClaimingReceiver extra;
    m_app.RegisterForVerizudeEvents(&extra);
    m_app.RegisterForVerizudeEvents(nullptr);

    const std::vector<std::pair<ferrix::SEvent, std::string>> cases = {
        {KeyEvent(ferrix::KEY_TAB, true), "key 9 down"},
        {KeyEvent(ferrix::KEY_TAB, false), ""},  // toggles the console instead
        {KeyEvent(ferrix::KEY_OEM_7, false), ""},
        {KeyEvent(65, false), "key 65 up"},
        {MouseEvent(ferrix::EMIE_LMOUSE_PRESSED_DOWN, 10, 20), "button 0 down 10,20"},
        {MouseEvent(ferrix::EMIE_LMOUSE_LEFT_UP, 10, 20), "button 0 up 10,20"},
        {MouseEvent(ferrix::EMIE_RMOUSE_PRESSED_DOWN, 1, 2), "button 2 down 1,2"},
        {MouseEvent(ferrix::EMIE_RMOUSE_LEFT_UP, 1, 2), "button 2 up 1,2"},
        {MouseEvent(ferrix::EMIE_MMOUSE_PRESSED_DOWN, 1, 2), "button 1 down 1,2"},
        {MouseEvent(ferrix::EMIE_MMOUSE_LEFT_UP, 1, 2), "button 1 up 1,2"},
        {MouseEvent(ferrix::EMIE_MOUSE_MOVED, 70000, -1), "move 4464,65535"},
        {MouseEvent(ferrix::EMIE_MOUSE_WHEEL, 0, 0, 2.9f), "wheel 2"},
        {MouseEvent(ferrix::EMIE_MOUSE_WHEEL, 0, 0, -2.9f), "wheel -2"},
        {MouseEvent(42, 0, 0), ""},
    };
    for (const auto& [event, expected] : cases)
    {
        recorder.m_events.clear();
        // Key and mouse events are handled whatever the extra receivers answer.
        EXPECT_TRUE(m_app.onEvent(event)) << expected;
        EXPECT_EQ(recorder.m_events, expected.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{expected});
    }
    EXPECT_EQ(extra.m_calls, static_cast<int>(cases.size()));

    // Any other event returns what the extra receivers answered.
    ferrix::SEvent user{};
    user.EventType = ferrix::EET_USER_EVENT;
    EXPECT_TRUE(m_app.onEvent(user));
    m_app.UnRegisterForVerizudeEvents(&extra);
    EXPECT_FALSE(m_app.onEvent(user));
}

}  // namespace
