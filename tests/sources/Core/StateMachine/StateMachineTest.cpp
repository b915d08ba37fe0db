#include "Core/StateMachine/StateMachine.h"

#include "Core/StateMachine/StateBase.h"
#include "Game/Level/Level.h"
#include "Game/States/GSLevel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

/// Logs every call as "<name> <call>"; its deletion as "<name> deleted".
class LoggingState : public StateBase
{
public:
    LoggingState(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~LoggingState() override { m_log.push_back(m_name + " deleted"); }

    void Ctor(const StateMachine*) override { Record("Ctor", m_onCtor); }
    void Dtor(const StateMachine*) override { Record("Dtor"); }
    void Pause(const StateMachine*) override { Record("Pause"); }
    void Resume(const StateMachine*) override { Record("Resume"); }
    void Update(StateMachine* machine, double) override
    {
        Record("Update");
        if (m_recurse)
        {
            machine->RecurseUpdate(16.0);
        }
    }
    void Draw(const StateMachine* machine) override
    {
        Record("Draw");
        if (m_recurse)
        {
            machine->RecurseDraw();
        }
    }
    void Draw2D(const StateMachine*) override { Record("Draw2D"); }
    void Sleep(const StateMachine*) override { Record("Sleep"); }
    void WakeUp(const StateMachine*) override { Record("WakeUp"); }

    std::function<void()> m_onCtor;
    bool m_recurse = false;

private:
    void Record(const char* call, const std::function<void()>& action = nullptr)
    {
        m_log.push_back(m_name + " " + call);
        if (action)
        {
            action();
        }
    }

    Log& m_log;
    std::string m_name;
};

class StateMachineTest : public ::testing::Test
{
protected:
    ~StateMachineTest() override { m_machine.__clear(); }

    /// Applies the queue and updates the top; returns the calls made.
    Log Step()
    {
        m_log.clear();
        m_machine.Update(16.0);
        return m_log;
    }

    Log m_log;
    StateMachine m_machine;
    LoggingState m_a{m_log, "A"};
    LoggingState m_b{m_log, "B"};
    LoggingState m_c{m_log, "C"};
};

TEST_F(StateMachineTest, SwitchPopsEveryStateThenPushes)
{
    m_machine.PushState(&m_a, false);
    m_machine.PushState(&m_b, false);
    EXPECT_EQ(Step(), (Log{"A Ctor", "A Pause", "B Ctor", "B Update"}))
        << "both pushes apply in order; only the second is updated";
    m_machine.SwitchState(&m_c, false);
    EXPECT_EQ(m_machine.GetCurrentState(), &m_b) << "nothing changes until the update";
    EXPECT_EQ(Step(), (Log{"B Dtor", "A Resume", "A Dtor", "C Ctor", "C Update"}));
}

TEST_F(StateMachineTest, PushAndPopPauseAndResumeTheStateBeneath)
{
    m_machine.SwitchState(&m_a, false);
    Step();
    m_machine.PushState(&m_b, false);
    EXPECT_EQ(Step(), (Log{"A Pause", "B Ctor", "B Update"}));
    m_machine.PopState(&m_a);  // not on top: ignored
    EXPECT_EQ(Step(), (Log{"B Update"}));
    m_machine.PopState(nullptr);
    EXPECT_EQ(Step(), (Log{"B Dtor", "A Resume", "A Update"}));
    m_machine.PopState(&m_a);
    m_machine.PopState(nullptr);  // on an empty stack: ignored
    EXPECT_EQ(Step(), (Log{"A Dtor"}));
    EXPECT_EQ(m_machine.GetCurrentState(), nullptr);
}

TEST_F(StateMachineTest, RequestsQueuedFromACallApplyInTheSamePass)
{
    m_machine.SwitchState(&m_a, false);
    Step();
    m_b.m_onCtor = [this] { m_machine.PopState(&m_b); };
    m_machine.PushState(&m_b, false);
    EXPECT_EQ(Step(), (Log{"A Pause", "B Ctor", "B Dtor", "A Resume", "A Update"}));
}

TEST_F(StateMachineTest, OnlyTheTopIsDrawnAndRecursionReachesDownOneStateAtATime)
{
    m_machine.PushState(&m_a, false);
    m_machine.PushState(&m_b, false);
    m_machine.PushState(&m_c, false);
    Step();
    m_b.m_recurse = true;
    m_c.m_recurse = true;
    m_a.m_recurse = true;  // the bottom state reaching further does nothing
    EXPECT_EQ(Step(), (Log{"C Update", "B Update", "A Update"}));

    m_log.clear();
    m_machine.Draw();
    m_machine.Draw2D();
    EXPECT_EQ(m_log, (Log{"C Draw", "B Draw", "A Draw", "C Draw2D"}));

    // Outside the top state's Update or Draw, recursion does nothing.
    m_log.clear();
    m_machine.RecurseUpdate(16.0);
    m_machine.RecurseDraw();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(StateMachineTest, SleepReachesTheTopFirstAndWakeUpTheBottomFirst)
{
    m_machine.PushState(&m_a, false);
    m_machine.PushState(&m_b, false);
    Step();
    m_log.clear();
    m_machine.Sleep();
    m_machine.WakeUp();
    EXPECT_EQ(m_log, (Log{"B Sleep", "A Sleep", "A WakeUp", "B WakeUp"}));
}

TEST_F(StateMachineTest, OwnedStatesAreDeletedAfterTheirDtorAndNeverLeak)
{
    // A push followed in the same frame by a switch: the pushed state lives and leaves.
    m_machine.PushState(new LoggingState(m_log, "P"), true);
    m_machine.SwitchState(&m_a, false);
    EXPECT_EQ(Step(), (Log{"P Ctor", "P Dtor", "P deleted", "A Ctor", "A Update"}));

    // Clearing: Dtor top first without Resume, then queued owned states go without any call.
    m_machine.PushState(new LoggingState(m_log, "Q"), true);
    Step();
    m_machine.PushState(new LoggingState(m_log, "R"), true);
    m_log.clear();
    m_machine.__clear();
    EXPECT_EQ(m_log, (Log{"Q Dtor", "Q deleted", "A Dtor", "R deleted"}));
}

TEST_F(StateMachineTest, APushQueuedWhileTheLevelLoadsIsDropped)
{
    Level level;
    level.m_loadStep = 12;
    GSLevel::s_level = &level;
    m_machine.SwitchState(&m_a, false);  // a switch is not held back by loading
    m_machine.PushState(&m_b, false);
    m_machine.PushState(new LoggingState(m_log, "O"), true);
    EXPECT_EQ(Step(), (Log{"A Ctor", "O deleted", "A Update"}));
    level.m_loadStep = Level::LOAD_STEP_DONE;
    EXPECT_EQ(Step(), (Log{"A Update"})) << "a dropped push never comes back";
    m_machine.PushState(&m_b, false);
    EXPECT_EQ(Step(), (Log{"A Pause", "B Ctor", "B Update"}));
    GSLevel::s_level = nullptr;
}

}  // namespace
