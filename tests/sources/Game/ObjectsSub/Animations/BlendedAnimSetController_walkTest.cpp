// A character plays by animation id through the blended controller: cross-fades between the
// clips of its animation set, root motion moving its root node while the model stays centred,
// and a play of an id the set does not have leaving everything as it was.
#include "Core/Verizude/Nodes/Animators/AnimatorBlender.h"
#include "Data/Collada/irrutils.h"
#include "Game/ObjectsSub/Animations/BlendedAnimSetController.h"
#include "support/SampleCharacter.h"

#include <gtest/gtest.h>

namespace
{

constexpr unsigned FRAME_MS = 33;
/// An animation id the sample dictionary does not have.
constexpr unsigned UNKNOWN_ID = 4000;

TEST(BlendedAnimSetController_walkTest, ACharacterCrossFadesByIdAndWalksByItsRootMotion)
{
    SampleCharacter character;
    ASSERT_NE(character.gl.device, nullptr) << "no device on a headless context";
    ASSERT_NE(character.root, nullptr) << "the game's factory builds a RootSceneNode";
    RootSceneNode& root = *character.root;
    ferrix::scene::ISceneNode* bip = findSceneNodeRef(&root, "Bip01");
    ASSERT_NE(bip, nullptr);

    BlendedAnimSetController controller(&root, SampleCharacter::SET);
    ASSERT_EQ(controller.GetNumAnim(), 1);
    auto* blender = dynamic_cast<AnimatorBlender*>(root.getAnimators().front().get());
    ASSERT_NE(blender, nullptr);
    EXPECT_EQ(controller.GetAnimationSet().get(),
              Singleton<AnimSetManager>::s_inst.GetSet(SampleCharacter::SET));
    EXPECT_FALSE(controller.HasClip("walk", 0));
    EXPECT_EQ(controller.GetClipDuration(0), -1);
    EXPECT_FALSE(controller.PlayClip("walk", true, 0, 0));

    controller.m_displacement = false;
    controller.m_blendTime = 200;
    ASSERT_TRUE(controller.PlayClip(static_cast<unsigned>(character.idle), true, 0, 0));
    const int idling = blender->GetCurrent();
    ferrix::core::u32 clock = 0;
    for (int frame = 0; frame < 5; ++frame)
    {
        clock += FRAME_MS;
        root.onAnimate(clock);
    }

    // The id is checked before the blend: the idle plays on, no fade starts.
    EXPECT_FALSE(controller.PlayClip(UNKNOWN_ID, true, 0, 0));
    EXPECT_FALSE(controller.PlayClip(static_cast<unsigned>(-1), true, 0, 0));
    EXPECT_EQ(blender->GetCurrent(), idling);
    EXPECT_LE(blender->GetRemaining(), 0);

    controller.m_displacement = true;
    controller.m_blendTime = 0;
    ASSERT_TRUE(controller.PlayClip(static_cast<unsigned>(character.walk), false, 0, 0));
    EXPECT_NE(blender->GetCurrent(), idling) << "the other animator set plays the walk";
    EXPECT_EQ(blender->GetRemaining(), 200) << "fading for the previous play's blend time";
    ASSERT_TRUE(root.IsDisplacementEnabled()) << "Bip01 carries the root motion";
    ASSERT_NE(root.GetDisplacementHolder(), nullptr);

    float lastX = root.getPosition().x;
    for (int frame = 0; frame < 40; ++frame)
    {
        clock += FRAME_MS;
        root.onAnimate(clock);
        const float x = root.getPosition().x;
        EXPECT_GE(x, lastX - 1e-4f) << "frame " << frame << ": the node walks forwards";
        lastX = x;
        EXPECT_NEAR(bip->getAbsolutePosition().x, x, 1e-3f)
            << "frame " << frame << ": the model stays centred on the node";
    }
    EXPECT_LE(blender->GetRemaining(), 0) << "the fade is over";
    // The walk moves Bip01 by one unit; the first 200 ms were shared with the idle.
    EXPECT_GT(lastX, 0.8f);
    EXPECT_LT(lastX, 1.01f);

    // Stopped at its end, the walk holds still; a new play restores the speed.
    controller.StopClip(true, 0);
    const float stoppedX = root.getPosition().x;
    clock += FRAME_MS;
    root.onAnimate(clock);
    EXPECT_NEAR(root.getPosition().x, stoppedX, 1e-4f);
}

TEST(BlendedAnimSetController_walkTest, AnUnknownSetLeavesTheNodeWithoutAnimators)
{
    SampleCharacter character;
    ASSERT_NE(character.root, nullptr);
    BlendedAnimSetController controller(character.root.get(), 99);
    EXPECT_EQ(controller.GetNumAnim(), 0);
    EXPECT_EQ(controller.GetNumClip(0), 0);
    EXPECT_FALSE(controller.PlayClip(static_cast<unsigned>(character.walk), true, 0, 0));
    EXPECT_EQ(controller.GetAnimationSet(), nullptr);
}

}  // namespace
