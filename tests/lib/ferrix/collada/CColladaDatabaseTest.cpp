#include "ferrix/collada/CColladaDatabase.h"

#include "FerrixTestPaths.h"
#include "ferrix/collada/CAnimationTrackEx.h"
#include "ferrix/collada/CEventsManager.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/collada/resolveAnimation.h"
#include "ferrix/res/File.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using testing_support::CapturingLogger;

namespace
{

/// The sample bundle's scene, opened by name as the game opens scene files.
struct SampleScene : ::testing::Test
{
    ~SampleScene() override { manager->drop(); }

    CResFileManager* manager = new CResFileManager(nullptr);
    std::string path = std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
    CColladaDatabase database{path.c_str(), &CColladaDatabase::DefaultFactory};
};

}  // namespace

using CColladaDatabaseTest = SampleScene;

TEST_F(CColladaDatabaseTest, RecordsByIndexAndById)
{
    ASSERT_NE(database.getRoot(), nullptr);
    EXPECT_STREQ(database.getVersion(), "0,0,0,777");
    const SGeometry* geometry = database.getGeometry(0);
    ASSERT_NE(geometry, nullptr);
    EXPECT_STREQ(database.getString(geometry->Id), "crate-mesh");
    EXPECT_STREQ(database.getString(database.getMaterial(0)->EffectUrl), "#crate_wood-fx");
    EXPECT_STREQ(database.getString(database.getImage(0)->FileName), "crate_wood.tga");
    EXPECT_NE(database.getEffect("crate_wood-fx"), nullptr);
    EXPECT_EQ(database.getEffect("crate_wood"), nullptr);

    CapturingLogger logger;
    EXPECT_EQ(database.getGeometry(1), nullptr);
    EXPECT_EQ(database.getGeometry(-1), nullptr);
    EXPECT_EQ(database.getController(0), nullptr);
    EXPECT_EQ(logger.lines.size(), 3u);
}

TEST_F(CColladaDatabaseTest, FindReportsTheLibrary)
{
    struct
    {
        const char* id;
        unsigned int mask;
        unsigned int found;
    } const cases[] = {
        {"crate_wood-fx", 0x28, 0x08}, {"crate-mesh", 0x28, 0x20}, {"crate_wood", 0xff, 0x10},
        {"idle", 0x03, 0x02},          {"crate-mesh", 0x08, 0},    {"sample_scene", 0x80, 0x80},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        unsigned int mask = c.mask;
        const void* record = database.find(c.id, mask);
        EXPECT_EQ(record != nullptr, c.found != 0);
        EXPECT_EQ(mask, c.found != 0 ? c.found : c.mask);
    }
}

TEST_F(CColladaDatabaseTest, NodesAndDefaultValues)
{
    const SNode* top = database.getNode("pillar_top");
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->Position[1], 1.0f);
    EXPECT_EQ(database.getNode("pillar_top", *database.getNode("crate")), nullptr);
    EXPECT_EQ(database.getNode("pillar_top", *database.getNode("pillar")), top);
    EXPECT_EQ(database.getNode("absent"), nullptr);

    const void* value = &value;
    EXPECT_TRUE(database.getDefaultValue("pillar", 11, &value, 0));
    EXPECT_FLOAT_EQ(static_cast<const float*>(value)[1], 3.0f);
    EXPECT_TRUE(database.getDefaultValue("crate", 7, &value, 0));
    EXPECT_EQ(value, database.getNode("crate")->Rotation);
    EXPECT_FALSE(database.getDefaultValue("crate", 16, &value, 0));
    EXPECT_EQ(value, nullptr);

    CapturingLogger logger;
    EXPECT_FALSE(database.getDefaultValue("no_material", 86, &value, 0));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text, "Material \"no_material\" not found.");
    EXPECT_FALSE(database.getDefaultValue("crate_wood", 86, &value, 0));
    EXPECT_EQ(logger.lines.size(), 1u);
}

TEST_F(CColladaDatabaseTest, AnimationsClipsSegmentsAndTracks)
{
    const SAnimation* rotation = database.getAnimation("idle-crate-rotation");
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(database.getAnimation(0), rotation);
    EXPECT_EQ(database.getChannel(rotation)->ChannelType, 5u);
    const SAnimation* translation = database.getAnimation(1);
    // Types 1 to 4 blend with each other; scale asks for its own type.
    EXPECT_EQ(database.getAnimation("crate", 3, static_cast<unsigned char>(0)), translation);
    EXPECT_EQ(database.getAnimation("crate", 9, static_cast<unsigned char>(0)), rotation);
    EXPECT_EQ(database.getAnimation("crate", 10, static_cast<unsigned char>(0)), nullptr);
    EXPECT_EQ(database.getBlendableAnimation(*database.getFile(), database.getChannel(translation)),
              translation);
    EXPECT_EQ(database.getBlendableAnimation(*database.getFile(), nullptr), nullptr);

    const SAnimationClip* clip = database.getAnimationClip(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(database.getString(clip->Id), "idle");
    EXPECT_EQ(clip->Start, 0);
    EXPECT_EQ(clip->End, 1000);
    EXPECT_EQ(database.getAnimationClipLibrary()->Count, 1u);
    const SAnimationSegment* segment = database.getAnimationSegment(500);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->End, 1001);
    EXPECT_EQ(database.getAnimationSegment(-50), segment);
    EXPECT_EQ(database.getAnimationSegment(5000), segment);

    using namespace animation_track;
    const res::File& file = *database.getFile();
    EXPECT_EQ(database.getAnimationTrack(0), getNodeTrack(ETK_QUATERNION, EKS_FLOAT));
    EXPECT_EQ(database.getAnimationTrack(1), getNodeTrack(ETK_POSITION, EKS_FLOAT));
    EXPECT_EQ(database.getAnimationTrack(2), getNodeTrack(ETK_SCALE, EKS_FLOAT));
    EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(file, database.getAnimation(2)),
              database.getAnimationTrack(2));
    EXPECT_EQ(database.getAnimationTrack(3), nullptr);
}

TEST(CColladaDatabaseWithoutFileTest, EveryLookupAnswersNull)
{
    CResFileManager* manager = new CResFileManager(nullptr);
    CColladaDatabase database("no_such_file.bdae", nullptr);
    EXPECT_EQ(database.getResFile(), nullptr);
    EXPECT_EQ(database.getVersion(), nullptr);
    EXPECT_EQ(database.getAnimation(0), nullptr);
    EXPECT_EQ(database.getNode("crate"), nullptr);
    EXPECT_EQ(database.getAnimationSegment(0), nullptr);
    manager->drop();
}

TEST(CColladaDatabaseAnimatedTest, CompiledLibraryPlaysItsKeysAndEvents)
{
    // The compiler's quantised keys and segments read back through the tracks, at times inside
    // each of the four 1000 ms segments and on a segment boundary.
    CResFileManager* manager = new CResFileManager(nullptr);
    {
        const std::string path =
            std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/animated_crate.bdae";
        CColladaDatabase database(path.c_str(), &CColladaDatabase::DefaultFactory);
        ASSERT_NE(database.getRoot(), nullptr);
        const res::File& file = *database.getFile();
        struct SCase
        {
            const char* animation;
            int timeMs;
            std::vector<core::f32> expected;
        };
        const core::f32 s = std::sin(0.5f);
        const core::f32 c = std::cos(0.5f);
        const SCase cases[] = {
            {"walk-crate-translation", 250, {0.5f, 0, 0}},
            {"walk-crate-translation", 1250, {2.5f, 0, 0}},
            // A turn of +1 radian about Y in glTF: the engine's quaternion is its conjugate.
            {"walk-crate-rotation", 1000, {0, -s, 0, c}},
            {"glow-crate_wood-baseColorFactor", 2750, {1, 0.75f, 0.75f, 1}},
            {"glow-crate_wood-roughnessFactor", 3250, {0.5f}},
            {"glow-crate-scale", 3250, {3, 3, 3}},
            {"glow-crate-scale", 9000, {4, 4, 4}},
        };
        for (const SCase& k : cases)
        {
            SCOPED_TRACE(std::string(k.animation) + " at " + std::to_string(k.timeMs));
            int index = 0;
            while (database.getAnimation(index) != database.getAnimation(k.animation))
            {
                ++index;
            }
            const SAnimationSegment* segment = database.getAnimationSegment(k.timeMs);
            ASSERT_NE(segment, nullptr);
            std::vector<SAnimationSource> sources;
            SAnimationAccessor::SParts parts;
            ASSERT_TRUE(resolveAnimation(file, *database.getAnimation(index), segment->Data,
                                         sources, parts));
            const CAnimationTrackEx* track =
                animation_track::getTrackEx(database.getAnimationTrack(index));
            ASSERT_NE(track, nullptr);
            ASSERT_EQ(track->getValueSize(), static_cast<int>(4 * k.expected.size()));
            std::vector<core::f32> out(k.expected.size());
            track->getValue(SAnimationAccessor(parts), k.timeMs, out.data(), true);
            for (std::size_t i = 0; i < out.size(); ++i)
            {
                EXPECT_NEAR(out[i], k.expected[i], 1e-3f) << i;
            }
        }

        // Events with their name lists, across a step and a wrap of the whole range.
        std::vector<std::pair<std::string, int>> fired;
        CEventsManager events(file, file.get(database.getRoot()->AnimationEvents));
        events.EventCallback = [](const STriggeredEvent& event, void* user)
        {
            static_cast<std::vector<std::pair<std::string, int>>*>(user)->emplace_back(event.Name,
                                                                                       event.Delay);
        };
        events.EventCallbackUserData = &fired;
        events.onUpdate(400, 1600, 0, 3500);
        events.onUpdate(1600, 3100, 0, 3500);
        events.onUpdate(3100, 600, 0, 3500);
        const std::vector<std::pair<std::string, int>> expected = {{"step_left", 1100},
                                                                   {"step_right", 100},
                                                                   {"dust", 100},
                                                                   {"flash", 100},
                                                                   {"step_left", 100}};
        EXPECT_EQ(fired, expected);
        EXPECT_EQ(events.getEventTimeFromEventName("dust"), 1500);
    }
    manager->drop();
}
