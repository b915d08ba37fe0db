#include "collada/CompiledToolScene.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace testing_support::tool_scenes;

/// What a frame of the material-looks scene shows on the boxes' faces toward the camera: the
/// red-glowing box, its twin whose glow the clip turns, the stencil box's two halves (where its
/// texture's alpha is 64, below the cutoff, and where it is 192) and the fading box.
struct SLooks
{
    SColor Ember;
    SColor Glow;
    SColor Dropped;
    SColor Kept;
    SColor Fader;
};

/// The compiled material-looks scene in folder (see write_gltf_scene.py --material-looks).
std::string compileMaterialLooks(const std::string& folder)
{
    return compileToolScene(folder, "material_looks", "--material-looks");
}

/// Advances run by stepMs, draws it and reads the boxes' faces (at z -0.75).
SLooks looksFrame(CToolSceneRun& run, core::f32 stepMs)
{
    const std::array<SColor, 5> read =
        run.colours<5>(stepMs, {vector3df(-1.2f, 0, -0.75f), vector3df(1.2f, 0, -0.75f),
                                vector3df(-3.6f + 0.35f, 0, -0.75f),
                                vector3df(-3.6f - 0.35f, 0, -0.75f), vector3df(3.6f, 0, -0.75f)});
    return {read[0], read[1], read[2], read[3], read[4]};
}

class MaterialLooksTest : public ToolSceneTest
{
};

}  // namespace

TEST_P(MaterialLooksTest, CompiledGlowsAndMasksDrawAndFollowTheirClip)
{
    CToolSceneRun run(GetParam(), compileMaterialLooks(folder.path));
    ASSERT_TRUE(run.loaded());

    // At the clip's start the twin's glow is black: it shows the lit grey the two share, over
    // which the ember glows red by half.
    const SLooks start = looksFrame(run, 0.0f);
    const SColor grey = start.Glow;
    EXPECT_GT(grey.getRed(), 10u);
    EXPECT_TRUE(withinSteps(grey, SColor(255, grey.getRed(), grey.getRed(), grey.getRed()), 1));
    EXPECT_TRUE(withinSteps(start.Ember,
                            SColor(255, grey.getRed() + 128, grey.getGreen(), grey.getBlue()), 1));
    // The stencil keeps its orange where its texture is opaque enough and drops the rest; the
    // fader's alpha of a half is below its cutoff's 0.75.
    EXPECT_TRUE(withinSteps(start.Kept, SColor(255, 255, 128, 0), 1));
    EXPECT_EQ(start.Dropped, TOOL_SCENE_BACKGROUND);
    EXPECT_EQ(start.Fader, TOOL_SCENE_BACKGROUND);

    // Three quarters through, the twin glows green by three quarters over its grey, and the
    // fader's cutoff, down to 0.375, lets its blue through; the ember and the stencil stay.
    const SLooks late = looksFrame(run, 1500.0f);
    EXPECT_TRUE(withinSteps(late.Glow,
                            SColor(255, grey.getRed(), grey.getGreen() + 191, grey.getBlue()), 1));
    EXPECT_TRUE(withinSteps(late.Fader, SColor(255, 0, 0, 255), 1));
    EXPECT_TRUE(withinSteps(late.Ember, start.Ember, 1));
    EXPECT_EQ(late.Dropped, TOOL_SCENE_BACKGROUND);
    EXPECT_TRUE(withinSteps(late.Kept, start.Kept, 1));
    CToolSceneRun::keepOnFailure(run.frame(0.0f), "material_looks_" + glesVersionName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(OpenGLES, MaterialLooksTest, ::testing::Values(2, 1), glesInstanceName);

TEST(MaterialLooksAcrossDriversTest, BothDriversDrawGlowsAndMasksAlike)
{
    testing_support::TempDir folder(true);
    const std::string path = compileMaterialLooks(folder.path);
    ASSERT_FALSE(path.empty());
    const auto frames = framesOnBothDrivers<SLooks>(path, {0.0f, 500.0f, 1000.0f}, looksFrame);
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const auto& [programmable, fixed] = frames[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(withinSteps(fixed.Ember, programmable.Ember, 1));
        EXPECT_TRUE(withinSteps(fixed.Glow, programmable.Glow, 1));
        EXPECT_TRUE(withinSteps(fixed.Dropped, programmable.Dropped, 1));
        EXPECT_TRUE(withinSteps(fixed.Kept, programmable.Kept, 1));
        EXPECT_TRUE(withinSteps(fixed.Fader, programmable.Fader, 1));
    }
}
