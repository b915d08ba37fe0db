#include "ferrix/collada/CSceneNode.h"

#include "collada/AnimatedScene.h"
#include "ferrix/collada/CSceneNodeAnimator.h"

#include <gtest/gtest.h>

#include <cmath>

// Rotations compiled from glTF turn as glTF turns them: positions worked by hand from the
// right-handed rotations of the fixture "rotations.gltf".
namespace
{

using namespace ferrix;

void expectAt(scene::ISceneNode* node, const core::vector3df& expected)
{
    ASSERT_NE(node, nullptr);
    const core::vector3df p = node->getAbsolutePosition();
    EXPECT_NEAR(p.x, expected.x, 1e-5f) << node->getName();
    EXPECT_NEAR(p.y, expected.y, 1e-5f) << node->getName();
    EXPECT_NEAR(p.z, expected.z, 1e-5f) << node->getName();
}

TEST(CSceneNodeTest, RotatedHierarchyWithAMatrixNodeLandsWhereGltfPutsIt)
{
    testing_support::AnimatedScene scene("rotations.bdae", false);
    ASSERT_TRUE(scene.root);
    scene.root->updateAbsolutePosition(true);
    // "turned" sits at (1, 2, 3), turned +90 degrees about Z; "arm" (a matrix: 1 along X, +90
    // degrees about X) lands at (1, 2, 3) + Rz(1, 0, 0) = (1, 3, 3); "tip", 1 along the arm's
    // Y: Rx(0, 1, 0) = (0, 0, 1), plus (1, 0, 0), turned by Rz to (0, 1, 1), at (1, 3, 4).
    expectAt(scene.node("turned"), {1.0f, 2.0f, 3.0f});
    expectAt(scene.node("arm"), {1.0f, 3.0f, 3.0f});
    expectAt(scene.node("tip"), {1.0f, 3.0f, 4.0f});
}

TEST(CSceneNodeTest, RotationChannelsTurnAsGltfSamplesThem)
{
    testing_support::AnimatedScene scene("rotations.bdae");
    ASSERT_TRUE(scene.root);
    ASSERT_EQ(scene.root->getAnimators().size(), 1u);
    auto* animator =
        static_cast<collada::CSceneNodeAnimator*>(scene.root->getAnimators().front().get());
    const core::f32 half = std::sqrt(0.5f);
    // LINEAR from identity to +90 degrees about Z; STEP from +90 to 180 degrees. Each marker
    // lies 1 along its spinner's X.
    const struct
    {
        core::u32 atMs;
        core::vector3df linear;
        core::vector3df step;
    } samples[] = {{0, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                   {500, {half, half, 0.0f}, {0.0f, 1.0f, 0.0f}},
                   {999, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}};
    const core::u32 clock = 10000;
    for (const auto& sample : samples)
    {
        SCOPED_TRACE(sample.atMs);
        animator->animateNode(scene.root.get(), clock + sample.atMs);
        scene.root->updateAbsolutePosition(true);
        const core::vector3df linear = scene.node("linear_marker")->getAbsolutePosition();
        EXPECT_NEAR(linear.x, sample.linear.x, 5e-3f);
        EXPECT_NEAR(linear.y, sample.linear.y, 5e-3f);
        expectAt(scene.node("step_marker"), sample.step);
    }
}

}  // namespace
