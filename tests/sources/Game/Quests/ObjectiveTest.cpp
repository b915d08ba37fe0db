// Objectives counting quest events on a bare running level: counts from other players raise the
// own count but never past the goal, and a message from the network is checked before it is
// raised. Game events complete from their triggers and hear them again after a checkpoint load.
#include "Game/Quests/Objective.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Quests/GameEvent.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Quests/QuestNetwork.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/ObjectWorld.h"
#include "support/QuestRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int PLATE = 7;

class ObjectiveTest : public ObjectWorld
{
protected:
    ~ObjectiveTest() override { ScriptManager::s_inst.Flush(); }

    /// A step-on-plate objective for the plate of data id PLATE, goal 3, compiled and listening.
    std::unique_ptr<Objective> PlateObjective()
    {
        m_record.Type = QuestEvent::QE_TRIGGER_PLATE;
        m_record.OID1 = PLATE;
        m_record.Value = 3;
        m_record.OnComplete = ScriptManager::s_inst.AddScript("Plates_Done", false);
        std::unique_ptr<Objective> objective = CreateObjective(m_record, "test");
        objective->Compile();
        objective->Register();
        return objective;
    }
    void RaisePlate(bool fromNetwork, int count)
    {
        m_level.RaiseAsync(QE_InteractWith(QuestEvent::QE_TRIGGER_PLATE, nullptr, -1, false,
                                           fromNetwork, count, PLATE));
    }

    Structs::v2QuestObjectiveStub m_record;
};

TEST_F(ObjectiveTest, CountsFromTheNetworkRaiseTheOwnCountButNeverPastTheGoal)
{
    std::unique_ptr<Objective> objective = PlateObjective();
    ASSERT_TRUE(objective->IsValid());
    struct Step
    {
        const char* what;
        bool fromNetwork;
        int count;
        int expected;
    };
    const Step steps[] = {
        {"a network count of 1", true, 1, 1},
        {"a lower network count", true, 0, 1},
        {"a local step", false, -1, 2},
        {"a network count far past the goal", true, 99, 3},
    };
    for (const Step& step : steps)
    {
        RaisePlate(step.fromNetwork, step.count);
        EXPECT_EQ(objective->GetCount(), step.expected) << step.what;
    }
    EXPECT_TRUE(objective->IsComplete());
    EXPECT_EQ(ScriptManager::s_inst.GetStarts().size(), 1u) << "its OnComplete script, once";
    RaisePlate(true, 3);
    EXPECT_EQ(ScriptManager::s_inst.GetStarts().size(), 1u);
}

TEST_F(ObjectiveTest, ALocalEventCarriesTheNewCountAndItsCountedMark)
{
    std::unique_ptr<Objective> objective = PlateObjective();
    const QE_InteractWith event(QuestEvent::QE_TRIGGER_PLATE, nullptr, -1, false, false, -1, PLATE);
    m_level.RaiseAsync(event);
    EXPECT_TRUE(event.m_counted) << "offline it is not sent, so the mark stays";
    EXPECT_EQ(event.m_count, 1);
    tMsgRaisedEventData data;
    event.FillNetworkMsg(data);
    EXPECT_EQ(
        (std::vector<int>{data.eventId, data.object, data.moduleId, data.count, data.subject}),
        (std::vector<int>{QuestEvent::QE_TRIGGER_PLATE, -1, -1, 1, PLATE}));
}

TEST_F(ObjectiveTest, AHostileRaisedEventMessageRaisesNothingAndLogsOnce)
{
    struct Case
    {
        const char* what;
        tMsgRaisedEventData data;
        bool raised;
    };
    const std::vector<Case> cases = {
        {"a plate event", {QuestEvent::QE_TRIGGER_PLATE, -1, 2, -1, PLATE}, true},
        {"event id -1", {-1, -1, 2, -1, PLATE}, false},
        {"the automatic id", {QuestEvent::QE_AUTOMATIC, -1, 2, -1, PLATE}, false},
        {"event id 13", {13, -1, 2, -1, PLATE}, false},
        {"event id past 32 bits", {INT32_MIN, -1, 2, -1, PLATE}, false},
        {"a negative count", {QuestEvent::QE_TRIGGER_PLATE, -1, -5, -1, PLATE}, false},
        {"an unknown object", {QuestEvent::QE_TRIGGER_PLATE, 4242, 2, -1, PLATE}, false},
        {"a zone entry without a zone", {QuestEvent::QE_MOVE_IN_ZONE, -1, 1, -1, 0}, false},
        {"a zone entry of an unknown zone", {QuestEvent::QE_MOVE_IN_ZONE, -1, 1, -1, 4242}, false},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&]
            {
                std::unique_ptr<Objective> objective = PlateObjective();
                testing_support::CapturingLogger log;
                const bool raised = QuestNetwork::RaiseEventFromNetwork(c.data);
                return std::string(raised ? "raised " : "dropped ") +
                       std::to_string(objective->GetCount()) + "\n" + log.text();
            });
        ASSERT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        const std::string expected = c.raised ? "raised 2\n" : "dropped 0\n";
        EXPECT_EQ(outcome.text.substr(0, expected.size()), expected) << c.what << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), c.raised ? 1 : 2)
            << c.what << ": " << outcome.text;
    }
}

TEST_F(ObjectiveTest, GameEventsStartTheirScriptsAndHearTheirTriggersAgainAfterACheckpoint)
{
    testing_support::ObjectiveRow plate;
    plate.type = QuestEvent::QE_TRIGGER_PLATE;
    plate.oid1 = PLATE;
    plate.value = 1;
    const testing_support::ScopedQuestTable table(
        {}, {{"events.Always", {}}, {"events.OnPlate", {plate}}, {"events.Missing", {plate}}});
    ASSERT_TRUE(table.AllRead());
    const int always = ScriptManager::s_inst.AddScript("Always", false);
    const int onPlate = ScriptManager::s_inst.AddScript("OnPlate", false);
    GameEventManager events;
    events.Load();
    events.Compile();
    auto states = [&]
    {
        return std::vector<int>{events.GetEventByID(0)->GetState(),
                                events.GetEventByID(1)->GetState(),
                                events.GetEventByID(2)->GetState()};
    };
    auto started = [&](int script)
    {
        return std::count_if(ScriptManager::s_inst.GetStarts().begin(),
                             ScriptManager::s_inst.GetStarts().end(),
                             [&](const ScriptManager::Start& s) { return s.script == script; });
    };
    events.Update();
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1}));
    events.Update();
    EXPECT_EQ(states(), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(started(always), 1);

    RaisePlate(false, -1);
    m_level.EventManager::Update(0.0);
    events.Update();
    EXPECT_EQ(states(), (std::vector<int>{2, 2, 2})) << "a script that is not there starts nothing";
    EXPECT_EQ(started(onPlate), 1);
    EXPECT_EQ(events.GetEventByID(3), nullptr);

    events.ReInit();
    events.Update();
    events.Update();
    EXPECT_EQ(states(), (std::vector<int>{2, 1, 1}));
    RaisePlate(false, -1);
    events.Update();
    EXPECT_EQ(states(), (std::vector<int>{2, 2, 2})) << "the triggers listen again";
    EXPECT_EQ(started(onPlate), 2);
}

}  // namespace
