// The root-motion applicator of the game's animators on the sample bundle's animated crate:
// deltas and rotations against GLM's interpolation of the crate's keys, the end overshoot and
// the end callback called once at the check after the end.
#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"

#include "Core/Verizude/Nodes/Animators/Animator.h"
#include "Data/Collada/irrutils.h"
#include "support/CrateAnimators.h"

#include "ferrix/collada/CTimelineController.h"
#include "ferrix/scene/ISceneNode.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

void Ended(ferrix::scene::ITimelineController*, void* count)
{
    ++*static_cast<int*>(count);
}

/// The crate's walk as authored: x 0, 1, 2, 3, 4 and a turn of 0, 0.5, ... 2 radians about Y
/// at 0, 0.5, ... 2 s, interpolated by GLM.
glm::vec3 WalkPosition(float seconds)
{
    const float k = std::floor(seconds / 0.5f);
    return glm::mix(glm::vec3(k, 0.0f, 0.0f), glm::vec3(k + 1.0f, 0.0f, 0.0f), seconds / 0.5f - k);
}

glm::quat WalkTurn(float seconds)
{
    const float k = std::floor(seconds / 0.5f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    return glm::slerp(glm::angleAxis(k * 0.5f, up), glm::angleAxis((k + 1.0f) * 0.5f, up),
                      seconds / 0.5f - k);
}

TEST(AnimApplicatorTest, DeltasAndTurnsFollowTheClipAsGlmInterpolatesIt)
{
    CrateAnimators crate;
    Animator* animator = crate.RootAnimator();
    ASSERT_NE(animator, nullptr);
    ferrix::scene::ISceneNode* node = findSceneNodeRef(crate.Root(), "crate");
    ASSERT_NE(node, nullptr);
    ferrix::scene::ITimelineController* timeline = animator->getTimelineCtrl();
    ASSERT_GE(timeline->setClip("walk"), 0);
    timeline->setLoop(false);
    AnimApplicator& applicator = animator->GetApplicator();
    applicator.SetRefNode(node);
    ASSERT_NE(applicator.GetPositionChannel(), -1) << "the crate's whole position is animated";

    // The first step starts the timeline at the clip's start; measuring starts there.
    animator->animateNode(crate.Root(), 1000);
    applicator.ResetDelta(1000);
    glm::vec3 previous = WalkPosition(0.0f);
    for (const unsigned clock : {1300u, 1700u, 1990u})
    {
        animator->animateNode(crate.Root(), clock);
        const float seconds = static_cast<float>(timeline->CurrentTime) / 1000.0f;
        const glm::vec3 expected = WalkPosition(seconds) - previous;
        previous = WalkPosition(seconds);
        SCOPED_TRACE(clock);
        EXPECT_NEAR(applicator.GetDelta().x, expected.x, 1e-3f);
        EXPECT_NEAR(applicator.GetDelta().y, 0.0f, 1e-3f);
        EXPECT_NEAR(applicator.GetDelta().z, 0.0f, 1e-3f);
        // The engine keeps the conjugate of the glTF turn (it builds transposed matrices).
        const glm::quat turn = glm::conjugate(WalkTurn(seconds));
        const ferrix::core::quaternion& got = node->getRotation();
        EXPECT_NEAR(std::fabs(got.x * turn.x + got.y * turn.y + got.z * turn.z + got.w * turn.w),
                    1.0f, 1e-4f);
    }
    animator->animateNode(crate.Root(), 1990);
    EXPECT_EQ(applicator.GetDelta().x, 0.0f) << "a second update at the same time moves nothing";

    // Without a reference node only the time moves on; the last delta stays.
    animator->animateNode(crate.Root(), 2000);
    const float lastDelta = applicator.GetDelta().x;
    applicator.SetRefNode(nullptr);
    EXPECT_EQ(applicator.GetRefNode(), nullptr);
    animator->animateNode(crate.Root(), 2050);
    EXPECT_EQ(applicator.GetDelta().x, lastDelta);
}

TEST(AnimApplicatorTest, TheEndRecordsItsOvershootAndCallsBackOnceAtTheNextCheck)
{
    CrateAnimators crate;
    Animator* animator = crate.RootAnimator();
    ASSERT_NE(animator, nullptr);
    int ends = 0;
    animator->SetCallbacks(&Ended, &ends, nullptr, nullptr);
    auto* timeline =
        dynamic_cast<ferrix::collada::CTimelineController*>(animator->getTimelineCtrl());
    ASSERT_NE(timeline, nullptr);
    ASSERT_GE(timeline->setClip("walk"), 0);
    timeline->setLoop(false);
    // A 250 ms step from 125 ms before the clip's end (2000 ms) goes 125 ms past it.
    timeline->jumpTo(1875);
    timeline->update(1000);
    timeline->update(1250);
    AnimApplicator& applicator = animator->GetApplicator();
    EXPECT_EQ(applicator.GetEndOvershoot(), 125);
    EXPECT_TRUE(applicator.IsEndPending());
    EXPECT_EQ(ends, 0) << "the end callback waits for the animator's check";
    applicator.CheckCallback(timeline);
    applicator.CheckCallback(timeline);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(applicator.IsEndPending());

    // Pending without a callback: the end waits for the callback installed later.
    AnimApplicator bare(animator);
    bare.MarkEnd(nullptr);
    bare.CheckCallback(nullptr);
    EXPECT_TRUE(bare.IsEndPending());
    EXPECT_EQ(bare.GetEndOvershoot(), 0);
    bare.SetCallback(&Ended, &ends);
    bare.CheckCallback(nullptr);
    bare.CheckCallback(nullptr);
    EXPECT_EQ(ends, 2);
}

TEST(AnimApplicatorTest, OnlyTheGamesAnimatorsHaveAnApplicator)
{
    CrateAnimators crate;
    ASSERT_NE(crate.RootAnimator(), nullptr);
    EXPECT_EQ(GetApplicator(crate.RootAnimator()), &crate.RootAnimator()->GetApplicator());
    EXPECT_EQ(GetApplicator(nullptr), nullptr);
    const auto engineAnimator =
        ferrix::collada::CColladaDatabase::constructAnimator(CrateAnimators::Path().c_str());
    ASSERT_NE(engineAnimator, nullptr);
    EXPECT_EQ(GetApplicator(engineAnimator.get()), nullptr);
}

}  // namespace
