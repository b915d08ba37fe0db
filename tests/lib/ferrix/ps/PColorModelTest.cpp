#include "ferrix/ps/PColorModel.h"

#include "support/CapturingLogger.h"

#include "ps/GlowSceneFixture.h"
#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

namespace
{

/// The glow scene with a system whose colour follows one of its tracks.
struct GlowScene : testing_support::GlowSceneFixture
{
    /// A system of one particle living life seconds whose colour follows track.
    void bind(PBillboardSystem& system, const char* parameter, float life)
    {
        set(system, "BirthRate", 100.0f);
        set(system, "MaxParticles", 1);
        set(system, "Life", life);
        set(system, "DiffuseColorTrack", track(parameter));
        set(system, "AnimationDatabase", animationData());
        system.init();
    }
};

video::SColor colour(core::u32 r, core::u32 g, core::u32 b)
{
    return video::SColor(255, r, g, b);
}

}  // namespace

using PColorModelTest = GlowScene;

TEST_F(PColorModelTest, ParticlesReadTheColourTrackOfASceneFileAtTheirAge)
{
    ASSERT_NE(track("DiffuseColor"), nullptr);
    ASSERT_TRUE(block);
    PBillboardSystem system;
    bind(system, "DiffuseColor", 10.0f);
    set(system, "AnimOffset", 2.0f);
    EXPECT_TRUE(system.hasColorAnimationTrack());
    // Ages 1, 1.25, 1.5 and 3 s read the track at 3, 3.25, 3.5 and past its end at 5 s.
    const struct
    {
        float time;
        video::SColor colour;
    } cases[] = {{1.0f, colour(255, 127, 127)},
                 {1.25f, colour(255, 63, 63)},
                 {1.5f, colour(255, 0, 0)},
                 {3.0f, colour(255, 0, 0)}};
    for (const auto& c : cases)
    {
        video::SColor node(255, 0, 0, 255);
        system.update(c.time, node);
        ASSERT_EQ(system.particles.size(), 1u);
        EXPECT_EQ(system.particles[0].color, c.colour) << c.time;
    }
}

TEST_F(PColorModelTest, ALifeMappedTrackRunsOverTheAnimationLength)
{
    PBillboardSystem system;
    bind(system, "DiffuseColor", 4.0f);
    set(system, "AnimKeyMappingType", 1);
    set(system, "AnimOffset", 2.5f);
    set(system, "AnimLength", 1.0f);
    set(system, "AnimScaleMultiplier", 1.0f);
    // Half-way through its life of 4 s a particle is half-way through the 1 s animation.
    step(system, 2.0f);
    ASSERT_EQ(system.particles.size(), 1u);
    EXPECT_EQ(system.particles[0].color, colour(255, 127, 127));
}

TEST_F(PColorModelTest, ATrackThatIsNotAColourIsRefusedOnceAndLeavesColoursAlone)
{
    testing_support::CapturingLogger logger;
    PBillboardSystem system;
    bind(system, "roughnessFactor", 10.0f);
    step(system, 1.0f);
    step(system, 2.0f);
    ASSERT_EQ(system.particles.size(), 1u);
    EXPECT_EQ(system.particles[0].color, colour(255, 255, 255));
    ASSERT_EQ(logger.lines.size(), 1u) << logger.text();
    EXPECT_NE(logger.lines[0].text.find("glow.bdae"), std::string::npos) << logger.text();

    // Without animation data the track cannot be read either.
    set(system, "AnimationDatabase", static_cast<void*>(nullptr));
    set(system, "DiffuseColorTrack", track("DiffuseColor"));
    step(system, 3.0f);
    EXPECT_EQ(system.particles[0].color, colour(255, 255, 255));
    EXPECT_EQ(logger.lines.size(), 2u) << logger.text();
}

TEST(PColorModel, WithoutTracksParticlesTakeTheNodeColourAndATextureTrackAloneKeepsThem)
{
    const collada::SAnimation* someTrack = reinterpret_cast<const collada::SAnimation*>(&someTrack);
    for (bool textureTrack : {false, true})
    {
        PBillboardSystem system;
        set(system, "BirthRate", 10.0f);
        set(system, "MaxParticles", 0);
        set(system, "Life", 10.0f);
        set(system, "AnimOffset", 2.0f);
        set(system, "AnimOffsetVariation", 0.5f);
        set(system, "TextureTransformTrack", textureTrack ? someTrack : nullptr);
        system.init();
        EXPECT_FALSE(system.hasColorAnimationTrack());
        for (core::u32 blue : {255u, 128u})
        {
            video::SColor node(255, 0, 0, blue);
            system.update(blue == 255u ? 1.0f : 2.0f, node);
            for (const ps::SParticle& p : system.particles)
            {
                ASSERT_EQ(p.color, textureTrack ? colour(255, 255, 255) : node);
                // With a track bound offsets spread around the mean; without, none is drawn.
                ASSERT_TRUE(textureTrack ? p.animOffset >= 1.5f && p.animOffset <= 2.5f
                                         : p.animOffset == 0.0f);
            }
        }
    }
}
