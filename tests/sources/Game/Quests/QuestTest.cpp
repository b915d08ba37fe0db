// The quest state machine on a bare running level without a local character: its path through
// the fourteen states, its waits on the scripts of the row, its saves on the volatile states,
// its re-entry after a load, and the records it refuses.
#include "Game/Quests/Quest.h"

#include "Game/Menus/MenuMessageManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/StreamBuffer.h"
#include "support/ObjectWorld.h"
#include "support/QuestRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::ObjectiveRow;
using testing_support::QuestRow;
using testing_support::ScopedQuestTable;

using Dialogs = MenuMessageManager<DialogMsg, 1>;

/// A talk objective nobody answers: it keeps a quest Active.
ObjectiveRow Unanswered()
{
    ObjectiveRow talk;
    talk.type = 5;
    talk.oid1 = 4000;
    talk.value = 1;
    return talk;
}

class QuestTest : public ObjectWorld
{
protected:
    QuestTest() { Singleton<Dialogs>::s_inst.FlushEnqueuedMessages(0); }
    ~QuestTest() override
    {
        m_quest.reset();
        ScriptManager::s_inst.Flush();
        Singleton<Dialogs>::s_inst.FlushEnqueuedMessages(0);
    }

    /// The quest of row, built, reinitialised and compiled as the player's record does it;
    /// every named script of the row is registered as an empty level script first.
    Quest& Build(const QuestRow& row)
    {
        m_quest.reset();
        m_table.reset();
        for (const std::string& reference : row.scripts)
        {
            if (!reference.empty())
            {
                (void)ScriptManager::s_inst.AddScript(
                    reference.substr(reference.find('.') + 1).c_str(), false);
            }
        }
        m_table = std::make_unique<ScopedQuestTable>(std::vector<QuestRow>{row});
        EXPECT_TRUE(m_table->AllRead());
        m_quest = std::make_unique<Quest>(0);
        m_quest->SetIdentity(0, "Q_Test");
        m_accepted = m_quest->AssignPyData(&m_table->Quest(0));
        m_quest->ReInit();
        m_quest->Compile();
        return *m_quest;
    }
    /// The slots whose scripts were started, in order.
    std::vector<std::string> Starts() const
    {
        std::vector<std::string> names;
        for (const ScriptManager::Start& start : ScriptManager::s_inst.GetStarts())
        {
            names.push_back(ScriptManager::s_inst.GetNameFromID(start.script));
        }
        return names;
    }

    std::unique_ptr<ScopedQuestTable> m_table;
    std::unique_ptr<Quest> m_quest;
    bool m_accepted = false;
};

TEST_F(QuestTest, WithoutScriptsAQuestRunsFromLockedToActiveInOneUpdateSavingNothing)
{
    QuestRow row;
    row.objectives = {Unanswered()};
    row.description = 77;
    Quest& quest = Build(row);
    ASSERT_TRUE(m_accepted);
    ASSERT_EQ(quest.GetState(), Quest::Locked);

    quest.Update();

    EXPECT_EQ(quest.GetState(), Quest::Active);
    EXPECT_EQ(m_level.m_quickSaves, 0) << "no volatile state had a script";
    ASSERT_EQ(Singleton<Dialogs>::s_inst.GetCount(0), 1) << "the activation message";
    EXPECT_EQ(Singleton<Dialogs>::s_inst.GetMessage(0, 0)->style, 5);
    quest.Update();
    EXPECT_EQ(quest.GetState(), Quest::Active) << "its objective is not done";
}

TEST_F(QuestTest, EachStateWaitsForItsScriptAndTheVolatileOnesSaveOnEntry)
{
    QuestRow row;
    for (int slot = 0; slot < Quest::SLOT_COUNT; ++slot)
    {
        row.scripts[static_cast<std::size_t>(slot)] = "quest.s" + std::to_string(slot);
    }
    Quest& quest = Build(row);
    ASSERT_TRUE(m_accepted);

    struct Step
    {
        int state;
        int saves;
        const char* started;
    };
    // One update per step; the scripts it started end before the next.
    const Step steps[] = {
        {Quest::PostLocked, 0, "s9"}, {Quest::PreAvailable, 1, "s11"},
        {Quest::Available, 1, "s1"},  {Quest::PostAvailable, 2, "s6"},
        {Quest::PreActive, 3, "s10"}, {Quest::Active, 3, "s0"},
        {Quest::PostActive, 4, "s5"}, {Quest::PreCompleted, 5, "s13"},
        {Quest::Completed, 5, "s3"},  {Quest::PostCompleted, 6, "s8"},
        {Quest::PreClosed, 7, "s12"}, {Quest::Closed, 7, "s2"},
        {Quest::PostClosed, 7, "s7"},
    };
    for (const Step& step : steps)
    {
        quest.Update();
        EXPECT_EQ(quest.GetState(), step.state);
        EXPECT_EQ(m_level.m_quickSaves, step.saves) << quest.DBG_GetCurrentStateName();
        ASSERT_FALSE(Starts().empty());
        EXPECT_EQ(Starts().back(), step.started) << quest.DBG_GetCurrentStateName();
        quest.Update();
        EXPECT_EQ(quest.GetState(), step.state) << "waits while its script runs";
        (void)ScriptManager::s_inst.ExecuteAllScripts();
    }
    EXPECT_TRUE(quest.IsClosedSinceLaunch());
    EXPECT_FALSE(quest.AreRewardsPending());
}

TEST_F(QuestTest, AQuestLoadedInAVolatileStateEntersItAgainWithoutSaving)
{
    QuestRow row;
    row.scripts[Quest::OnPreActive] = "quest.PreActive";
    row.objectives = {Unanswered()};
    Quest& quest = Build(row);
    StreamBuffer saved;
    // PreActive, acceptance and end complete, the talk objective not (count 0).
    for (const std::uint8_t byte : {5, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0})
    {
        (void)saved.write(&byte, 1);
    }
    quest._loadQuestData(&saved, false);
    ASSERT_EQ(quest.GetState(), Quest::PreActive);
    ASSERT_TRUE(quest.IsReEnter());

    quest.Update();

    EXPECT_EQ(Starts(), std::vector<std::string>{"PreActive"}) << "its entry work runs again";
    EXPECT_EQ(m_level.m_quickSaves, 0) << "without a save";
    EXPECT_FALSE(quest.IsReEnter());
    EXPECT_EQ(quest.GetState(), Quest::PreActive) << "waiting on the script again";
    (void)ScriptManager::s_inst.ExecuteAllScripts();
    quest.Update();
    EXPECT_EQ(quest.GetState(), Quest::Active);
}

TEST_F(QuestTest, AStatePastTheLastIsRefusedWhetherSetOrLoaded)
{
    QuestRow row;
    row.objectives = {Unanswered()};
    Quest& quest = Build(row);
    struct Case
    {
        int state;
        int set;
        int loaded;
    };
    // The last state is taken; the first value past it, and below the first, are not: a set
    // leaves the state as it was, a load reads Locked.
    for (const Case& c : {Case{Quest::PostClosed, Quest::PostClosed, Quest::PostClosed},
                          Case{Quest::STATE_COUNT, Quest::Active, Quest::Locked},
                          Case{-1, Quest::Active, Quest::Locked}})
    {
        quest.SetState(Quest::Active);
        quest.SetState(c.state);
        EXPECT_EQ(quest.GetState(), c.set) << "set " << c.state;
        StreamBuffer saved;
        const std::uint32_t state = static_cast<std::uint32_t>(c.state);
        for (int i = 0; i < 4; ++i)
        {
            const auto byte = static_cast<std::uint8_t>(state >> (8 * i));
            (void)saved.write(&byte, 1);
        }
        for (const std::uint8_t byte : {1, 1, 0, 0, 0, 0, 0})
        {
            (void)saved.write(&byte, 1);
        }
        quest._loadQuestData(&saved, false);
        EXPECT_EQ(quest.GetState(), c.loaded) << "loaded " << c.state;
    }
}

TEST_F(QuestTest, LostPrerequisitesLockAnAvailableQuestAndAFailStartsOnFailed)
{
    QuestRow row;
    row.prereqs = {{3, 12, 0}};  // the player is in level row 12
    row.accept = Unanswered();
    row.objectives = {Unanswered()};
    row.scripts[Quest::OnFailed] = "quest.Failed";
    row.state = Quest::Available;
    m_level.m_levelIndex = 12;
    Quest& quest = Build(row);

    quest.Update();
    EXPECT_EQ(quest.GetState(), Quest::Available) << "its acceptance is not done";
    m_level.m_levelIndex = 13;
    quest.Update();
    EXPECT_EQ(quest.GetState(), Quest::Locked);
    m_level.m_levelIndex = 12;
    quest.Update();
    EXPECT_EQ(quest.GetState(), Quest::Available) << "and back through PostLocked, PreAvailable";

    quest.SetState(Quest::Active);
    quest.SetState(Quest::Available);
    EXPECT_EQ(Starts(), std::vector<std::string>{"Failed"});
}

TEST_F(QuestTest, UnknownKindsInTheRowAreRefusedAndTheQuestStaysLocked)
{
    ObjectiveRow badObjective;
    badObjective.type = 13;
    struct Case
    {
        const char* what;
        QuestRow row;
    };
    std::vector<Case> cases(6);
    cases[0] = {"condition kind 7", {}};
    cases[0].row.prereqs = {{7, 0, 0}};
    cases[1] = {"quest state 14", {}};
    cases[1].row.prereqs = {{0, 0, 14}};
    cases[2] = {"negative condition kind", {}};
    cases[2].row.prereqs = {{-1, 0, 0}};
    cases[3] = {"objective kind 13", {}};
    cases[3].row.objectives = {badObjective};
    cases[4] = {"reward kind 5", {}};
    cases[4].row.rewards = {{5, 1, 1}};
    cases[5] = {"acceptance kind -2", {}};
    cases[5].row.accept.type = -2;
    for (const Case& c : cases)
    {
        Quest& quest = Build(c.row);
        EXPECT_FALSE(m_accepted) << c.what;
        quest.Update();
        quest.Update();
        EXPECT_EQ(quest.GetState(), Quest::Locked) << c.what;
    }
}

}  // namespace
