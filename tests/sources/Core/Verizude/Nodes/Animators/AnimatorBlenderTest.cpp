// The cross-fading blender over two game animators of the sample bundle's animated crate: the
// timing of its cross-fades, its end callback and its weighted root motion.
#include "Core/Verizude/Nodes/Animators/AnimatorBlender.h"

#include "Data/Collada/irrutils.h"
#include "support/CrateAnimators.h"

#include "ferrix/scene/ISceneNode.h"

#include <gtest/gtest.h>

namespace
{

void BlendEnded(ferrix::scene::ITimelineController*, void* count)
{
    ++*static_cast<int*>(count);
}

class AnimatorBlenderTest : public ::testing::Test
{
protected:
    AnimatorBlenderTest()
    {
        for (int k = 0; k < 2; ++k)
        {
            m_animators[k] = m_crate.NewAnimator();
            m_animators[k]->getTimelineCtrl()->setClip("walk");
            m_animators[k]->getTimelineCtrl()->setLoop(false);
            m_blender->addAnimator(m_animators[k]);
        }
        m_compiled = m_blender->compile();
        m_blender->Weights = {1.0f, 0.0f};
    }

    CrateAnimators m_crate;
    boost::intrusive_ptr<AnimatorBlender> m_blender{new AnimatorBlender(), false};
    boost::intrusive_ptr<Animator> m_animators[2];
    bool m_compiled = false;
};

TEST_F(AnimatorBlenderTest, EachCrossFadeLastsThePreviousBlendsDuration)
{
    ASSERT_TRUE(m_compiled);
    m_blender->updateTime(0);
    EXPECT_EQ(m_blender->Weights, (std::vector<float>{1.0f, 0.0f}));

    // The first Blend switches at once; its duration is kept for the next one.
    m_blender->Blend(500);
    EXPECT_EQ(m_blender->GetCurrent(), 1);
    EXPECT_EQ(m_blender->GetPrevious(), 0);
    EXPECT_EQ(m_blender->GetPendingBlendTime(), 500);
    m_blender->updateTime(10);
    EXPECT_EQ(m_blender->Weights, (std::vector<float>{0.0f, 1.0f}));

    m_blender->Blend(500);
    EXPECT_EQ(m_blender->GetCurrent(), 0);
    EXPECT_EQ(m_blender->GetRemaining(), 500);
    m_blender->updateTime(110);
    EXPECT_NEAR(m_blender->Weights[1], 0.8f, 1e-6f);
    EXPECT_NEAR(m_blender->Weights[0], 0.2f, 1e-6f);
    m_blender->updateTime(510);
    EXPECT_EQ(m_blender->Weights, (std::vector<float>{1.0f, 0.0f})) << "the fade is over";

    m_blender->Blend(-10);
    EXPECT_EQ(m_blender->GetPendingBlendTime(), 0);
    m_blender->BlendPost();
    EXPECT_EQ(m_blender->GetCurrent(), 1);
}

TEST_F(AnimatorBlenderTest, ABlenderWithoutAnimatorsIgnoresBlend)
{
    AnimatorBlender empty;
    empty.Blend(300);
    empty.updateTime(100);
    EXPECT_EQ(empty.GetCurrent(), 0);
    EXPECT_EQ(empty.GetPendingBlendTime(), 0);
    EXPECT_TRUE(empty.Weights.empty());
}

TEST_F(AnimatorBlenderTest, OnlyTheEndOfTheAnimatorPlayingCallsBack)
{
    ASSERT_TRUE(m_compiled);
    int ends = 0;
    m_blender->SetCallbacks(&BlendEnded, &ends, nullptr, nullptr);
    m_blender->Blend(0);  // animator 1 plays, animator 0 fades out
    for (const int k : {0, 1})
    {
        ferrix::scene::ITimelineController* timeline = m_animators[k]->getTimelineCtrl();
        timeline->Callback(timeline, timeline->CallbackUserData);
        m_blender->updateTime(static_cast<unsigned>(10 * (k + 1)));
        EXPECT_EQ(ends, k) << "after the end of animator " << k;
    }
}

TEST_F(AnimatorBlenderTest, RootMotionWeighsEachAnimatorsOwnDelta)
{
    ASSERT_TRUE(m_compiled);
    ferrix::scene::ISceneNode* node = findSceneNodeRef(m_crate.Root(), "crate");
    ASSERT_NE(node, nullptr);
    m_blender->Blend(0);  // animator 1 at weight 1, animator 0 at weight 0
    AnimApplicator& applicator = m_blender->GetApplicator();
    applicator.SetRefNode(node);
    ASSERT_NE(applicator.GetPositionChannel(), -1);
    EXPECT_EQ(m_animators[0]->GetApplicator().GetRefNode(), node);
    EXPECT_EQ(m_animators[1]->GetApplicator().GetRefNode(), node);

    m_blender->animateNode(nullptr, 0);
    applicator.ResetDelta(0);
    m_animators[0]->GetApplicator().ResetDelta(0, {5.0f, 5.0f, 5.0f});
    m_blender->animateNode(nullptr, 500);
    // Animator 1 walked 0.5 s (x 0 to 1); animator 0, of weight 0, measured its own delta
    // (from the position it was given back to the clip's start) without adding it.
    EXPECT_NEAR(applicator.GetDelta().x, 1.0f, 1e-3f);
    EXPECT_NEAR(applicator.GetDelta().y, 0.0f, 1e-3f);
    EXPECT_NEAR(m_animators[0]->GetApplicator().GetDelta().x, -5.0f, 1e-3f);
}

}  // namespace
