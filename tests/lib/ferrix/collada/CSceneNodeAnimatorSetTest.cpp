#include "ferrix/collada/CSceneNodeAnimatorSet.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedScene.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

TEST(CSceneNodeAnimatorSetTest, SwitchingAnimationsKeepsTheBindings)
{
    const testing_support::AnimatedScene scene("animated_streamed.bdae", false);
    ASSERT_TRUE(scene.root);
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet(), false);
    set->setMismatchBehavior(CAnimationSet::EMB_KEEP);
    for (const char* name : {"walk.bdae", "glow.bdae", "animated_streamed.bdae"})
    {
        (void)set->addAnimationLibrary(
            (std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name).c_str());
    }
    set->compile();
    scene::ISceneNode* root = scene.root.get();
    scene::ISceneNode* crate = scene.node("crate");
    video::CMaterial* material = scene.material("crate_wood");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(material, nullptr);
    boost::intrusive_ptr<CSceneNodeAnimatorSet> animator(new CSceneNodeAnimatorSet(set), false);
    std::vector<std::string> fired;
    animator->setEventsCallback(
        [](const STriggeredEvent& event, void* user)
        { static_cast<std::vector<std::string>*>(user)->push_back(event.Name); },
        &fired);
    root->addAnimator(animator.get());
    ASSERT_EQ(animator->getTargetCount(), 5);

    // walk: the crate moves; its scale rests at the node's 1.
    animator->animateNode(root, 1000);
    animator->animateNode(root, 1750);
    EXPECT_NEAR(crate->getPosition().x, 1.5f, 1e-3f);
    EXPECT_EQ(fired, (std::vector<std::string>{"step_left"}));

    // glow: the position falls back on the rest value, the scale and the colour play.
    animator->setCurrentAnimation(1);
    EXPECT_EQ(animator->getLength(), 1000);
    animator->animateNode(root, 2000);
    animator->animateNode(root, 2250);
    EXPECT_NEAR(crate->getPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(crate->getScale().x, 1.5f, 1e-3f);
    core::vector4df colour;
    ASSERT_TRUE(material->getParameter(0, 0, colour));
    EXPECT_NEAR(colour.y, 0.75f, 1e-5f);
    animator->animateNode(root, 2750);
    EXPECT_EQ(fired, (std::vector<std::string>{"step_left", "flash"}));

    // An animation outside the set is ignored.
    {
        testing_support::CapturingLogger logger;
        animator->setCurrentAnimation(3);
        EXPECT_EQ(animator->getCurrentAnimation(), 1);
        EXPECT_EQ(logger.lines.size(), 1u);
    }
    animator->setCurrentAnimation(0);
    animator->animateNode(root, 3000);
    animator->animateNode(root, 3250);
    EXPECT_NEAR(crate->getScale().x, 1.0f, 1e-6f);
    EXPECT_NEAR(crate->getPosition().x, 0.5f, 1e-3f);
    root->removeAnimator(animator.get());
    animator->forceUnbindAll();
}
