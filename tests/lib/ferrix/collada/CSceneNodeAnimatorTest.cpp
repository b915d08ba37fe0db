#include "ferrix/collada/CSceneNodeAnimator.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedCrate.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CResFileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using testing_support::crateMaterial;
using testing_support::UidNode;

namespace
{

using Fired = std::vector<std::pair<std::string, int>>;

void collect(const STriggeredEvent& event, void* user)
{
    static_cast<Fired*>(user)->emplace_back(event.Name, event.Delay);
}

}  // namespace

TEST(CSceneNodeAnimatorTest, CompiledClipsBindPlayAndFireTheirEvents)
{
    CResFileManager* files = new CResFileManager(nullptr);
    CAnimationStreamingManager streaming;
    streaming.setMaximumCacheSize(512000);
    {
        const std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/animated_streamed.bdae";
        CColladaDatabase database(path.c_str(), &CColladaDatabase::DefaultFactory);
        boost::intrusive_ptr<video::CMaterial> material = crateMaterial();
        boost::intrusive_ptr<scene::ISceneNode> root(new scene::CEmptySceneNode(-1), false);
        boost::intrusive_ptr<UidNode> crate(new UidNode("crate", material), false);
        root->addChild(crate.get());

        boost::intrusive_ptr<CSceneNodeAnimator> animator = CSceneNodeAnimator::construct(database);
        ASSERT_TRUE(animator);
        Fired fired;
        animator->setEventsCallback(&collect, &fired);
        root->addAnimator(animator.get());
        ASSERT_EQ(animator->getTargetCount(), 5);
        for (int i = 0; i < animator->getTargetCount(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_STREQ(animator->getBindURI(i), animator->getAnimationTrack(i)->ChannelType == 86
                                                      ? "crate_wood"
                                                      : "crate");
        }
        EXPECT_EQ(animator->getLength(), 3500);

        // "walk": the first step after choosing a clip starts it; x moves 1 per 500 ms.
        const core::u32 clock = 10000;
        const struct
        {
            core::u32 atMs;
            core::f32 x;
        } walk[] = {{0, 0.0f}, {250, 0.5f}, {1250, 2.5f}, {1600, 3.2f}, {2100, 0.2f}};
        for (const auto& step : walk)
        {
            animator->animateNode(root.get(), clock + step.atMs);
            EXPECT_NEAR(crate->getPosition().x, step.x, 1e-3f) << step.atMs;
        }
        const Fired walked = {{"step_left", 750}, {"step_right", 100}, {"dust", 100}};
        EXPECT_EQ(fired, walked);

        // "glow": the material fades and its roughness steps; the crate grows.
        fired.clear();
        animator->setAnimationClip("glow");
        animator->animateNode(root.get(), 20000);
        animator->animateNode(root.get(), 20250);
        core::vector4df colour;
        ASSERT_TRUE(material->getParameter(0, 0, colour));
        EXPECT_NEAR(colour.y, 0.75f, 1e-5f);
        core::f32 roughness = 0;
        ASSERT_TRUE(material->getParameter(1, 0, roughness));
        EXPECT_FLOAT_EQ(roughness, 1.0f);
        EXPECT_NEAR(crate->getScale().x, 1.5f, 1e-3f);
        animator->animateNode(root.get(), 20750);
        ASSERT_TRUE(material->getParameter(1, 0, roughness));
        EXPECT_FLOAT_EQ(roughness, 0.5f);
        EXPECT_NEAR(crate->getScale().x, 3.0f, 1e-3f);
        EXPECT_EQ(fired, (Fired{{"flash", 250}}));

        // Laps of both clips read each streamed segment from storage once.
        for (core::u32 t = 20750; t < 26000; t += 100)
        {
            animator->animateNode(root.get(), t);
        }
        animator->setAnimationClip("walk");
        for (core::u32 t = 30000; t < 36000; t += 100)
        {
            animator->animateNode(root.get(), t);
        }
        EXPECT_EQ(streaming.getReadCount(), 3u);

        // Unbinding leaves the nodes where they are and stops writing them.
        animator->forceUnbindAll();
        const core::vector3df kept = crate->getPosition();
        animator->animateNode(root.get(), 36250);
        EXPECT_EQ(crate->getPosition(), kept);
        root->removeAnimator(animator.get());
    }
    files->drop();
}
