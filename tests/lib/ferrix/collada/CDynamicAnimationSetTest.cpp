#include "ferrix/collada/CDynamicAnimationSet.h"

#include "FerrixTestPaths.h"
#include "ferrix/collada/CResFileManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;
using namespace ferrix::collada;

TEST(CDynamicAnimationSetTest, RowsChangeWithoutCompilingAndRemovedRowsGo)
{
    CResFileManager* files = new CResFileManager(nullptr);
    {
        const auto fixture = [](const char* name)
        { return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name; };
        const CColladaDatabase walk(fixture("walk.bdae").c_str(),
                                    &CColladaDatabase::DefaultFactory);
        const CColladaDatabase glow(fixture("glow.bdae").c_str(),
                                    &CColladaDatabase::DefaultFactory);
        const CColladaDatabase both(fixture("animated_streamed.bdae").c_str(),
                                    &CColladaDatabase::DefaultFactory);
        boost::intrusive_ptr<CDynamicAnimationSet> set(new CDynamicAnimationSet(), false);
        set->setMismatchBehavior(CAnimationSet::EMB_KEEP);
        EXPECT_EQ(set->addAnimationLibrary(walk), 0);
        EXPECT_EQ(set->addAnimationLibrary(glow), 1);
        EXPECT_TRUE(set->needsCompile());
        set->compile();
        ASSERT_EQ(set->getChannelCount(), 5u);
        EXPECT_FALSE(set->needsCompile());

        // A row appended or overwritten over the same channels, without compiling.
        set->addAnimationLibraryBindings(both);
        EXPECT_FALSE(set->needsCompile());
        EXPECT_EQ(set->getAnimationCount(), 3);
        for (int c = 0; c < 5; ++c)
        {
            EXPECT_EQ(set->getBinding(2, c)->Kind, 2) << c;
        }
        EXPECT_EQ(set->getEnd(2), 3500);
        set->overwriteAnimationLibraryBindings(glow, 0);
        set->overwriteAnimationLibraryBindings(glow, 7);
        EXPECT_EQ(set->getStart(0), 2500);
        // Channel 0 is walk's first: the crate's position, which glow does not animate.
        const int translation = 0;
        ASSERT_EQ(set->getAnimationTrack(translation)->ChannelType, 1u);
        EXPECT_EQ(set->getBinding(0, translation)->Kind, 1);

        // Removing a library takes its row with it at once; the channels wait for compile.
        set->remAnimationLibrary(glow);
        EXPECT_TRUE(set->needsCompile());
        EXPECT_EQ(set->getAnimationCount(), 2);
        EXPECT_EQ(set->getBinding(2, 0), nullptr);
        EXPECT_EQ(set->getBinding(1, translation)->Kind, 2);
        EXPECT_EQ(set->getStart(0), 2500);
        set->compile();
        EXPECT_EQ(set->getChannelCount(), 5u);
    }
    files->drop();
}

TEST(CDynamicAnimationSetTest, RemovingAnAnimationTakesItsChannelOutOfEveryRow)
{
    CResFileManager* files = new CResFileManager(nullptr);
    {
        const CColladaDatabase walk((std::string(FERRIX_SCENE_FIXTURE_DIR) + "/walk.bdae").c_str(),
                                    &CColladaDatabase::DefaultFactory);
        const CColladaDatabase glow((std::string(FERRIX_SCENE_FIXTURE_DIR) + "/glow.bdae").c_str(),
                                    &CColladaDatabase::DefaultFactory);
        boost::intrusive_ptr<CDynamicAnimationSet> set(new CDynamicAnimationSet(), false);
        set->setMismatchBehavior(CAnimationSet::EMB_KEEP);
        (void)set->addAnimationLibrary(walk);
        (void)set->addAnimationLibrary(glow);
        set->compile();
        ASSERT_EQ(set->getChannelCount(), 5u);
        const SAnimation* rotation = walk.getAnimation(1);
        ASSERT_EQ(walk.getChannel(rotation)->ChannelType, 5u);
        const SAnimation* glowsThird = set->getBinding(1, 2)->Animation;
        const core::s32 walksThird = set->getBinding(0, 2)->Kind;

        // The turn goes from both rows; the channels after it move down with their entries.
        EXPECT_EQ(set->remAnimation(0, rotation), 1);
        EXPECT_EQ(set->getChannelCount(), 4u);
        EXPECT_FALSE(set->needsCompile());
        EXPECT_EQ(set->getBinding(1, 1)->Animation, glowsThird);
        EXPECT_EQ(set->getBinding(0, 1)->Kind, walksThird);
        EXPECT_EQ(set->getBinding(1, 4), nullptr);
        EXPECT_EQ(set->remAnimation(0, rotation), -1);
        EXPECT_EQ(set->remAnimation(5, rotation), -1);

        // A plain set keeps its channels.
        boost::intrusive_ptr<CAnimationSet> plain(new CAnimationSet(), false);
        (void)plain->addAnimationLibrary(walk);
        plain->compile();
        EXPECT_EQ(plain->remAnimation(0, rotation), 0);
        EXPECT_EQ(plain->getChannelCount(), 2u);
    }
    files->drop();
}
