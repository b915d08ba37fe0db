#include "ferrix/ps/PSizeModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

TEST(PSizeModel, GrowsAfterBirthShrinksBeforeDeathAndTheShrinkWins)
{
    struct Case
    {
        float growth;
        float fade;
        float age;
        float life;
        float size;
    };
    for (const Case& c : {Case{0, 0, 0.1f, 1.0f, 2.0f}, Case{0, 0, 0.99f, 1.0f, 2.0f},
                          Case{1.0f, 0, 0.25f, 4.0f, 0.5f}, Case{1.0f, 0, 1.5f, 4.0f, 2.0f},
                          Case{0, 1.0f, 3.5f, 4.0f, 1.0f}, Case{0, 1.0f, 2.0f, 4.0f, 2.0f},
                          Case{1.0f, 1.0f, 0.25f, 1.0f, 1.5f}})
    {
        PBillboardSystem system;
        set(system, "SizeGrowthTime", c.growth);
        set(system, "SizeFadeTime", c.fade);
        system.particles.resize(1);
        ps::SParticle& p = system.particles[0];
        p.baseSize = 2.0f;
        p.size = -1.0f;
        p.age = c.age;
        p.life = c.life;
        system.applyPSize(system.particles.begin(), system.particles.end());
        EXPECT_FLOAT_EQ(p.size, c.size)
            << "growth " << c.growth << " fade " << c.fade << " age " << c.age;
    }
}

TEST(PSizeModel, BaseSizesSpreadAroundTheTargetAndGrowingParticlesStartAtZero)
{
    for (float growth : {0.0f, 0.5f})
    {
        PBillboardSystem system;
        set(system, "TargetSize", 4.0f);
        set(system, "SizeVariation", 0.5f);
        set(system, "SizeGrowthTime", growth);
        system.particles.resize(500);
        system.initPSize(system.particles.begin(), system.particles.end());
        float low = 10.0f;
        float high = 0.0f;
        for (const ps::SParticle& p : system.particles)
        {
            low = std::min(low, p.baseSize);
            high = std::max(high, p.baseSize);
            ASSERT_EQ(p.size, growth > 0.0f ? 0.0f : p.baseSize);
        }
        EXPECT_GE(low, 3.0f);
        EXPECT_LE(high, 5.0f);
        EXPECT_LT(low, 3.05f);
        EXPECT_GT(high, 4.95f);
    }
}
