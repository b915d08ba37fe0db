#include "ferrix/ps/PLifeModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

TEST(PLifeModel, AShortLifeInALongStepIsStretchedUnlessTheStepIsFourLivesLong)
{
    struct Case
    {
        float life;
        float step;
        float lifeAfter;  // 0: removed in the update that made it
    };
    for (const Case& c : {Case{0.05f, 0.1f, 0.15f}, Case{0.1f, 0.3f, 0.45f}, Case{0.1f, 0.5f, 0.0f},
                          Case{0.1f, 0.4f, 0.0f}, Case{0.5f, 0.1f, 0.5f}})
    {
        PBillboardSystem system;
        set(system, "BirthRate", 1.5f / c.step);
        set(system, "MaxParticles", 0);
        set(system, "Life", c.life);
        system.init();
        step(system, c.step);
        if (c.lifeAfter == 0.0f)
        {
            EXPECT_TRUE(system.particles.empty()) << c.life << " in " << c.step;
            continue;
        }
        ASSERT_EQ(system.particles.size(), 1u) << c.life << " in " << c.step;
        EXPECT_FLOAT_EQ(system.particles[0].life, c.lifeAfter);
        EXPECT_FLOAT_EQ(system.particles[0].age, c.step);
    }
}

TEST(PLifeModel, LifetimesSpreadAroundTheMeanAndParticlesDieOfAge)
{
    PBillboardSystem system;
    set(system, "BirthRate", 1000.0f);
    set(system, "MaxParticles", 0);
    set(system, "Life", 2.0f);
    set(system, "LifeVariation", 1.0f);
    system.init();
    step(system, 0.5f);
    float low = 10.0f;
    float high = 0.0f;
    for (const ps::SParticle& p : system.particles)
    {
        low = std::min(low, p.life);
        high = std::max(high, p.life);
    }
    EXPECT_GE(low, 1.5f);
    EXPECT_LE(high, 2.5f);
    EXPECT_LT(low, 1.55f);
    EXPECT_GT(high, 2.45f);
    // All born in one step, with lives from 1.5 to 2.5 s: the longest-lived outlast 1.9 s, and
    // none outlasts 2.5 s.
    set(system, "BirthRate", 0.0f);
    step(system, 1.9f);
    EXPECT_FALSE(system.particles.empty());
    for (const ps::SParticle& p : system.particles)
    {
        EXPECT_GT(p.life, 1.9f);
    }
    step(system, 2.51f);
    EXPECT_TRUE(system.particles.empty());
}
