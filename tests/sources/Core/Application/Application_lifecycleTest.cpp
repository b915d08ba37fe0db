#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/EventManager.h"
#include "Core/IO/AccelerometerIPhone.h"
#include "Core/IO/TouchScreenIPhone.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Controllers/GamepadTweaker.h"
#include "Game/Level/Level.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSLevel.h"
#include "Online/messages/GameMessages.h"
#include "support/FlashMenuStateReset.h"
#include "support/RecordingDevice.h"
#include "support/SaveFolder.h"

#include "Netlink/CMatching.h"
#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

/// A manager that notes its deletion in a shared log.
template <class T>
class Tracked : public T
{
public:
    template <class... Args>
    Tracked(std::vector<std::string>& log, const char* name, Args&&... args)
        : T(std::forward<Args>(args)...), m_log(log), m_name(name)
    {
    }
    ~Tracked() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    const char* m_name;
};

/// A state standing in for the level state.
class LevelState : public StateBase
{
public:
    void Ctor(const StateMachine*) override {}
    void Dtor(const StateMachine*) override {}
    void Update(StateMachine*, double) override {}
    void Draw(const StateMachine*) override {}
};

class ApplicationLifecycleTest : public ::testing::Test
{
protected:
    ApplicationLifecycleTest()
    {
        ferrix::os::Timer::setRealTimeClock(&m_clock);
        m_app.m_stateMachine = new StateMachine();
        m_app.m_settings = new SavegameManager();
        m_app.m_playerManager = new PlayerManager();
        while (!m_menus.Init())
        {
        }
    }
    ~ApplicationLifecycleTest() override
    {
        m_app.Quit();
        GSLevel::s_level = nullptr;
        GSLevel::s_gsLevel = nullptr;
        ResetFlashMenuState();
        MenuBase::s_igmOpened = false;
        ZellSoundManager::DeleteInstance();
        GetOnline()->SetIsOnlineGame(false);
        CMatching::Destroy();
        CMessaging::Get()->ResetQueues(true);
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    /// A device the application holds from now on; dropped by Quit.
    void AttachDevice()
    {
        auto* device = new RecordingDevice();
        m_app.Init(device);
        device->drop();
    }

    /// A loaded level in its action phase on top of the stack, with the HUD showing.
    void EnterActionPhase()
    {
        m_level.m_loadStep = Level::LOAD_STEP_DONE;
        m_level.m_isLoaded = true;
        m_level.m_inGameView = true;
        GSLevel::s_level = &m_level;
        GSLevel::s_gsLevel = &m_levelState;
        m_app.m_stateMachine->SwitchState(&m_levelState, false);
        m_app.m_stateMachine->Update(0.0);
    }

    ManualClock m_clock;
    MenuManager m_menus;
    Level m_level;
    LevelState m_levelState;
    Application m_app;
};

TEST_F(ApplicationLifecycleTest, PauseWithoutLevelDeviceOrSoundOnlySavesSleepsAndPushesNothing)
{
    const testing_support::SaveFolder folder;
    const std::string file = folder / SavegameManager::FILE_NAME;
    m_app.m_settings->loadSettings(false);
    m_app.m_settings->m_loaded = true;
    m_app.Pause();
    EXPECT_EQ(m_app.m_pauseTime, 0);
    EXPECT_TRUE(m_app.m_paused);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the settings are saved";
    m_app.m_stateMachine->Update(0.0);
    EXPECT_EQ(m_app.m_stateMachine->GetCurrentState(), nullptr);

    // Settings that were never loaded are not saved.
    std::filesystem::remove(file);
    m_app.m_settings->m_loaded = false;
    m_app.Pause();
    EXPECT_FALSE(std::filesystem::exists(file));
    m_app.m_settings->m_settingsFile.reset();
}

TEST_F(ApplicationLifecycleTest, PauseInTheActionPhaseOpensTheInGameMenuOnceAndResumeKeepsSounds)
{
    AttachDevice();
    ZellSoundManager::CreateInstance();
    EnterActionPhase();

    m_app.Pause();
    EXPECT_TRUE(m_app.m_igmOpenedByPause);
    EXPECT_EQ(m_level.m_playerSaves, 1);
    EXPECT_EQ(GSFlashMenu::s_inst.m_nextMenu, m_menus.GetMenuByName("menu_Ingame"));
    m_app.m_stateMachine->Update(0.0);
    m_app.m_stateMachine->Update(0.0);
    EXPECT_EQ(m_app.m_stateMachine->GetCurrentState(), &GSFlashMenu::s_inst);
    EXPECT_EQ(m_app.m_stateMachine->GetStateCount(), 2);
    EXPECT_TRUE(MenuBase::s_igmOpened);

    m_app.Resume();
    EXPECT_FALSE(m_app.m_paused);
    EXPECT_EQ(ZellSoundManager::GetInstance()->m_resumeAllCount, 0);

    // A second pause finds the menu open and pushes nothing more.
    m_app.Pause();
    m_app.m_stateMachine->Update(0.0);
    EXPECT_EQ(m_app.m_stateMachine->GetStateCount(), 2);
    EXPECT_FALSE(m_app.m_igmOpenedByPause);
}

TEST_F(ApplicationLifecycleTest, OnlineResumeEndsTheSessionAfterMoreThan15000MsOrWithoutWifi)
{
    struct Case
    {
        std::uint64_t awayMs;
        std::int32_t connectionType;
        bool backToMenu;
    };
    // Without a delegate Wi-Fi is never reachable, so only Bluetooth keeps a short absence.
    const Case cases[] = {
        {15000, OnlineGameState::CONNECTION_BLUETOOTH, false},
        {15001, OnlineGameState::CONNECTION_BLUETOOTH, true},
        {100, 0, true},
    };
    AttachDevice();
    GetOnline()->SetIsOnlineGame(true);
    for (const Case& c : cases)
    {
        OnlineSingleton<OnlineGameState>::GetInstance()->m_connectionType = c.connectionType;
        m_app.m_backToMenuPending = false;
        m_app.Pause();
        m_clock.advanceMs(c.awayMs);
        m_app.Resume();
        EXPECT_EQ(m_app.m_backToMenuPending, c.backToMenu) << c.awayMs;
    }
}

TEST_F(ApplicationLifecycleTest, QuitDeletesTheManagersInTheirOrder)
{
    std::vector<std::string> log;
    delete m_app.m_stateMachine;
    delete m_app.m_settings;
    delete m_app.m_playerManager;
    m_app.m_zoomHandler = new Tracked<ZoomHandler>(log, "zoom");
    m_app.m_objectManager = new Tracked<ObjectManager>(log, "objects");
    m_app.m_luaManager = new Tracked<LuaManager>(log, "lua");
    m_app.m_playerManager = new Tracked<PlayerManager>(log, "players");
    m_app.m_stateMachine = new Tracked<StateMachine>(log, "states");
    m_app.m_eventManager = new Tracked<EventManager>(log, "events");
    m_app.m_stringManager = new Tracked<StringManager>(log, "strings");
    m_app.m_dataArrays = new Tracked<PyDataArrays>(log, "arrays", nullptr);
    m_app.m_constants = new Tracked<PyDataConstants>(log, "constants", nullptr);
    m_app.m_accelerometer = new Tracked<AccelerometerIPhone>(log, "accelerometer");
    m_app.m_touchScreen =
        new Tracked<TouchScreenIPhone>(log, "touch", 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
    m_app.m_physicalWorld = new Tracked<PhysicalWorld>(log, "physics");
    m_app.m_console = new Tracked<Console>(log, "console");
    m_app.m_settings = new Tracked<SavegameManager>(log, "settings");
    for (PlayerLightTweaker*& tweaker : m_app.m_lightTweakers)
    {
        tweaker = new Tracked<PlayerLightTweaker>(log, "light");
    }
    m_app.m_gamepadTweaker = new Tracked<GamepadTweaker>(log, "gamepad", nullptr);
    m_app.m_menuManager = new Tracked<MenuManager>(log, "menus");

    m_app.Quit();
    const std::vector<std::string> expected = {
        "zoom",   "objects",   "lua",           "players", "states",  "events",  "strings",
        "arrays", "constants", "accelerometer", "touch",   "physics", "console", "settings",
        "light",  "light",     "light",         "light",   "gamepad", "menus"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(m_app.m_menuManager, nullptr);
    EXPECT_EQ(m_app.m_stateMachine, nullptr);
    // Quit again with every manager gone.
    m_app.Quit();
}

TEST_F(ApplicationLifecycleTest, LoadLevelTakesItsSeedsAndTellsThePeersOnline)
{
    char rowA[] = "Catacombs";
    char rowB[] = "Forest";
    char rowC[] = "catacombs";
    char* names[] = {rowA, rowB, rowC};
    Arrays::LevelList::m_memberNames = names;
    Arrays::LevelList::size = 3;

    // From the network the given seeds stand and nothing is sent.
    GetOnline()->SetIsOnlineGame(true);
    m_app.LoadLevel("Forest", 2, 1, true, false, 5, true, 77, 88);
    EXPECT_EQ(GSLevel::s_lastLoad.seed, 77u);
    EXPECT_EQ(GSLevel::s_lastLoad.seed2, 88u);
    EXPECT_EQ(CMessaging::Get()->GetSendQueueSize(), 0u);
    EXPECT_TRUE(m_app.m_playerManager->m_noPreviousLevel);
    EXPECT_EQ(GSLevel::s_lastLoad.handedOver, -1);

    // Locally the seed comes from the clock (no save seed), twice; the last matching row (any
    // case) is sent.
    m_clock.m_nowMs = 123456;
    m_app.LoadLevel("CATACOMBS", 4, 0, false, true, 9, false, 1, 2);
    EXPECT_EQ(GSLevel::s_lastLoad.seed, 123456u);
    EXPECT_EQ(GSLevel::s_lastLoad.seed2, 123456u);
    ASSERT_EQ(CMessaging::Get()->GetSendQueueSize(), 1u);
    const auto* start = static_cast<const CMsgStartGame*>(CMessaging::Get()->GetQueuedMessage(0));
    EXPECT_EQ(start->m_levelIndex, 2);
    EXPECT_EQ(start->m_entry, 4);
    EXPECT_FALSE(start->m_flagA);
    EXPECT_TRUE(start->m_flagB);
    EXPECT_EQ(start->m_option, 9);
    EXPECT_EQ(start->m_seed, 123456u);
    EXPECT_EQ(start->m_seed2, 123456u);
    EXPECT_EQ(start->m_target, -1);
    EXPECT_EQ(CMatching::Get()->GetRoomAttributes().GetAttributeInt(7), 1);

    // An unknown name still loads; only the message is missing.
    const int loads = GSLevel::s_loadCount;
    m_app.LoadLevel("Nowhere", 0, 0, false, false, 0, false, 0, 0);
    EXPECT_EQ(GSLevel::s_loadCount, loads + 1);
    EXPECT_EQ(CMessaging::Get()->GetSendQueueSize(), 1u);

    Arrays::LevelList::m_memberNames = nullptr;
    Arrays::LevelList::size = 0;
}

TEST_F(ApplicationLifecycleTest, LoadLevelLeavesARunningLevelAndIgnoresOneStillLoading)
{
    m_level.m_loadStep = 12;
    GSLevel::s_level = &m_level;
    const int loads = GSLevel::s_loadCount;
    m_app.LoadLevel("Forest", 0, 0, false, false, 0, true, 1, 1);
    EXPECT_EQ(GSLevel::s_loadCount, loads);

    m_level.m_loadStep = Level::LOAD_STEP_DONE;
    m_level.m_isLoaded = true;
    m_level.m_hub = 6;
    m_app.LoadLevel("Forest", 0, 0, false, false, 0, true, 1, 1);
    EXPECT_EQ(GSLevel::s_loadCount, loads + 1);
    EXPECT_EQ(GSLevel::s_lastLoad.handedOver, 6);
    EXPECT_TRUE(m_level.m_isBeingLeft);
    EXPECT_TRUE(m_level.m_unloadForNextLevel);
    EXPECT_FALSE(m_level.m_isLoaded);
    EXPECT_EQ(m_level.m_loadStep, 0);
}

TEST_F(ApplicationLifecycleTest, GoToMainMenuLeavesTheLevelAndKeepsItsReasonForOneReader)
{
    EnterActionPhase();
    m_app.GoToMainMenu(3);
    EXPECT_TRUE(m_level.m_isBeingLeft);
    EXPECT_EQ(m_level.m_quickSaves, 1);
    EXPECT_EQ(m_level.m_localPlayerSaves, 1);
    EXPECT_TRUE(GSFlashMenu::s_inst.m_loadMainMenu);
    EXPECT_EQ(m_app.m_playerManager->GetNumPlayers(), 0);
    GSLevel::s_level = nullptr;
    m_app.m_stateMachine->Update(0.0);
    EXPECT_EQ(m_app.m_stateMachine->GetCurrentState(), &GSFlashMenu::s_inst);
    EXPECT_EQ(m_app.m_stateMachine->GetStateCount(), 1);

    EXPECT_EQ(m_app.GetGoToMainMenuEvent(false), 3);
    EXPECT_EQ(m_app.GetGoToMainMenuEvent(true), 3);
    EXPECT_EQ(m_app.GetGoToMainMenuEvent(true), 0);
}

TEST_F(ApplicationLifecycleTest, PhaseQueriesFollowTheTopStateAndTheLevel)
{
    EXPECT_FALSE(m_app.IsInitFinish());
    GSLevel::s_level = &m_level;
    GSLevel::s_gsLevel = &m_levelState;
    EXPECT_TRUE(m_app.IsLevelPaused(true));
    EXPECT_TRUE(m_app.IsLevelPaused(false));
    EXPECT_FALSE(m_app.IsInActionPhase());

    EnterActionPhase();
    EXPECT_TRUE(m_app.IsInitFinish());
    EXPECT_TRUE(m_app.IsInActionPhase());
    EXPECT_TRUE(m_app.IsCurrentlyInGameView());
    MenuBase::s_igmOpened = true;
    EXPECT_FALSE(m_app.IsLevelPaused(true));
    EXPECT_TRUE(m_app.IsLevelPaused(false));
}

}  // namespace
