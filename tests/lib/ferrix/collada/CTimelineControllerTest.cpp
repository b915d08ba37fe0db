#include "ferrix/collada/CTimelineController.h"

#include "FerrixTestPaths.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

namespace
{

struct Timeline : ::testing::Test
{
    static void record(scene::ITimelineController* timeline, void* userData)
    {
        static_cast<Timeline*>(userData)->calls.push_back(timeline->CurrentTime);
    }

    Timeline()
    {
        timeline->Callback = &record;
        timeline->CallbackUserData = this;
    }
    ~Timeline() override { timeline->drop(); }

    CTimelineController* timeline = new CTimelineController();
    /// CurrentTime at each callback.
    std::vector<core::s32> calls;
};

}  // namespace

using CTimelineControllerTest = Timeline;

TEST_F(CTimelineControllerTest, LoopingWrapsOncePerUpdateWithOneCallback)
{
    timeline->setRange(1000, 2000, true);
    timeline->update(50000);
    EXPECT_EQ(timeline->CurrentTime, 1000);
    timeline->update(51200);
    EXPECT_EQ(timeline->CurrentTime, 1200);
    // The callback runs before the published time follows.
    EXPECT_EQ(calls, std::vector<core::s32>{1000});
    // Several range lengths in one step: one wrap, one call.
    timeline->update(54500);
    EXPECT_EQ(timeline->CurrentTime, 1500);
    EXPECT_EQ(calls.size(), 2u);
    // The range end itself is inside.
    timeline->update(55000);
    EXPECT_EQ(timeline->CurrentTime, 2000);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CTimelineControllerTest, WithoutLoopStopsAtTheEndAndReportsOnce)
{
    timeline->setLoop(false);
    timeline->setRange(1000, 2000, true);
    timeline->update(0);
    timeline->update(1200);
    EXPECT_EQ(timeline->CurrentTime, 2000);
    timeline->update(1500);
    timeline->update(9000);
    EXPECT_EQ(timeline->CurrentTime, 2000);
    EXPECT_EQ(calls.size(), 1u);
    // A jump re-arms the end report; the update after it only re-bases the clock.
    timeline->jumpTo(1900);
    timeline->update(20000);
    EXPECT_EQ(timeline->CurrentTime, 1900);
    timeline->update(20200);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CTimelineControllerTest, NegativeScalePlaysBackwardsAndWrapsToTheEnd)
{
    timeline->setRange(1000, 2000, true);
    timeline->setScale(-1.0f);
    timeline->update(0);
    timeline->update(300);
    EXPECT_NEAR(timeline->CurrentTime, 1700, 1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(timeline->LastStep, 0.3f);
}

TEST_F(CTimelineControllerTest, PublishedTimeIsTruncated)
{
    timeline->setRange(0, 5000, true);
    timeline->update(0);
    timeline->Time = 1.9999f;
    timeline->update(0);
    EXPECT_EQ(timeline->CurrentTime, 1999);
}

TEST_F(CTimelineControllerTest, ClipsOfTheSampleScene)
{
    CResFileManager* manager = new CResFileManager(nullptr);
    const std::string path = std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
    {
        CColladaDatabase database(path.c_str(), &CColladaDatabase::DefaultFactory);
        ASSERT_NE(database.getRoot(), nullptr);
        timeline->setClips(database.getFile(), &database.getRoot()->AnimationClips);
        ASSERT_EQ(timeline->getClipCount(), 1);
        EXPECT_EQ(timeline->getClipIndex("IDLE"), 0);
        EXPECT_EQ(timeline->setClip("missing"), -1);
        EXPECT_EQ(timeline->setClip("Idle"), 0);
        EXPECT_STREQ(timeline->getClipName(0), "idle");
        EXPECT_EQ(timeline->RangeStart, 0);
        EXPECT_EQ(timeline->RangeEnd, 1000);
        EXPECT_EQ(timeline->getCurrentClipLength(), 1000);
        // After setClip the first update does not move the time.
        timeline->update(777777);
        EXPECT_EQ(timeline->CurrentTime, 0);
        timeline->update(778277);
        EXPECT_EQ(timeline->CurrentTime, 500);
        // With clips, setRange only jumps.
        timeline->setRange(100, 200, true);
        EXPECT_EQ(timeline->RangeEnd, 1000);
        EXPECT_EQ(timeline->CurrentTime, 0);
        timeline->setClips(nullptr, nullptr);
    }
    manager->drop();
}
