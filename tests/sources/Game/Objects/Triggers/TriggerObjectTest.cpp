// Trigger objects of the sample bundle's row: uses, the script alternation, the quest events,
// the lock behind the quest state and the cool-down.
#include "Game/Objects/Triggers/TriggerObject.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/LuaScript.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/StreamBuffer.h"
#include "support/BundleModels.h"
#include "support/BundleScripts.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class TriggerObjectTest : public ZoneWorld
{
protected:
    TriggerObjectTest()
    {
        ScriptManager::s_inst.Flush();
        ScriptManager::s_inst.AddScript("open_gate", false);
        ScriptManager::s_inst.AddScript("close_gate", false);
        Singleton<Application>::s_inst.m_dt = 100;
        m_level.Attach(QuestEvent::QE_TRIGGER_ON, &m_quests, 0);
        m_hero = Walker("hero", 0, 200, true);
        m_save.m_questSyncDone = true;
        m_hero->m_playerSavegame = &m_save;
        SetLocal(m_hero);
        // The levers' unlock condition: the crypt quest is active in the hero's save.
        m_save.m_questsSingle.InitQuests();
        m_save.m_questsSingle
            .SG_GetQuestByID(Arrays::GetMemberIDByString<Arrays::v2Quests>("Q_Crypt"), 0, false)
            ->SetState(Quest::Active);
    }
    ~TriggerObjectTest() override
    {
        m_level.Detach(QuestEvent::QE_TRIGGER_ON, &m_quests);
        ScriptManager::s_inst.Flush();
        Singleton<Application>::s_inst.m_dt = 0;
    }
    /// The script names started so far.
    static std::vector<std::string> Starts()
    {
        std::vector<std::string> names;
        for (const ScriptManager::Start& start : ScriptManager::s_inst.GetStarts())
        {
            names.emplace_back(start.script == 0 ? "open_gate" : "close_gate");
        }
        return names;
    }
    /// Uses the lever when it is offered; answers whether it was.
    bool Use(TriggerObject* lever)
    {
        if (!lever->IsInteractive(m_hero))
        {
            return false;
        }
        lever->QueueInteraction(m_hero);
        lever->Update();
        return true;
    }

    const BundleScripts m_scripts;
    Character* m_hero = nullptr;
    PlayerSavegame m_save{0, 0, false};
    EventLog<QE_InteractWith> m_quests;
};

TEST_F(TriggerObjectTest, ScriptOffAndScriptAlternateAndOnlyScriptTellsTheQuests)
{
    auto* lever = Init<TriggerObject>("TriggerObject", "lever",
                                      {{"data", "Gate_Lever"},
                                       {"triggercount", "2"},
                                       {"script", "open_gate"},
                                       {"scriptOff", "close_gate"}});
    ASSERT_TRUE(lever->IsUnlocked());
    EXPECT_EQ(lever->GetInteractionType(m_hero), 0);
    ASSERT_NE(lever->GetPhysicalObject(), nullptr) << "a solid lever";
    EXPECT_TRUE(Use(lever));
    EXPECT_EQ(Starts(), (std::vector<std::string>{"close_gate"}));
    EXPECT_TRUE(m_quests.m_events.empty());
    EXPECT_TRUE(Use(lever));
    EXPECT_EQ(Starts(), (std::vector<std::string>{"close_gate", "open_gate"}));
    ASSERT_EQ(m_quests.m_events.size(), 1u);
    EXPECT_EQ(m_quests.m_events[0].getEventID(), QuestEvent::QE_TRIGGER_ON);
    EXPECT_EQ(m_quests.m_events[0].m_moduleId, lever->GetId());
    EXPECT_EQ(m_quests.m_events[0].m_subject, 0);
    EXPECT_FALSE(Use(lever)) << "trigger count 2 reached";
}

TEST_F(TriggerObjectTest, WithOnlyAScriptEveryUseRunsItAfterTheCoolDown)
{
    auto* lever = Init<TriggerObject>("TriggerObject", "lever",
                                      {{"data", "Gate_Lever"},
                                       {"triggercount", "-1"},
                                       {"triggerdelay", "300"},
                                       {"script", "open_gate"}});
    EXPECT_TRUE(Use(lever));
    lever->Update();
    lever->Update();
    EXPECT_FALSE(Use(lever)) << "100 of 300 ms of cool-down left";
    lever->Update();
    EXPECT_TRUE(Use(lever));
    EXPECT_EQ(Starts(), (std::vector<std::string>{"open_gate", "open_gate"}));
    EXPECT_EQ(m_quests.m_events.size(), 2u);
}

TEST_F(TriggerObjectTest, TheObjectScriptHearsTheUserOfEveryReadyUse)
{
    // Gate_Lever's row names the sample script "lever_gate", which counts its pulls.
    auto* lever = Init<TriggerObject>(
        "TriggerObject", "lever",
        {{"data", "Gate_Lever"}, {"triggercount", "-1"}, {"triggerdelay", "300"}});
    LuaScript* script = lever->GetExternalScript();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(Use(lever));
    EXPECT_EQ(script->GetInt("pulls"), 1);
    EXPECT_EQ(script->GetInt("pulled_by:hero"), 1);
    // Forced while cooling down, the use still counts but the script hears nothing.
    lever->Interact(m_hero);
    EXPECT_EQ(lever->GetActivationCount(), 2);
    EXPECT_EQ(script->GetInt("pulls"), 1);
}

TEST_F(TriggerObjectTest, ALockWaitsForTheQuestStateOfTheLocalSave)
{
    m_save.m_questSyncDone = false;
    auto* locked = Init<TriggerObject>("TriggerObject", "locked",
                                       {{"data", "Gate_Lever"}, {"unlock_cond", "C_CryptActive"}});
    auto* open = Init<TriggerObject>("TriggerObject", "open",
                                     {{"data", "Gate_Lever"}, {"unlock_cond", "Invalid"}});
    EXPECT_TRUE(open->IsUnlocked());
    locked->Update();
    EXPECT_FALSE(locked->IsUnlocked()) << "the save has not synchronised its quests";
    EXPECT_FALSE(locked->IsInteractive(m_hero));
    m_save.m_questSyncDone = true;
    locked->Update();
    EXPECT_TRUE(locked->IsUnlocked());

    auto* nameless = Init<TriggerObject>("TriggerObject", "nameless", {{"data", "No_Such_Lever"}});
    EXPECT_FALSE(nameless->IsVisible());
    EXPECT_EQ(nameless->GetPhysicalObject(), nullptr);
    EXPECT_EQ(nameless->GetInteractionType(m_hero), -1);
}

/// With the bundle's lever model ("idlelocked", "unlock", "idle", "activate", "idleactive").
class TriggerObjectClipTest : public TriggerObjectTest, protected BundleModels
{
};

TEST_F(TriggerObjectClipTest, TheClipsFollowTheLockTheUsesAndTheSavedState)
{
    UseModels();
    m_save.m_questSyncDone = false;
    const auto make = [this](const char* name)
    {
        return Init<TriggerObject>(
            "TriggerObject", name,
            {{"data", "Gate_Lever"}, {"unlock_cond", "C_CryptActive"}, {"triggercount", "1"}});
    };
    TriggerObject* lever = make("lever");
    ASSERT_NE(lever->GetVisualObject(), nullptr);
    EXPECT_EQ(Playing(lever), "idlelocked loop");
    m_save.m_questSyncDone = true;
    lever->Update();
    EXPECT_EQ(Playing(lever), "unlock");
    ASSERT_TRUE(Use(lever));
    EXPECT_EQ(Playing(lever), "activate");

    // A loaded lever derives its clip from the saved uses: spent, it rests in "idleactive".
    StreamBuffer saved;
    lever->Serialize(&saved);
    TriggerObject* loaded = make("loaded");
    loaded->Deserialize(&saved);
    EXPECT_EQ(Playing(loaded), "idleactive loop");
    StreamBuffer fresh;
    make("unused")->Serialize(&fresh);
    TriggerObject* ready = make("ready");
    ready->Deserialize(&fresh);
    EXPECT_EQ(Playing(ready), "idle loop") << "unlocked again on load, and ready";
}

}  // namespace
