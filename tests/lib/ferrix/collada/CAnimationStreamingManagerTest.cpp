#include "ferrix/collada/CAnimationStreamingManager.h"

#include "FerrixTestPaths.h"
#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

namespace
{

/// The animated crate compiled into four 1000 ms segments, the last three streamed from the
/// file's trailing bytes; clips "walk" (0 to 2000 ms) and "glow" (2500 to 3500 ms).
struct StreamedScene : ::testing::Test
{
    StreamedScene() { files->setAnimationStreamingManager(&streaming); }
    ~StreamedScene() override
    {
        held = {};
        other = {};
        files->drop();
    }

    /// Holds the block of clip at time in block and reads the x of the crate's translation
    /// (walk) or scale (glow) from it.
    core::f32 play(SAnimationBlockHold& hold, int clip, int time)
    {
        streaming.getAnimationBlock({database, database.getAnimationClip(clip), time}, hold);
        const CAnimationBlock* block = hold.Current.get();
        const char* name = clip == 0 ? "walk-crate-translation" : "glow-crate-scale";
        int index = 0;
        while (database.getAnimation(index) != database.getAnimation(name))
        {
            ++index;
        }
        const SAnimationAccessor::SParts* parts =
            block ? block->getParts(static_cast<core::u32>(index)) : nullptr;
        if (parts == nullptr || !block->covers(time))
        {
            ADD_FAILURE() << "no key data at " << time;
            return -1.0f;
        }
        core::f32 value[3] = {};
        animation_track::getTrackEx(database.getAnimationTrack(index))
            ->getValue(SAnimationAccessor(*parts), time, value, true);
        return value[0];
    }
    /// One lap of clip in 100 ms steps, checking every value.
    void lap(int clip)
    {
        const int start = clip == 0 ? 0 : 2500;
        for (int time = start; time <= start + (clip == 0 ? 2000 : 1000); time += 100)
        {
            // walk moves 1 along X per 500 ms; glow scales 1 to 2 to 4 from 2500 to 3500 ms.
            const core::f32 expected = clip == 0      ? time / 500.0f
                                       : time <= 3000 ? 1.0f + (time - 2500) / 500.0f
                                                      : 2.0f + (time - 3000) / 250.0f;
            EXPECT_NEAR(play(held, clip, time), expected, 1e-3f) << time;
        }
    }

    CResFileManager* files = new CResFileManager(nullptr);
    CAnimationStreamingManager streaming;
    std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/animated_streamed.bdae";
    CColladaDatabase database{path.c_str(), &CColladaDatabase::DefaultFactory};
    SAnimationBlockHold held;
    SAnimationBlockHold other;
};

}  // namespace

using CAnimationStreamingManagerTest = StreamedScene;

TEST_F(CAnimationStreamingManagerTest, LoopingClipsReadEachStreamedSegmentOnce)
{
    ASSERT_NE(database.getRoot(), nullptr);
    // Without a cache only the linked blocks of the clip being played keep their data.
    const struct
    {
        core::s32 maximum;
        core::u32 reads;
    } cases[] = {{0, 4}, {512000, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maximum);
        streaming.setMaximumCacheSize(c.maximum);
        const core::u32 before = streaming.getReadCount();
        for (int i = 0; i < 3; ++i)
        {
            lap(0);
        }
        EXPECT_EQ(streaming.getReadCount() - before, 1u);
        lap(1);
        lap(1);
        lap(0);
        EXPECT_EQ(streaming.getReadCount() - before, c.reads);
        held = {};
        streaming.release(&database);
        EXPECT_EQ(streaming.getBlockCount(), 0u);
    }
}

TEST_F(CAnimationStreamingManagerTest, BlocksAreSharedLinkedAndReleased)
{
    streaming.setMaximumCacheSize(512000);
    const SAnimationClip* walk = database.getAnimationClip(0);
    streaming.getAnimationBlock({database, walk, 1200}, held);
    streaming.getAnimationBlock({database, walk, 1500}, other);
    ASSERT_TRUE(held.Current);
    EXPECT_EQ(held.Current, other.Current);
    EXPECT_EQ(held.Current->getReferenceCount(), 2);
    // The clip's last segment prepared its first as the next block, which both hold.
    ASSERT_NE(held.Current->getNext(), nullptr);
    EXPECT_EQ(held.Current->getNext()->getSegment()->Start, 0);
    EXPECT_EQ(held.Next.get(), held.Current->getNext());
    EXPECT_EQ(held.Next->getPrevious(), held.Current.get());
    EXPECT_EQ(held.Next->getReferenceCount(), 2);
    EXPECT_EQ(streaming.getBlockCount(), 2u);
    EXPECT_EQ(streaming.getCacheEntryCount(), 1u);

    // Release empties the cache while the block keeps its data and plays on.
    streaming.release(&database);
    EXPECT_EQ(streaming.getCacheSize(), 0);
    EXPECT_NEAR(play(held, 0, 1750), 3.5f, 1e-3f);

    // Eviction passes over data in use (the glow block and its prepared next) and warns when
    // it cannot get under the maximum; unused data go.
    play(other, 1, 2600);
    EXPECT_EQ(streaming.getCacheEntryCount(), 2u);
    testing_support::CapturingLogger logger;
    streaming.setMaximumCacheSize(1);
    streaming.checkMemoryUsage();
    EXPECT_EQ(streaming.getCacheEntryCount(), 2u);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text,
              "AnimationStreamingManager : Memory usage exceed maximum cache size");
    other = {};
    streaming.checkMemoryUsage();
    EXPECT_EQ(streaming.getCacheEntryCount(), 0u);
    EXPECT_EQ(streaming.getCacheSize(), 0);
    held = {};
    EXPECT_EQ(streaming.getBlockCount(), 0u);
}

TEST_F(CAnimationStreamingManagerTest, DamagedStreamedSegmentsGiveNoKeys)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> original((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const auto word = [](const std::vector<char>& bytes, std::size_t at)
    {
        core::u32 value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof(value));
        return value;
    };
    // Segment 1 (1000 to 2000 ms) is streamed: its offset at +12, its size at +16.
    const core::u32 root = word(original, 0x20);
    const core::u32 segment1 = word(original, word(original, root + 0x30) + 4) + 24;
    const struct
    {
        const char* what;
        core::u32 field;
        core::u32 value;
        const char* logged;
    } cases[] = {
        {"past the end", 12, static_cast<core::u32>(original.size()) - 4, "past the end"},
        {"no size", 16, 0, "bad offset or size"},
        {"huge", 16, 0x7fffffff, "bad offset or size"},
        {"broken sources", 12, 64, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes = original;
        std::memcpy(bytes.data() + segment1 + c.field, &c.value, sizeof(c.value));
        const std::string damaged = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/damaged_" +
                                    std::to_string(c.field) + "_" + std::to_string(c.value) +
                                    ".bdae";
        std::ofstream(damaged, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        testing_support::CapturingLogger logger;
        {
            CColladaDatabase file(damaged.c_str(), &CColladaDatabase::DefaultFactory);
            SAnimationBlockHold block;
            streaming.getAnimationBlock({file, file.getAnimationClip(0), 1500}, block);
            ASSERT_TRUE(block.Current);
            EXPECT_EQ(block.Current->getParts(0), nullptr);
        }
        ASSERT_FALSE(logger.lines.empty());
        if (c.logged != nullptr)
        {
            EXPECT_NE(logger.lines[0].text.find(c.logged), std::string::npos)
                << logger.lines[0].text;
        }
    }
}

TEST_F(CAnimationStreamingManagerTest, BlocksOutliveTheirManager)
{
    // Another manager hands out a linked pair and goes while an animator still holds it: the
    // blocks keep their keys and links, and letting them go later touches nothing of it.
    auto gone = std::make_unique<CAnimationStreamingManager>();
    files->setAnimationStreamingManager(gone.get());
    gone->setMaximumCacheSize(512000);
    gone->getAnimationBlock({database, database.getAnimationClip(0), 1200}, held);
    ASSERT_TRUE(held.Current);
    ASSERT_TRUE(held.Next);
    files->setAnimationStreamingManager(&streaming);
    gone.reset();
    EXPECT_TRUE(held.Current->covers(1200));
    EXPECT_NE(held.Current->getParts(0), nullptr);
    EXPECT_EQ(held.Next->getPrevious(), held.Current.get());
    held.Current.reset();
    EXPECT_EQ(held.Next->getPrevious(), nullptr);
    held = {};
    EXPECT_EQ(streaming.getBlockCount(), 0u);
}
