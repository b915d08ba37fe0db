#include "ferrix/collada/CSceneNodeAnimatorSet.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedCrate.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFileManager.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

TEST(CSceneNodeAnimatorSetTest, SwitchingAnimationsKeepsTheBindings)
{
    CResFileManager* files = new CResFileManager(nullptr);
    CAnimationStreamingManager streaming;
    {
        boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet(), false);
        set->setMismatchBehavior(CAnimationSet::EMB_KEEP);
        for (const char* name : {"walk.bdae", "glow.bdae", "animated_streamed.bdae"})
        {
            (void)set->addAnimationLibrary(
                (std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name).c_str());
        }
        set->compile();
        boost::intrusive_ptr<video::CMaterial> material = testing_support::crateMaterial();
        boost::intrusive_ptr<scene::ISceneNode> root(new scene::CEmptySceneNode(-1), false);
        boost::intrusive_ptr<testing_support::UidNode> crate(
            new testing_support::UidNode("crate", material), false);
        root->addChild(crate.get());
        boost::intrusive_ptr<CSceneNodeAnimatorSet> animator(new CSceneNodeAnimatorSet(set), false);
        std::vector<std::string> fired;
        animator->setEventsCallback(
            [](const STriggeredEvent& event, void* user)
            { static_cast<std::vector<std::string>*>(user)->push_back(event.Name); },
            &fired);
        root->addAnimator(animator.get());
        ASSERT_EQ(animator->getTargetCount(), 5);

        // walk: the crate moves; its scale rests at the node's 1.
        animator->animateNode(root.get(), 1000);
        animator->animateNode(root.get(), 1750);
        EXPECT_NEAR(crate->getPosition().x, 1.5f, 1e-3f);
        EXPECT_EQ(fired, (std::vector<std::string>{"step_left"}));

        // glow: the position falls back on the rest value, the scale and the colour play.
        animator->setCurrentAnimation(1);
        EXPECT_EQ(animator->getLength(), 1000);
        animator->animateNode(root.get(), 2000);
        animator->animateNode(root.get(), 2250);
        EXPECT_NEAR(crate->getPosition().x, 0.0f, 1e-6f);
        EXPECT_NEAR(crate->getScale().x, 1.5f, 1e-3f);
        core::vector4df colour;
        ASSERT_TRUE(material->getParameter(0, 0, colour));
        EXPECT_NEAR(colour.y, 0.75f, 1e-5f);
        animator->animateNode(root.get(), 2750);
        EXPECT_EQ(fired, (std::vector<std::string>{"step_left", "flash"}));

        // An animation outside the set is ignored.
        {
            testing_support::CapturingLogger logger;
            animator->setCurrentAnimation(3);
            EXPECT_EQ(animator->getCurrentAnimation(), 1);
            EXPECT_EQ(logger.lines.size(), 1u);
        }
        animator->setCurrentAnimation(0);
        animator->animateNode(root.get(), 3000);
        animator->animateNode(root.get(), 3250);
        EXPECT_NEAR(crate->getScale().x, 1.0f, 1e-6f);
        EXPECT_NEAR(crate->getPosition().x, 0.5f, 1e-3f);
        root->removeAnimator(animator.get());
        animator->forceUnbindAll();
    }
    files->drop();
}
