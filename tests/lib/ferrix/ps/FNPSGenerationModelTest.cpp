#include "ferrix/ps/FNPSGenerationModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using ps::FNPSBillboardSystem;
using testing_support::set;

TEST(FNPSGenerationModel, EveryInitVariesTheMaximumAgainAndEveryUpdateDrawsOnce)
{
    FNPSBillboardSystem system;
    set(system, "MaxParticles", 100);
    set(system, "MaxParticlesVariation", 10);
    system.init();
    const core::s32 first = system.maxParticles;
    EXPECT_GE(first, 91);
    EXPECT_LE(first, 110);
    system.init();
    // The generator restarts, so the same change is added to the varied value.
    EXPECT_EQ(system.maxParticles - first, first - 100);

    ps::PSRandom expected = system.random;
    system.deltaTime = 0.0f;
    EXPECT_EQ(system.generateParticles(), system.particles.end());
    expected.frand();
    EXPECT_EQ(system.random.state, expected.state);
}

TEST(FNPSGenerationModel, AVariedMaximumBelowZeroStopsAtZero)
{
    FNPSBillboardSystem system;
    set(system, "MaxParticles", 1);
    set(system, "MaxParticlesVariation", 1000);
    for (int i = 0; i < 5; ++i)
    {
        system.seed = 1000 + i;
        system.init();
        EXPECT_GE(system.maxParticles, 0);
    }
}
