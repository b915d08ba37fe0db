// A sample character walks by its root motion: the bundle's design data name the clips, the
// game's file system finds them, the manager's animator set plays "walk" on the character's
// skeleton and its applicator measures where "Bip01" goes, frame by frame.
#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"
#include "Data/Collada/irrutils.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Singleton.h"
#include "support/GameGLDevice.h"
#include "support/SampleBundle.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace
{

void Ended(ferrix::scene::ITimelineController*, void* count)
{
    ++*static_cast<int*>(count);
}

/// The set id a kind of character would use.
constexpr int CHARACTER_SET = 7;
constexpr unsigned WALK_FRAME_MS = 33;
/// How far the sample walk carries Bip01 forward (along the skeleton's z) in its one second.
constexpr float STRIDE = 2.5f;

TEST(AnimSetManager_walkTest, ASampleCharacterWalksByItsRootMotion)
{
    GameGLDevice gl(64);
    ASSERT_NE(gl.device, nullptr) << "no device on a headless context";
    SampleArrays arrays;
    const int walk = Arrays::GetMemberIDByString<Arrays::AnimDict>("walk");
    const int pose = Arrays::GetMemberIDByString<Arrays::AnimDict>("template");
    ASSERT_GE(walk, 0);
    ASSERT_GE(pose, 0);
    for (const char* clip : {"idle", "attack", "hit", "death", "spawn", "revive"})
    {
        EXPECT_GE(Arrays::GetMemberIDByString<Arrays::AnimDict>(clip), 0) << clip;
    }

    AnimSetManager& sets = Singleton<AnimSetManager>::s_inst;
    sets.AddAnim(CHARACTER_SET, walk);
    sets.AddTemplateAnim(CHARACTER_SET, pose);
    // The character's skeleton, as its template clip carries it.
    const boost::intrusive_ptr<ferrix::collada::CRootSceneNode> character =
        ferrix::collada::CColladaDatabase::constructScene(gl.device->getVideoDriver(),
                                                          Arrays::AnimDict::members[pose].Name);
    ASSERT_NE(character, nullptr);
    ferrix::scene::ISceneNode* bip = findSceneNodeRef(character.get(), "Bip01");
    ASSERT_NE(bip, nullptr);

    boost::intrusive_ptr<AnimatorSet> animator = sets.GetAnimator(CHARACTER_SET);
    ASSERT_NE(animator, nullptr);
    ASSERT_GE(animator->SetCurrentAnimation(walk), 0);
    character->addAnimator(animator.get());
    int ends = 0;
    animator->SetCallbacks(&Ended, &ends, nullptr, nullptr);
    AnimApplicator& applicator = animator->GetApplicator();
    applicator.SetRefNode(bip);
    ASSERT_NE(applicator.GetPositionChannel(), -1) << "Bip01's position is animated";

    animator->animateNode(character.get(), 0);
    applicator.ResetDelta(0);
    ferrix::core::vector3df position(0.0f, 0.0f, 0.0f);
    for (unsigned frame = 1; frame <= 36; ++frame)
    {
        const unsigned clock = frame * WALK_FRAME_MS;
        animator->animateNode(character.get(), clock);
        position += applicator.GetDelta();
        const float walked = STRIDE * static_cast<float>(std::min(clock, 1000u)) / 1000.0f;
        EXPECT_NEAR(position.z, walked, 5e-3f) << "frame " << frame;
        EXPECT_NEAR(position.x, 0.0f, 1e-4f);
        EXPECT_NEAR(bip->getPosition().z, position.z, 5e-3f) << "the skeleton shows the walk";
        if (frame % 6 == 0)
        {
            std::printf("frame %2u at %4u ms: Bip01 walked z %.3f\n", frame, clock, position.z);
        }
    }
    EXPECT_EQ(ends, 1) << "the end of the walk is reported once";
    // The frame at 1023 ms went 23 ms past the walk's end (give or take the truncation of the
    // timeline's float seconds to whole ms).
    EXPECT_NEAR(applicator.GetEndOvershoot(), 23, 1);

    character->removeAnimators();
    animator = nullptr;
    sets.Flush();
}

}  // namespace
