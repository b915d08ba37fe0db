#include "Core/ObjectManager/ObjectBase.h"

#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/CustomAlloc.h"
#include "support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Logs Enabled and Disabled; its minimum difficulty and demo flag are set directly.
class ProbeObject : public ObjectBase
{
public:
    ProbeObject() : ObjectBase(GO_OTHER) {}
    void Enabled() override
    {
        m_log.push_back("Enabled");
        ObjectBase::Enabled();
    }
    void Disabled() override
    {
        m_log.push_back("Disabled");
        ObjectBase::Disabled();
    }
    void SetMinDifficulty(int difficulty) { m_minDifficulty = difficulty; }
    void SetDemoOnly(bool demoOnly) { m_demoOnly = demoOnly; }

    std::vector<std::string> m_log;
};

class ObjectBaseTest : public ObjectWorld
{
protected:
    ProbeObject* AddProbe(const char* name = "probe")
    {
        auto* object = new (MEMORY_HINT_DEFAULT) ProbeObject();
        m_manager.Add(std::unique_ptr<ObjectBase>(object), name, "Probe", -1, false);
        return object;
    }
};

TEST_F(ObjectBaseTest, EnableTestFollowsDifficultyDemoFlagAndActivateCondition)
{
    struct Case
    {
        int minDifficulty;
        int levelDifficulty;
        bool demoOnly;
        bool hasList;
        bool listResult;
        bool enabled;
    };
    const Case cases[] = {
        {-1, 0, false, false, false, true}, {1, 0, false, false, false, false},
        {1, 1, false, false, false, true},  {-1, 0, true, false, false, false},
        {-1, 0, false, true, false, false}, {-1, 0, false, true, true, true},
        {2, 1, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        ProbeObject* object = AddProbe();
        object->SetMinDifficulty(c.minDifficulty);
        object->SetDemoOnly(c.demoOnly);
        m_level.m_difficulty = c.levelDifficulty;
        if (c.hasList)
        {
            object->m_activateCondition.SetList(new (MEMORY_HINT_DEFAULT)
                                                    FixedConditions(c.listResult));
        }
        EXPECT_EQ(object->TestEnableCondition(true), c.enabled)
            << "min " << c.minDifficulty << " level " << c.levelDifficulty;
        EXPECT_EQ(object->m_activateCondition.IsTested(), c.enabled);
        m_manager.Flush();
    }
}

TEST_F(ObjectBaseTest, DeactivateConditionDisablesOnceAndIsNotTestedAgain)
{
    ProbeObject* object = AddProbe();
    bool holds = true;
    object->m_deactivateCondition.SetList(new (MEMORY_HINT_DEFAULT) FixedConditions(holds));
    EXPECT_TRUE(object->TestDisableCondition(true));
    holds = false;
    EXPECT_FALSE(object->TestDisableCondition(true));
    holds = true;
    EXPECT_FALSE(object->TestDisableCondition(true));
    EXPECT_EQ(object->m_log, (std::vector<std::string>{"Disabled"}));
}

TEST_F(ObjectBaseTest, ConditionsWaitForTheLocalPlayersQuestState)
{
    ProbeObject* object = AddProbe();
    object->SetDemoOnly(true);
    Character character;
    PlayerSavegame save(0, 0, false);
    character.m_playerSavegame = &save;
    m_players.GetLocalPlayer(0, false).m_character = &character;
    EXPECT_TRUE(object->TestEnableCondition(true));
    save.m_questSyncDone = true;
    EXPECT_FALSE(object->TestEnableCondition(true));
    m_players.GetLocalPlayer(0, false).m_character = nullptr;
}

TEST_F(ObjectBaseTest, SetEnableCallsOnlyOnAChange)
{
    ProbeObject* object = AddProbe();
    object->SetEnable(true);
    object->SetEnable(false);
    object->SetEnable(false);
    object->SetEnable(true);
    EXPECT_EQ(object->m_log, (std::vector<std::string>{"Disabled", "Enabled"}));
    EXPECT_TRUE(object->IsVisible());
    EXPECT_TRUE(object->IsUpdating());
}

TEST_F(ObjectBaseTest, SavedBytesRoundTripAndConditionsAreTestedAgainAfterALoad)
{
    ProbeObject* object = AddProbe();
    object->SetEnable(false);
    StreamBuffer stream;
    object->Serialize(&stream);
    ASSERT_EQ(stream.size(), 2u);
    std::uint8_t bytes[2] = {9, 9};
    ASSERT_EQ(stream.peek(bytes, 2), 2u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);

    ProbeObject* loaded = AddProbe("loaded");
    bool holds = true;
    loaded->m_activateCondition.SetList(new (MEMORY_HINT_DEFAULT) FixedConditions(holds));
    loaded->m_activateCondition.SetAsTested(true);
    loaded->Deserialize(&stream);
    EXPECT_FALSE(loaded->IsEnabled());
    EXPECT_FALSE(loaded->IsVisible());
    EXPECT_TRUE(loaded->HasPendingCondition());
}

TEST_F(ObjectBaseTest, CullingPassesOnTheFirstCallThenWaitsUntilTheBoxWasInView)
{
    ProbeObject* object = AddProbe();
    // Only the plane x = 100 with its outer side toward +x bounds the view.
    m_level.m_hasCamera = true;
    for (auto& plane : m_level.m_viewFrustum)
    {
        plane = ferrix::core::plane3d<float>({0, 0, 1}, -1e6f);
    }
    m_level.m_viewFrustum[0] = ferrix::core::plane3d<float>({1, 0, 0}, -100);
    const ferrix::core::aabbox3d<float> outside(150, 0, 0, 200, 10, 10);
    const ferrix::core::aabbox3d<float> straddling(90, 0, 0, 120, 10, 10);
    EXPECT_TRUE(object->TestCullingBeforeUpdate(outside));
    EXPECT_FALSE(object->TestCullingBeforeUpdate(outside));
    EXPECT_TRUE(object->TestCullingBeforeUpdate(straddling));
    EXPECT_TRUE(object->TestCullingBeforeUpdate(outside));
    object->ResetCulling();
    EXPECT_TRUE(object->TestCullingBeforeUpdate(outside));
    EXPECT_FALSE(object->TestCullingBeforeUpdate(outside));
}

}  // namespace
