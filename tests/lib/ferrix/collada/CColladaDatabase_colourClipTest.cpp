#include "collada/CompiledToolScene.h"
#include "ferrix/collada/IParticleSystemSceneNode.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace testing_support::tool_scenes;

/// The colours a frame of the clip shows at the lit box, the unlit box and the particle.
struct SClipColours
{
    SColor Lit;
    SColor Unlit;
    SColor Mote;
};

/// The compiled colour-clip scene, whose clip turns the colours of a lit and an unlit box from
/// red to blue and whose emitter's material has a colour track from green to blue; the scene's
/// ambient light and the lamp light the lit box's face together without saturating it.
std::string compileColourClip(const std::string& folder)
{
    return compileToolScene(folder, "colour_clip", "--colour-clip");
}

/// Advances run by stepMs, draws it and reads the colours of the lit box, the unlit box and the
/// emitter's particle (the background where it has none).
SClipColours clipFrame(CToolSceneRun& run, core::f32 stepMs)
{
    const boost::intrusive_ptr<video::CImage> shot = run.frame(stepMs);
    if (shot == nullptr)
    {
        return {TOOL_SCENE_BACKGROUND, TOOL_SCENE_BACKGROUND, TOOL_SCENE_BACKGROUND};
    }
    const collada::IParticleSystemSceneNode* emitter = run.root().getParticleSystem("motes");
    const bool mote = emitter != nullptr && emitter->getParticleCount() == 1;
    return {run.at(*shot, vector3df(2, 0, 0)), run.at(*shot, vector3df(0, 0, 0)),
            mote ? run.at(*shot, emitter->getTransformedBoundingBox().getCenter())
                 : TOOL_SCENE_BACKGROUND};
}

class ColourClipTest : public ToolSceneTest
{
};

}  // namespace

TEST_P(ColourClipTest, ACompiledColourClipTurnsLitAndUnlitBoxesAndAnEmittersParticles)
{
    CToolSceneRun run(GetParam(), compileColourClip(folder.path));
    ASSERT_TRUE(run.loaded());

    // At the clip's start both boxes are red; the ambient light and the lamp in front light the
    // lit one's face.
    const SClipColours start = clipFrame(run, 0.0f);
    EXPECT_TRUE(withinSteps(start.Unlit, SColor(255, 255, 0, 0), 1));
    EXPECT_GT(start.Lit.getRed(), 128u);
    EXPECT_LT(start.Lit.getRed(), 250u);
    EXPECT_EQ(start.Lit.getGreen(), 0u);
    EXPECT_EQ(start.Lit.getBlue(), 0u);

    // Half a second on, the particle reads its material's track at its own age, near the
    // track's green start: neither the clip's colour for the material at this time (a quarter
    // of the way to blue), nor the material's own yellow, nor white.
    const SClipColours half = clipFrame(run, 500.0f);
    ASSERT_NE(run.root().getParticleSystem("motes"), nullptr);
    EXPECT_EQ(run.root().getParticleSystem("motes")->getParticleCount(), 1);
    EXPECT_LE(half.Mote.getRed(), 2u) << half.Mote.color;
    EXPECT_GE(half.Mote.getGreen(), 150u) << half.Mote.color;
    EXPECT_LE(half.Mote.getBlue(), 30u) << half.Mote.color;

    // Three quarters through, both boxes are three quarters blue: the lit face as bright as the
    // lights made the red one, the ambient and the lamp's light alike.
    const SClipColours late = clipFrame(run, 1000.0f);
    EXPECT_TRUE(withinSteps(late.Unlit, SColor(255, 64, 0, 191), 2));
    const core::f32 light = static_cast<core::f32>(start.Lit.getRed());
    EXPECT_TRUE(withinSteps(late.Lit,
                            SColor(255, static_cast<core::u32>(light * 0.25f), 0,
                                   static_cast<core::u32>(light * 0.75f)),
                            2));
}

INSTANTIATE_TEST_SUITE_P(OpenGLES, ColourClipTest, ::testing::Values(2, 1), glesInstanceName);

TEST(ColourClipAcrossDriversTest, BothDriversDrawTheClipsColoursAlike)
{
    testing_support::TempDir folder;
    const std::string path = compileColourClip(folder.path);
    ASSERT_FALSE(path.empty());
    const auto frames =
        framesOnBothDrivers<SClipColours>(path, {0.0f, 500.0f, 500.0f, 700.0f}, clipFrame);
    ASSERT_EQ(frames.size(), 4u);
    // The particle carries its own colour from its material's track, which the clip turns as
    // well: neither pipeline tints it by the material's colour at the clip's time.
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const auto& [programmable, fixed] = frames[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(withinSteps(fixed.Lit, programmable.Lit, 1));
        EXPECT_TRUE(withinSteps(fixed.Unlit, programmable.Unlit, 1));
        EXPECT_TRUE(withinSteps(fixed.Mote, programmable.Mote, 1));
    }
    EXPECT_NE(frames.back().first.Mote, TOOL_SCENE_BACKGROUND);
}
