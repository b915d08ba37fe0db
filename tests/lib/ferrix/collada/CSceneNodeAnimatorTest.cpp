#include "ferrix/collada/CSceneNodeAnimator.h"

#include "FerrixTestPaths.h"
#include "collada/AnimatedScene.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/scene/CEmptySceneNode.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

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
    // The file's animator comes with its tree, bound to the root.
    testing_support::AnimatedScene scene("animated_streamed.bdae");
    ASSERT_TRUE(scene.root);
    ASSERT_EQ(scene.root->getAnimators().size(), 1u);
    auto* animator = static_cast<CSceneNodeAnimator*>(scene.root->getAnimators().front().get());
    EXPECT_EQ(animator->BoundNode, scene.root.get());
    scene::ISceneNode* crate = scene.node("crate");
    video::CMaterial* material = scene.material("crate_wood");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(material, nullptr);
    scene::ISceneNode* root = scene.root.get();
    CAnimationStreamingManager& streaming = *scene.device->getAnimationStreamingManager();
    streaming.setMaximumCacheSize(512000);
    Fired fired;
    animator->setEventsCallback(&collect, &fired);
    ASSERT_EQ(animator->getTargetCount(), 5);
    for (int i = 0; i < animator->getTargetCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(animator->getBindURI(i),
                     animator->getAnimationTrack(i)->ChannelType == 86 ? "crate_wood" : "crate");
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
        animator->animateNode(root, clock + step.atMs);
        EXPECT_NEAR(crate->getPosition().x, step.x, 1e-3f) << step.atMs;
    }
    const Fired walked = {{"step_left", 750}, {"step_right", 100}, {"dust", 100}};
    EXPECT_EQ(fired, walked);

    // "glow": the material fades and its roughness steps; the crate grows.
    fired.clear();
    animator->setAnimationClip("glow");
    animator->animateNode(root, 20000);
    animator->animateNode(root, 20250);
    core::vector4df colour;
    ASSERT_TRUE(material->getParameter(0, 0, colour));
    EXPECT_NEAR(colour.y, 0.75f, 1e-5f);
    core::f32 roughness = 0;
    ASSERT_TRUE(material->getParameter(1, 0, roughness));
    EXPECT_FLOAT_EQ(roughness, 1.0f);
    EXPECT_NEAR(crate->getScale().x, 1.5f, 1e-3f);
    animator->animateNode(root, 20750);
    ASSERT_TRUE(material->getParameter(1, 0, roughness));
    EXPECT_FLOAT_EQ(roughness, 0.5f);
    EXPECT_NEAR(crate->getScale().x, 3.0f, 1e-3f);
    EXPECT_EQ(fired, (Fired{{"flash", 250}}));

    // Laps of both clips read each streamed segment from storage once.
    for (core::u32 t = 20750; t < 26000; t += 100)
    {
        animator->animateNode(root, t);
    }
    animator->setAnimationClip("walk");
    for (core::u32 t = 30000; t < 36000; t += 100)
    {
        animator->animateNode(root, t);
    }
    EXPECT_EQ(streaming.getReadCount(), 3u);

    // Unbinding leaves the nodes where they are and stops writing them.
    animator->forceUnbindAll();
    const core::vector3df kept = crate->getPosition();
    animator->animateNode(root, 36250);
    EXPECT_EQ(crate->getPosition(), kept);
}

TEST(CSceneNodeAnimatorTest, AttributesGiveTheRangeInSecondsTheModeAndTheBinding)
{
    testing_support::AnimatedScene scene("animated_streamed.bdae");
    ASSERT_TRUE(scene.root);
    auto& animator = static_cast<CSceneNodeAnimator&>(*scene.root->getAnimators().front());
    animator.InterpolationMode = ISceneNodeAnimator::EIM_STEP;
    for (const bool bound : {true, false})
    {
        SCOPED_TRACE(bound);
        boost::intrusive_ptr<io::CAttributes> out(new io::CAttributes(), false);
        animator.serializeAttributes(out.get());
        EXPECT_FLOAT_EQ(out->getFloat("BlendOutWeight"), 1.0f);
        EXPECT_FLOAT_EQ(out->getFloat("Start"), 0.0f);
        EXPECT_FLOAT_EQ(out->getFloat("End"), 3.5f);
        EXPECT_FLOAT_EQ(out->getFloat("Length"), 3.5f);
        EXPECT_STREQ(out->getEnum("Interpolation Type"), "Step");
        EXPECT_EQ(std::string(out->getString("Binded to").c_str()),
                  bound ? scene.root->getUID() : "");
        EXPECT_EQ(std::string(out->getString("Source").c_str()),
                  testing_support::sceneFixture("animated_streamed.bdae"));
        animator.forceUnbindAll();
    }
}

TEST(CSceneNodeAnimatorTest, ALightColourChannelDimsTheSceneLamp)
{
    testing_support::AnimatedScene scene("dimming_lamp.bdae");
    ASSERT_TRUE(scene.root);
    const CLightSceneNode* lamp = scene.root->getLight("lamp-light");
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(scene.root->getAnimators().size(), 1u);
    auto& animator = static_cast<CSceneNodeAnimator&>(*scene.root->getAnimators().front());
    ASSERT_EQ(animator.getTargetCount(), 1);

    // From white to (0, 0.5, 0) in one second, kept as bytes.
    const video::SColorf& colour = lamp->getLight()->DiffuseColor;
    animator.animateNode(scene.root.get(), 5000);
    EXPECT_FLOAT_EQ(colour.g, 1.0f);
    animator.animateNode(scene.root.get(), 5500);
    EXPECT_FLOAT_EQ(colour.r, 127 / 255.0f);
    EXPECT_FLOAT_EQ(colour.g, 191 / 255.0f);
    EXPECT_FLOAT_EQ(colour.b, 127 / 255.0f);

    // Without a scene-file root above it only node channels find targets.
    boost::intrusive_ptr<scene::ISceneNode> plain(new scene::CEmptySceneNode(-1), false);
    animator.forceUnbindAll();
    animator.onBind(plain.get());
    animator.animateNode(plain.get(), 6000);
    EXPECT_FLOAT_EQ(colour.g, 191 / 255.0f);
    animator.forceUnbindAll();

    // A file with nothing to animate has no animator.
    EXPECT_EQ(
        CColladaDatabase::constructAnimator(testing_support::sceneFixture("quad.bdae").c_str()),
        nullptr);
}

TEST(CSceneNodeAnimatorTest, RangesAtTheEndsOfTheirTimesGiveALengthWithoutOverflow)
{
    const std::string path = std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 0x100u);
    const auto word = [&](std::size_t at)
    {
        core::u32 value = 0;
        std::memcpy(&value, original.data() + at, 4);
        return value;
    };
    const core::s32 lowest = std::numeric_limits<core::s32>::min();
    const core::s32 highest = std::numeric_limits<core::s32>::max();
    // The scene's one clip, "idle", and its one stored segment.
    const core::u32 root = word(0x20);
    const core::u32 clips = root + offsetof(SCollada, AnimationClips);
    ASSERT_EQ(word(clips), 1u);
    const core::u32 clip = word(clips + 4);
    const core::u32 segments = word(root + offsetof(SCollada, AnimationSegments));
    ASSERT_NE(segments, 0u);
    ASSERT_EQ(word(segments), 1u);
    const core::u32 segment = word(segments + 4);
    const core::s32 segmentStart =
        static_cast<core::s32>(word(segment + offsetof(SAnimationSegment, Start)));
    const core::s32 clipStart =
        static_cast<core::s32>(word(clip + offsetof(SAnimationClip, Start)));
    const core::s32 clipEnd = static_cast<core::s32>(word(clip + offsetof(SAnimationClip, End)));
    const core::s32 start = std::min(clipStart, segmentStart);

    struct Case
    {
        const char* what;
        /// Where the damaged time goes, and the words written there.
        std::size_t at;
        std::vector<core::s32> times;
        core::s32 start;
        core::s32 end;
        core::s32 length;
    };
    const Case cases[] = {
        {"a clip from the lowest time to the highest, held at the largest length",
         clip + offsetof(SAnimationClip, Start),
         {lowest, highest},
         lowest,
         highest,
         highest},
        {"a segment whose exclusive end is the lowest time: the clip's range stands",
         segment + offsetof(SAnimationSegment, End),
         {lowest},
         start,
         clipEnd,
         clipEnd - start},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = original;
        std::memcpy(bytes.data() + c.at, c.times.data(), c.times.size() * 4);
        const boost::intrusive_ptr<CResFileManager> manager(new CResFileManager(nullptr), false);
        const boost::intrusive_ptr<io::IReadFile> read = io::createMemoryReadFile(
            bytes.data(), static_cast<long>(bytes.size()), "extreme_range.bdae", false);
        const CColladaDatabase database(read.get(), &CColladaDatabase::DefaultFactory);
        ASSERT_NE(database.getRoot(), nullptr);
        const SAnimationClip range = database.getWholeRangeClip();
        EXPECT_EQ(range.Start, c.start);
        EXPECT_EQ(range.End, c.end);
        const boost::intrusive_ptr<CSceneNodeAnimator> animator(new CSceneNodeAnimator(database),
                                                                false);
        EXPECT_EQ(animator->getLength(), c.length);
    }
}
