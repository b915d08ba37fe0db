#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "support/CharacterWorld.h"
#include "support/EffectLibraries.h"
#include "support/RecordingCharacterHooks.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::int32_t BUFF_TEMP_PROP_1 = 190;
constexpr std::int32_t BUFF = 100;
constexpr std::int32_t DOT_FIRE = 127;
constexpr std::int32_t DOT_NORMAL = 126;

class CharPropertiesBuffsTest : public CharacterWorld
{
protected:
    CharPropertiesBuffsTest() { m_goblin = MakeCharacter("goblin", "Goblin"); }
    ~CharPropertiesBuffsTest() override { Singleton<Application>::s_inst.m_dt = 0; }

    /// The elapsed time and duration of the instance's timer; {0, 0} without one.
    std::pair<std::uint32_t, std::uint32_t> Timer(const CharProperties::BuffInstance* instance)
    {
        std::uint32_t elapsed = 0;
        std::uint32_t duration = 0;
        (void)m_goblin->TMR_TimeLeft(instance->timerID, elapsed, duration);
        return {elapsed, duration};
    }
    /// Runs the goblin's timers for ms milliseconds.
    void Advance(std::uint32_t ms)
    {
        Singleton<Application>::s_inst.m_dt = ms;
        m_goblin->CharTimers::Update();
    }
    std::size_t Instances(std::int32_t buff) const
    {
        const auto entry = m_goblin->GetBuffs().find(buff);
        return entry == m_goblin->GetBuffs().end() ? 0 : entry->second.instances.size();
    }

    Character* m_goblin = nullptr;
};

TEST_F(CharPropertiesBuffsTest, AFullStackReusesALowerOrEqualLevelAndRefusesAWeakerBuff)
{
    CharProperties::BuffInstance* first = m_goblin->PROPS_AddBuff(BUFF, 5000, 1, 2, -1, "b");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->values[172], 2 * 256);
    EXPECT_EQ(m_goblin->PROPS_Get(172), 2 * 256);
    Advance(1000);
    EXPECT_EQ(m_goblin->PROPS_AddBuff(BUFF, 8000, 1, 3, -1, "b"), first) << "a higher level";
    EXPECT_EQ(first->level, 3u);
    EXPECT_EQ(Timer(first), std::make_pair(0u, 8000u)) << "the timer restarts with the new time";
    Advance(1000);
    EXPECT_EQ(m_goblin->PROPS_AddBuff(BUFF, 2000, 1, 3, -1, "b"), first) << "the same level";
    EXPECT_EQ(Timer(first), std::make_pair(0u, 2000u));
    Advance(500);
    EXPECT_EQ(m_goblin->PROPS_AddBuff(BUFF, 9000, 1, 1, -1, "b"), nullptr) << "a lower level";
    EXPECT_EQ(first->level, 3u);
    EXPECT_EQ(Timer(first), std::make_pair(500u, 2000u)) << "the running buff is untouched";
    EXPECT_EQ(Instances(BUFF), 1u);
}

TEST_F(CharPropertiesBuffsTest, AStackReusesTheLongestRunningOfEqualLevel)
{
    CharProperties::BuffInstance* older = m_goblin->PROPS_AddBuff(BUFF, 5000, 2, 1, -1, "b");
    Advance(300);
    CharProperties::BuffInstance* newer = m_goblin->PROPS_AddBuff(BUFF, 5000, 2, 1, -1, "b");
    ASSERT_NE(newer, older);
    Advance(100);
    EXPECT_EQ(m_goblin->PROPS_AddBuff(BUFF, 5000, 2, 1, -1, "b"), older);
    EXPECT_EQ(Instances(BUFF), 2u);
    CharProperties::BuffInstance* timeless = m_goblin->PROPS_AddBuff(BUFF + 1, 0, 0, 1, -1, "t");
    EXPECT_EQ(timeless->timerID, CharTimers::INVALID_TIMER) << "duration 0 starts no timer";
}

TEST_F(CharPropertiesBuffsTest, BuffsEndByTheirTimerThroughTheCharactersFrame)
{
    const ScopedRowValue base(Row("Goblin"), BUFF_TEMP_PROP_1, 40);
    m_goblin->UpdateBaseProperties(Row("Goblin"));
    m_goblin->PROPS_AddBuff(BUFF, 48, 0, 1, -1, "b")->values[BUFF_TEMP_PROP_1] = 70;
    m_goblin->PROPS_AddBuff(BUFF + 1, 0, 0, 1, -1, "forever")->values[BUFF_TEMP_PROP_1] = 90;
    EXPECT_EQ(m_goblin->RecalcProperty(BUFF_TEMP_PROP_1), 90) << "the highest buff wins";
    Singleton<Application>::s_inst.m_dt = 16;
    Updates(3);
    EXPECT_EQ(Instances(BUFF), 0u) << "event 54 ended it";
    EXPECT_EQ(Instances(BUFF + 1), 1u) << "a buff without duration stays";
    m_goblin->PROPS_DelBuff(BUFF + 1, nullptr);
    EXPECT_EQ(Instances(BUFF + 1), 0u);
    EXPECT_EQ(m_goblin->PROPS_Get(BUFF_TEMP_PROP_1), 40) << "recomputed from the base";
}

TEST_F(CharPropertiesBuffsTest, DeletingALoneInstanceRemovesTheEntryWhateverIsNamed)
{
    CharProperties::BuffInstance* other = m_goblin->PROPS_AddBuff(BUFF + 1, 0, 0, 1, -1, "o");
    m_goblin->PROPS_AddBuff(BUFF, 1000, 0, 1, -1, "b");
    m_goblin->PROPS_AddBuff(BUFF, 1000, 0, 1, -1, "b");
    m_goblin->PROPS_DelBuff(BUFF, nullptr);
    EXPECT_EQ(Instances(BUFF), 2u) << "several instances and none named: nothing";
    m_goblin->PROPS_DelBuff(BUFF, other);
    EXPECT_EQ(Instances(BUFF), 2u) << "an instance of another buff is not found";
    m_goblin->PROPS_DelBuff(BUFF + 1, m_goblin->GetBuffs().at(BUFF).instances.front().get());
    EXPECT_EQ(Instances(BUFF + 1), 0u);
    m_goblin->PROPS_RemoveAllBuffs();
    EXPECT_TRUE(m_goblin->GetBuffs().empty());
    std::uint32_t elapsed = 0;
    std::uint32_t duration = 0;
    EXPECT_FALSE(m_goblin->TMR_TimeLeft(0, elapsed, duration)) << "their timers are stopped";
}

TEST_F(CharPropertiesBuffsTest, DamageOverTimeTicksReplacesAndStops)
{
    const EffectLibraries libraries;
    const std::size_t effects = Singleton<VisualFXManager>::s_inst.GetEffectCount();
    m_goblin->PROPS_AddDot(3000, 5 * 256, 0);
    EXPECT_EQ(m_goblin->PROPS_Get(DOT_FIRE), 5 * 256);
    const CharProperties::BuffEntry& fire = m_goblin->GetBuffs().begin()->second;
    EXPECT_EQ(fire.name, "dot_fire");
    EXPECT_EQ(fire.id, Arrays::GetMemberIDByString<Arrays::ClassTable>("AUTO_DOT_01_FIRE"));
    ASSERT_NE(fire.effect, nullptr);
    EXPECT_EQ(fire.effect->GetEffectId(), Arrays::GetMemberIDByString<Arrays::EffectDict>("fire"))
        << "the burning set's effect";
    m_goblin->PROPS_AddDot(3000, 2 * 256, 0);
    EXPECT_EQ(m_goblin->PROPS_Get(DOT_FIRE), 5 * 256) << "a weaker burn is ignored";
    m_goblin->PROPS_AddDot(1000, 7 * 256, 0);
    EXPECT_EQ(m_goblin->PROPS_Get(DOT_FIRE), 7 * 256) << "a stronger one replaces it";
    m_goblin->PROPS_AddDot(1000, 256, -1);
    EXPECT_EQ(m_goblin->GetBuffs().size(), 2u);
    EXPECT_EQ(m_goblin->GetBuffs().begin()->second.name, "dot_normal") << "the row before fire";

    // The ticks are damage-over-time results of the goblin on itself: their numbers show.
    const RecordingCharacterHooks hooks;
    const auto ticks = [&hooks]
    {
        std::vector<std::int64_t> values;
        for (const RecordingCharacterHooks::Call& call : hooks.Of("Value"))
        {
            EXPECT_EQ(call.style, "anim_sct_dot");
            values.push_back(call.value);
        }
        return values;
    };
    m_goblin->HandleDots();
    EXPECT_EQ(ticks(), (std::vector<std::int64_t>{1, 7}));

    m_goblin->PROPS_AddDot(1000, 256, 9);
    EXPECT_EQ(m_goblin->GetBuffs().size(), 2u) << "an unknown element is refused";
    m_goblin->m_isDead = true;
    m_goblin->HandleDots();
    EXPECT_EQ(ticks().size(), 2u) << "no tick for the dead";
    m_goblin->m_isDead = false;
    m_goblin->PROPS_RemoveAllBuffs();
    m_goblin->HandleDots();
    EXPECT_EQ(ticks().size(), 2u) << "nothing once the value is back at 0";
    EXPECT_EQ(Singleton<VisualFXManager>::s_inst.GetEffectCount(), effects) << "effects dropped";
}

TEST_F(CharPropertiesBuffsTest, SlowRunsItsClassOnTheBuffAndSparesBosses)
{
    m_goblin->PROPS_DebuffSlow(2000);
    EXPECT_EQ(m_goblin->PROPS_Get(DOT_NORMAL), 0);
    EXPECT_EQ(m_goblin->PROPS_Get(46), -30 * 256);
    EXPECT_FLOAT_EQ(m_goblin->PROPS_GetWalkSpeed(), 0.7f);
    EXPECT_EQ(m_goblin->GetBuffs().begin()->second.name, "debuff_slow");
    Advance(2000);
    EXPECT_TRUE(m_goblin->GetBuffs().empty()) << "expired";
    EXPECT_FLOAT_EQ(m_goblin->PROPS_GetWalkSpeed(), 1.0f);
    m_goblin->PROPS_DebuffSlow(0);
    EXPECT_TRUE(m_goblin->GetBuffs().empty()) << "a duration of 0 does nothing";
    Character* king = MakeCharacter("king", "Skeleton_King");
    ASSERT_TRUE(king->IsBoss());
    king->PROPS_DebuffSlow(2000);
    EXPECT_TRUE(king->GetBuffs().empty());
}

}  // namespace
