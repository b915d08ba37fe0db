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

constexpr unsigned BLEND_FRAME_MS = 33;
/// An animation id the sample dictionary does not have.
constexpr unsigned UNKNOWN_ID = 4000;

TEST(BlendedAnimSetController_walkTest, ACharacterCrossFadesByIdAndWalksByItsRootMotion)
{
    SampleCharacter character;
    ASSERT_NE(character.gl.device, nullptr) << "no device on a headless context";
    ASSERT_NE(character.root, nullptr) << "the game's factory builds a RootSceneNode";
    character.StandUpright(1.0f);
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
        clock += BLEND_FRAME_MS;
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

    float lastY = root.getPosition().y;
    for (int frame = 0; frame < 40; ++frame)
    {
        clock += BLEND_FRAME_MS;
        root.onAnimate(clock);
        const float y = root.getPosition().y;
        EXPECT_GE(y, lastY - 1e-4f) << "frame " << frame << ": the node walks forwards";
        lastY = y;
        EXPECT_NEAR(bip->getAbsolutePosition().y, y, 1e-3f)
            << "frame " << frame << ": the model stays centred on the node";
    }
    EXPECT_LE(blender->GetRemaining(), 0) << "the fade is over";
    // The walk moves Bip01 by 2.5 units; the first 200 ms were shared with the idle.
    EXPECT_GT(lastY, 2.0f);
    EXPECT_LT(lastY, 2.51f);

    // Stopped at its end, the walk holds still; a new play restores the speed.
    controller.StopClip(true, 0);
    const float stoppedY = root.getPosition().y;
    clock += BLEND_FRAME_MS;
    root.onAnimate(clock);
    EXPECT_NEAR(root.getPosition().y, stoppedY, 1e-4f);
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
