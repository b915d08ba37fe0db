// The script manager's stepping and the flow commands on a compiled case set (fixtures/
// flow_cases.pyscript, loaded as the global set and again as the level's): the order of a pass,
// Wait, ExecScript with Wait, alternatives and invalid children, pending skips, controller locks
// and the HUD calls of the flash commands.
#include "Game/Scripts/ScriptCmdFlow.h"

#include "Core/Application/Application.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"
#include "support/CapturingLogger.h"
#include "support/FlowCaseScripts.h"
#include "support/RecordingMenus.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// The scripts of the case set, by index.
enum Case
{
    QUICK,
    STARTS_LATER,
    STARTS_EARLIER,
    QUICK2,
    WAIT_SHORT,
    WAIT_ZERO,
    PARENT,
    ALTS,
    ALT_A,
    ALT_B,
    ALT_C,
    INVALID,
    UNLOCK_LOWER,
    UNLOCK_ALL,
    LEVEL_FIRST,
    HOLD,
    HIDE_HUD,
    CUT_SCENE,
    SHOW_OPTIONS,
    CASE_COUNT
};

constexpr int MODULE = 5;
constexpr std::uint32_t FRAME_MS = 40;

class ScriptCmdFlowTest : public ::testing::Test
{
protected:
    ScriptCmdFlowTest()
    {
        Scripts().Flush();
        Singleton<Application>::s_inst.m_dt = FRAME_MS;
        EXPECT_TRUE(Load(true));
        EXPECT_TRUE(Load(false));
    }
    ~ScriptCmdFlowTest() override
    {
        Scripts().Flush();
        Singleton<Application>::s_inst.m_dt = 0;
    }

    static ScriptManager& Scripts() { return ScriptManager::s_inst; }
    static bool Load(bool global) { return testing_support::LoadFlowCases(global); }
    static void Start(int script) { Scripts().StartScript(script, MODULE, false); }
    /// The running flag of each script listed, after passes frames.
    static std::vector<bool> RunningAfter(int passes, const std::vector<int>& scripts)
    {
        for (int i = 0; i < passes; ++i)
        {
            (void)Scripts().ExecuteAllScripts();
        }
        std::vector<bool> running;
        for (const int script : scripts)
        {
            running.push_back(Scripts().IsScriptRunning(script));
        }
        return running;
    }
    /// The script indices started, in order.
    static std::vector<int> Started()
    {
        std::vector<int> started;
        for (const ScriptManager::Start& start : Scripts().GetStarts())
        {
            started.push_back(start.script);
        }
        return started;
    }
};

TEST_F(ScriptCmdFlowTest, APassStepsInIndexOrderAndWaitsCountFrameTime)
{
    ASSERT_EQ(Scripts().GetGlobalScriptCount(), CASE_COUNT);
    ASSERT_EQ(Scripts().GetNumScripts(), 2 * CASE_COUNT);
    const struct
    {
        const char* what;
        std::vector<int> started;
        std::vector<int> watched;
        /// The watched scripts' running flags after one pass, then after a second.
        std::vector<bool> afterOne;
        std::vector<bool> afterTwo;
    } cases[] = {
        {"a script without a blocking command ends in its first pass",
         {QUICK},
         {QUICK},
         {false},
         {false}},
        {"a child of a lower script runs in the same pass; one of a higher waits a frame",
         {STARTS_EARLIER, STARTS_LATER},
         {QUICK2, QUICK, STARTS_EARLIER},
         {false, true, false},
         {false, false, false}},
        {"a wait of 0 does not hold", {WAIT_ZERO}, {WAIT_ZERO}, {false}, {false}},
        {"100 ms at 40 ms a frame hold two frames and more",
         {WAIT_SHORT},
         {WAIT_SHORT},
         {true},
         {true}},
        {"the level's script 0 follows the global ones and runs in the pass of its start",
         {LEVEL_FIRST},
         {LEVEL_FIRST, CASE_COUNT + QUICK},
         {true, false},
         {false, false}},
        {"a parent waits for its child, which starts at the next pass",
         {PARENT},
         {PARENT, WAIT_SHORT},
         {true, true},
         {true, true}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        Scripts().Flush();
        ASSERT_TRUE(Load(true) && Load(false));
        for (const int script : test.started)
        {
            Start(script);
        }
        EXPECT_EQ(RunningAfter(1, test.watched), test.afterOne);
        EXPECT_EQ(RunningAfter(1, test.watched), test.afterTwo);
    }
    EXPECT_EQ(Started(), (std::vector<int>{PARENT, WAIT_SHORT}))
        << "the last case: the parent, then its child";
    EXPECT_EQ(Scripts().GetScriptModule(WAIT_SHORT), MODULE) << "the child runs in its module";
    EXPECT_FALSE(v2Controller::s_blocked);
    // The child waits from the second pass: 40, 80, 120 ms; it ends in the fifth, where its
    // parent goes on and locks.
    EXPECT_EQ(RunningAfter(2, {PARENT, WAIT_SHORT}), (std::vector<bool>{true, true}));
    EXPECT_EQ(RunningAfter(1, {PARENT, WAIT_SHORT}), (std::vector<bool>{false, false}));
    EXPECT_TRUE(v2Controller::s_blocked) << "\"all\" locks without regard to case";
}

TEST_F(ScriptCmdFlowTest, ASkipRunsEveryScriptToItsEndAndAParentStillWaitsForItsChild)
{
    Start(PARENT);
    Start(HOLD);
    EXPECT_EQ(RunningAfter(1, {PARENT, WAIT_SHORT, HOLD}), (std::vector<bool>{true, true, true}));
    Scripts().SkipScript(-2, false);
    Scripts().SkipScript(HOLD, false);
    EXPECT_EQ(Scripts().GetPendingSkip(), -2) << "the earlier skip stays in force";
    EXPECT_FALSE(Scripts().ExecuteAllScripts());
    EXPECT_EQ(RunningAfter(0, {PARENT, WAIT_SHORT, HOLD}),
              (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(v2Controller::s_blocked) << "a skipped lock does nothing";
    EXPECT_EQ(Scripts().GetPendingSkip(), -1) << "nothing runs any longer";

    // The child is the higher script: the parent waits on it in skip mode until the next pass.
    Scripts().Flush();
    ASSERT_TRUE(Load(true) && Load(false));
    Start(LEVEL_FIRST);
    Scripts().SkipScript(-2, false);
    (void)Scripts().ExecuteAllScripts();
    EXPECT_FALSE(Scripts().IsScriptRunning(CASE_COUNT + QUICK));
    EXPECT_TRUE(Scripts().IsScriptRunning(LEVEL_FIRST)) << "held on ExecScript while skipping";
    EXPECT_EQ(Scripts().GetPendingSkip(), -2);
    EXPECT_FALSE(Scripts().ExecuteAllScripts());
    EXPECT_FALSE(Scripts().IsScriptRunning(LEVEL_FIRST));
    EXPECT_EQ(Scripts().GetPendingSkip(), -1);

    Scripts().SkipScript(3, false);
    EXPECT_EQ(Scripts().GetPendingSkip(), 3);
    EXPECT_FALSE(Scripts().ExecuteAllScripts());
    EXPECT_EQ(Scripts().GetPendingSkip(), -1) << "a skip with nothing running ends at once";
}

TEST_F(ScriptCmdFlowTest, AlternativesDrawFromTheSharedSequenceAndAnInvalidChildIsSkipped)
{
    for (const std::uint32_t seed : {0u, 1u, 12345u, 14348906u})
    {
        Random::s_seed = seed;
        const std::uint32_t draws = Random::s_debugRandomCounters[0];
        const std::uint32_t next = (seed * 59051u + 177149u) % 14348907u;
        Start(ALTS);
        (void)Scripts().ExecuteAllScripts();
        EXPECT_EQ(Started().back(), ALT_A + static_cast<int>(next % 3)) << seed;
        EXPECT_EQ(Random::s_seed, next);
        EXPECT_EQ(Random::s_debugRandomCounters[0], draws + 1);
    }

    testing_support::CapturingLogger logger;
    Start(INVALID);
    (void)Scripts().ExecuteAllScripts();
    EXPECT_FALSE(Scripts().IsScriptRunning(INVALID)) << "nothing to wait for";
    EXPECT_TRUE(v2Controller::s_blocked) << "the script went on after the invalid child";
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_NE(logger.lines[0].text.find("ExecScript: script 99"), std::string::npos)
        << logger.lines[0].text;
}

TEST_F(ScriptCmdFlowTest, UnlockingAllIsExactAndTheLevelsEndLiftsTheBlock)
{
    v2Controller::s_blocked = true;
    Start(UNLOCK_LOWER);
    (void)Scripts().ExecuteAllScripts();
    EXPECT_TRUE(v2Controller::s_blocked) << "\"all\" names an object here";
    Start(UNLOCK_ALL);
    (void)Scripts().ExecuteAllScripts();
    EXPECT_FALSE(v2Controller::s_blocked);

    v2Controller::s_blocked = true;
    Scripts().SetCutScene(true);
    Scripts().Flush();
    EXPECT_FALSE(v2Controller::s_blocked);
    EXPECT_FALSE(Scripts().IsCutSceneMode());
    EXPECT_EQ(Scripts().GetNumScripts(), 0);
    EXPECT_TRUE(Load(true)) << "the global set loads again after the flush";
    EXPECT_TRUE(Load(false));
    EXPECT_FALSE(Load(true)) << "not after a level's set";
    Scripts().UnLoadAllScripts();
    EXPECT_TRUE(Load(true));
}

TEST_F(ScriptCmdFlowTest, FlashCommandsRefreshOrHideTheHudAndIgnoreUnknownMenus)
{
    RecordingMenus menus;
    Scripts().InitCommands();
    Start(HIDE_HUD);
    EXPECT_FALSE(Scripts().ExecuteAllScripts()) << "without a menu nothing waits";
    EXPECT_EQ(menus.m_calls,
              (std::vector<std::string>{"DisplayOfCurrentHud false", "DisplayRightHud",
                                        "FillActionIcon 0", "DisplayOfCurrentHud true"}));
}

TEST_F(ScriptCmdFlowTest, ACutSceneTellsTheHudAndFixesAnimationSpeedsUntilItEnds)
{
    RecordingMenus menus;
    Start(CUT_SCENE);
    EXPECT_TRUE(Scripts().ExecuteAllScripts());
    EXPECT_TRUE(Scripts().IsCutSceneMode());
    EXPECT_FALSE(AnimController::s_scalingEnabled);
    EXPECT_EQ(menus.m_calls, (std::vector<std::string>{"StartCutscene"}));
    EXPECT_FALSE(Scripts().ExecuteAllScripts());
    EXPECT_FALSE(Scripts().IsCutSceneMode());
    EXPECT_TRUE(AnimController::s_scalingEnabled);
    EXPECT_EQ(menus.m_calls, (std::vector<std::string>{"StartCutscene", "StopCutscene"}));
}

TEST_F(ScriptCmdFlowTest, OnlineAStartFromTheNetworkLeavesARunningScriptAlone)
{
    const struct
    {
        const char* what;
        bool online;
        bool fromNetwork;
        /// The module the script runs for after the second start, and whether it starts over.
        int module;
        bool restarted;
    } cases[] = {
        {"offline a start restarts", false, false, 9, true},
        {"offline even one from the network", false, true, 9, true},
        {"online a local start restarts", true, false, 9, true},
        {"online one from the network does not", true, true, MODULE, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        GetOnline()->SetIsOnlineGame(test.online);
        Start(WAIT_SHORT);
        EXPECT_EQ(RunningAfter(2, {WAIT_SHORT}), (std::vector<bool>{true})) << "80 ms of 100";
        Scripts().StartScript(WAIT_SHORT, 9, test.fromNetwork);
        EXPECT_EQ(Scripts().GetScriptModule(WAIT_SHORT), test.module);
        // Two more passes end the first run (120 ms) but not a second one (80 ms).
        EXPECT_EQ(RunningAfter(2, {WAIT_SHORT}), (std::vector<bool>{test.restarted}));
        Scripts().StopScript(WAIT_SHORT);
    }
    GetOnline()->SetIsOnlineGame(false);
}

}  // namespace
