#include "ferrix/ps/FNPSSizeModel.h"

#include "support/CapturingLogger.h"

#include "ps/GlowSceneFixture.h"
#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using ps::FNPSBillboardSystem;
using testing_support::set;

namespace
{

/// Sizes of a particle of base size 2 at age over life 1 after the size steps of system.
float sizeAt(FNPSBillboardSystem& system, float age)
{
    ps::FNPSParticle p;
    p.age = 0.0f;
    p.life = 1.0f;
    system.particles.assign(1, p);
    set(system, "TargetSize", 2.0f);
    system.initPSize(system.particles.begin(), system.particles.end());
    system.particles[0].age = age;
    system.applyPSize(system.particles.begin(), system.particles.end());
    return system.particles[0].size;
}

}  // namespace

TEST(FNPSSizeModel, TheScaleIsAFactorAndZeroUntilTheOwnerGivesOne)
{
    FNPSBillboardSystem system;
    EXPECT_EQ(sizeAt(system, 0.5f), 0.0f);
    set(system, "SizeScale", 1.5f);
    EXPECT_EQ(sizeAt(system, 0.5f), 3.0f);
    // Over the life without a curve: 0.
    set(system, "SizeScaleOverLife", 1);
    EXPECT_EQ(sizeAt(system, 0.5f), 0.0f);
}

using FNPSSizeModelCurve = testing_support::GlowSceneFixture;

TEST_F(FNPSSizeModelCurve, AFloatCurveOfTheSceneFileScalesTheSizeAndAColourTrackIsRefused)
{
    testing_support::CapturingLogger logger;
    FNPSBillboardSystem system;
    set(system, "AnimationDatabase", animationData());
    set(system, "SizeScaleOverLife", 1);
    system.getParameter<ps::SScaleSlot>("SizeScale")->curve = track("roughnessFactor");
    // The curve's first key: the life fraction times its length reads before the key times.
    EXPECT_FLOAT_EQ(sizeAt(system, 0.5f), 2.0f);
    EXPECT_TRUE(logger.lines.empty()) << logger.text();

    system.getParameter<ps::SScaleSlot>("SizeScale")->curve = track("DiffuseColor");
    EXPECT_EQ(sizeAt(system, 0.5f), 0.0f);
    EXPECT_EQ(sizeAt(system, 0.7f), 0.0f);
    ASSERT_EQ(logger.lines.size(), 1u) << logger.text();
    EXPECT_NE(logger.lines[0].text.find("glow.bdae"), std::string::npos) << logger.text();
}
