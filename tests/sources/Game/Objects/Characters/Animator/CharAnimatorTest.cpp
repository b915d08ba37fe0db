#include "Game/Objects/Characters/Animator/CharAnimator.h"

#include "Core/Application/Application.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Utils/Random.h"
#include "support/CharacterWorld.h"
#include "support/RecordingClips.h"
#include "support/ScopedAnimTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

/// Clip rows of the sample animation dictionary.
constexpr std::int32_t IDLE = 0;
constexpr std::int32_t WALK = 1;
constexpr std::int32_t RUN = 2;
constexpr std::int32_t ATTACK = 3;

/// A character whose events go into the clip log beside the clips played ("36", "40:hit"), and
/// that may react to one of them; no state machine runs.
class AnimatedCharacter : public Character
{
public:
    void RaiseEvent(int id, void* data) override
    {
        if (m_clips == nullptr)
        {
            return;
        }
        m_clips->m_log.push_back(id == CharAnimator::EVENT_NAMED
                                     ? "40:" + std::string(static_cast<const char*>(data))
                                     : std::to_string(id));
        if (m_onEvent)
        {
            m_onEvent(id);
        }
    }
    RecordingClips* m_clips = nullptr;
    std::function<void(int)> m_onEvent;
};

class CharAnimatorTest : public CharacterWorld
{
protected:
    CharAnimatorTest()
    {
        Singleton<Application>::s_inst.m_dt = 16;
        m_ch = new (MEMORY_HINT_DEFAULT) AnimatedCharacter();
        m_manager.Add(std::unique_ptr<ObjectBase>(m_ch), "animated", "Character", -1, false);
        m_ch->m_clips = RecordingClips::Attach(*m_ch);
        m_ch->m_stateFlags = CharStateMachine::FLAG_ANIMATES;
    }
    ~CharAnimatorTest() override { Singleton<Application>::s_inst.m_dt = 0; }

    /// The log of starting template, then of each clip end handled by an update, joined as
    /// "36 38 play idle | 39 37 34".
    std::string Play(std::int32_t templateId, int clipEnds)
    {
        m_ch->ANIM_Set(templateId);
        std::string text = Take();
        for (int i = 0; i < clipEnds; ++i)
        {
            m_ch->m_clips->EndClip();
            m_ch->CharAnimator::Update();
            text += " | " + Take();
        }
        return text;
    }
    std::string Take()
    {
        std::string text;
        for (const std::string& entry : m_ch->m_clips->TakeLog())
        {
            text += (text.empty() ? "" : " ") + entry;
        }
        return text;
    }

    AnimatedCharacter* m_ch = nullptr;
};

TEST_F(CharAnimatorTest, EachTemplateKindRaisesItsEventSequence)
{
    const ScopedAnimTable table({
        /* 0 */ {1, 1, {{IDLE}, {WALK}, {RUN}}},
        /* 1 */ {1, 0, {{WALK}, {RUN}}},
        /* 2 */ {1, 0, {{1, 1}, {ATTACK}}},
        /* 3 */ {2, 0, {{IDLE}, {WALK}, {RUN}}},
        /* 4 */ {0, 1, {{IDLE}, {WALK}}},
    });
    struct Case
    {
        const char* name;
        std::int32_t templateId;
        int clipEnds;
        const char* log;
    };
    const Case cases[] = {
        {"a sequence of three steps played twice", 0, 6,
         "36 38 play idle | 39 35 38 play walk | 39 35 38 play run | 39 37 35 36 38 play idle | "
         "39 35 38 play walk | 39 35 38 play run | 39 37 34"},
        {"a redirect plays a sequence one level deeper, then its own level moves on", 2, 3,
         "36 38 36 38 play walk | 39 35 38 play run | 39 37 39 35 38 play attack | 39 37 34"},
        {"a random step per pass (seed 0 draws 177149, step 2)", 3, 1, "36 38 play run | 39 37 34"},
        {"any other kind plays its first step per pass", 4, 2,
         "36 38 play idle | 39 37 35 36 38 play idle | 39 37 34"},
    };
    Random::s_seed = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Play(c.templateId, c.clipEnds), c.log);
        EXPECT_TRUE(m_ch->ANIM_IsFinished());
        EXPECT_EQ(m_ch->ANIM_GetStepIndex(), -1);
    }
    EXPECT_EQ(Random::s_seed, 177149u) << "one draw for the random template only";
}

TEST_F(CharAnimatorTest, EndlessLoopsEndOnlyWhenAsked)
{
    const ScopedAnimTable table({{0, -1, {{IDLE}}}});
    EXPECT_EQ(Play(0, 3),
              "36 38 play idle | 39 37 35 36 38 play idle | 39 37 35 36 38 play idle | "
              "39 37 35 36 38 play idle");
    m_ch->ANIM_StopLoop(false);
    m_ch->CharAnimator::Update();
    EXPECT_EQ(Take(), "") << "the current pass plays to its end";
    m_ch->m_clips->EndClip();
    m_ch->CharAnimator::Update();
    EXPECT_EQ(Take(), "39 37 34");

    (void)Play(0, 0);
    m_ch->ANIM_StopLoop(true);
    m_ch->CharAnimator::Update();
    EXPECT_EQ(Take(), "39 37 34") << "ended at the next update without waiting for the clip";
}

TEST_F(CharAnimatorTest, ATemplateAskedForDuringAClipEndStartsAfterTheUpdate)
{
    const ScopedAnimTable table({{0, 0, {{IDLE}}}, {0, 0, {{WALK}}}});
    m_ch->m_onEvent = [this](int id)
    {
        if (id == CharAnimator::EVENT_END)
        {
            m_ch->ANIM_Set(1);
        }
    };
    EXPECT_EQ(Play(0, 1), "36 38 play idle | 39 37 34 36 38 play walk");
}

TEST_F(CharAnimatorTest, SwappingKeepsTheStepAndStopsAndSpeedsFollowTheController)
{
    const ScopedAnimTable table({
        {1, 0, {{IDLE}, {WALK, 0, 2.0f}}},
        {1, 0, {{ATTACK}, {RUN, 0, 1.5f}}},
        {0, 0, {{-1}}},
    });
    EXPECT_EQ(Play(0, 0), "36 38 play idle");
    m_ch->ANIM_Swap(1, 0);
    EXPECT_EQ(Take(), "") << "rewritten in place";
    m_ch->ANIM_SetSpeed(2.0f);
    EXPECT_FLOAT_EQ(m_ch->m_clips->m_speed, 2.0f);
    m_ch->m_clips->EndClip();
    m_ch->CharAnimator::Update();
    EXPECT_EQ(Take(), "39 35 38 play run") << "the next step comes from the new template";
    EXPECT_FLOAT_EQ(m_ch->m_clips->m_speed, 3.0f) << "speed times the step's speed";
    m_ch->ANIM_Swap(1, 0);
    EXPECT_EQ(Take(), "") << "already playing";

    EXPECT_EQ(Play(2, 0), "36 38 stop 34") << "a step without a clip ends the animation";
    m_ch->ANIM_Stop();
    EXPECT_EQ(Take(), "stop") << "no second end";

    m_ch->SetVisualObject(std::unique_ptr<VisualObject>());
    EXPECT_EQ(Play(0, 0), "36 38");
    EXPECT_EQ(Play(2, 0), "36 38") << "without a visual nothing ends";
}

TEST_F(CharAnimatorTest, ASwapThatDoesNotFitAtADeeperLevelChangesNothing)
{
    const ScopedAnimTable table({
        /* 0 */ {1, 0, {{1, 1}, {ATTACK}}},
        /* 1 */ {1, 0, {{WALK}, {RUN}}},
        /* 2 */ {1, 0, {{3, 1}, {IDLE}}},
        /* 3 */ {1, 0, {{WALK}}},
    });
    (void)Play(0, 0);
    ASSERT_EQ(m_ch->ANIM_GetDepth(), 1u);
    m_ch->ANIM_Swap(2, 0);
    EXPECT_EQ(m_ch->ANIM_GetLevel(0).templateId, 0) << "the top level is not half swapped";
    EXPECT_EQ(m_ch->ANIM_GetLevel(1).templateId, 1);
}

TEST_F(CharAnimatorTest, NamedEventsEffectsAndTheSetUsers)
{
    const ScopedAnimTable table(
        {{0, 0, {{IDLE, 0, 1.0f, -1, 7, true}}}, {0, 0, {{WALK, 0, 1.0f, -1, 9}}}});
    VisualFXManager& fx = Singleton<VisualFXManager>::s_inst;
    fx.ClearPlayedSets();
    (void)Play(0, 0);
    (void)Play(1, 0);
    ASSERT_EQ(fx.GetPlayedSets().size(), 2u);
    EXPECT_EQ(fx.GetPlayedSets()[0].set, 7);
    EXPECT_EQ(fx.GetPlayedSets()[0].object, m_ch) << "anchored to the character";
    EXPECT_EQ(fx.GetPlayedSets()[1].object, nullptr);
    fx.ClearPlayedSets();

    m_ch->m_clips->Fire("hit");
    EXPECT_EQ(Take(), "40:hit");

    m_ch->CharAnimator::Update();
    m_ch->CharAnimator::Update();
    EXPECT_EQ(m_ch->m_clips->m_users, 1) << "taken once";
    m_ch->DecAnimSetUsers();
    m_ch->m_stateFlags = 0;
    m_ch->CharAnimator::Update();
    EXPECT_EQ(m_ch->m_clips->m_users, 0) << "given back once, though released twice";
}

}  // namespace
