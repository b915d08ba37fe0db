#include "ferrix/collada/CSceneNodeAnimatorBlender.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedScene.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

TEST(CSceneNodeAnimatorBlenderTest, WeightsNormaliseAndMixTheAnimators)
{
    const testing_support::AnimatedScene scene("animated_streamed.bdae", false);
    ASSERT_TRUE(scene.root);
    scene::ISceneNode* root = scene.root.get();
    scene::ISceneNode* crate = scene.node("crate");
    ASSERT_NE(crate, nullptr);
    const CColladaDatabase& database = scene.root->getDatabase();

    // Animator 0 walks (x = t / 500); animator 1 glows, where the walk's last key holds x 4.
    boost::intrusive_ptr<CSceneNodeAnimatorBlender> blender(new CSceneNodeAnimatorBlender(), false);
    {
        testing_support::CapturingLogger logger;
        EXPECT_FALSE(blender->compile());
        EXPECT_EQ(logger.lines.size(), 1u);
    }
    boost::intrusive_ptr<CSceneNodeAnimator> walk = database.constructAnimator();
    boost::intrusive_ptr<CSceneNodeAnimator> glow = database.constructAnimator();
    glow->setAnimationClip("glow");
    blender->addAnimator(walk);
    blender->addAnimator(glow);
    EXPECT_TRUE(blender->NeedsCompile);
    std::vector<core::u8> shortBuffer(4);
    {
        testing_support::CapturingLogger logger;
        EXPECT_FALSE(blender->compile(&shortBuffer));
    }
    ASSERT_TRUE(blender->compile());
    EXPECT_EQ(blender->Weights, (std::vector<float>{0, 0}));
    blender->Weights = {3, 1};
    root->addAnimator(blender.get());
    EXPECT_EQ(blender->getTargetCount(), walk->getTargetCount());

    blender->animateNode(root, 10000);
    EXPECT_EQ(blender->Weights, (std::vector<float>{0.75f, 0.25f}));
    EXPECT_NEAR(crate->getPosition().x, 0.25f * 4.0f, 1e-3f);
    blender->animateNode(root, 10250);
    EXPECT_NEAR(crate->getPosition().x, 0.75f * 0.5f + 0.25f * 4.0f, 1e-3f);

    // All weights 0: nobody is evaluated, animator 0's last values stay, and it gets 1.
    blender->Weights = {0, 0};
    blender->animateNode(root, 10500);
    EXPECT_NEAR(crate->getPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(blender->Weights, (std::vector<float>{1, 0}));
    // Its timeline stood still at 250 ms and now advances by the whole clock step.
    blender->animateNode(root, 10750);
    EXPECT_NEAR(crate->getPosition().x, 1.5f, 1e-3f);
    root->removeAnimator(blender.get());
    blender->forceUnbindAll();
}
