#include "ferrix/collada/CSceneNodeAnimatorBlender.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedCrate.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

TEST(CSceneNodeAnimatorBlenderTest, WeightsNormaliseAndMixTheAnimators)
{
    CResFileManager* files = new CResFileManager(nullptr);
    CAnimationStreamingManager streaming;
    {
        const std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/animated_streamed.bdae";
        CColladaDatabase database(path.c_str(), &CColladaDatabase::DefaultFactory);
        boost::intrusive_ptr<scene::ISceneNode> root(new scene::CEmptySceneNode(-1), false);
        boost::intrusive_ptr<testing_support::UidNode> crate(
            new testing_support::UidNode("crate", testing_support::crateMaterial()), false);
        root->addChild(crate.get());

        // Animator 0 walks (x = t / 500); animator 1 glows, where the walk's last key holds x 4.
        boost::intrusive_ptr<CSceneNodeAnimatorBlender> blender(new CSceneNodeAnimatorBlender(),
                                                                false);
        {
            testing_support::CapturingLogger logger;
            EXPECT_FALSE(blender->compile());
            EXPECT_EQ(logger.lines.size(), 1u);
        }
        boost::intrusive_ptr<CSceneNodeAnimator> walk = CSceneNodeAnimator::construct(database);
        boost::intrusive_ptr<CSceneNodeAnimator> glow = CSceneNodeAnimator::construct(database);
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

        blender->animateNode(root.get(), 10000);
        EXPECT_EQ(blender->Weights, (std::vector<float>{0.75f, 0.25f}));
        EXPECT_NEAR(crate->getPosition().x, 0.25f * 4.0f, 1e-3f);
        blender->animateNode(root.get(), 10250);
        EXPECT_NEAR(crate->getPosition().x, 0.75f * 0.5f + 0.25f * 4.0f, 1e-3f);

        // All weights 0: nobody is evaluated, animator 0's last values stay, and it gets 1.
        blender->Weights = {0, 0};
        blender->animateNode(root.get(), 10500);
        EXPECT_NEAR(crate->getPosition().x, 0.5f, 1e-3f);
        EXPECT_EQ(blender->Weights, (std::vector<float>{1, 0}));
        // Its timeline stood still at 250 ms and now advances by the whole clock step.
        blender->animateNode(root.get(), 10750);
        EXPECT_NEAR(crate->getPosition().x, 1.5f, 1e-3f);
        root->removeAnimator(blender.get());
        blender->forceUnbindAll();
    }
    files->drop();
}
