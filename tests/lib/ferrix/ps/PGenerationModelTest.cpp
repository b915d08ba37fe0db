#include "ferrix/ps/PGenerationModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

namespace
{

/// A system of long-lived particles born at rate, at most maximum at once; started.
void configure(PBillboardSystem& system, float rate, core::s32 maximum)
{
    set(system, "BirthRate", rate);
    set(system, "MaxParticles", maximum);
    set(system, "Life", 100.0f);
    system.init();
}

}  // namespace

TEST(PGenerationModel, CarriesFractionsOfBirthsToTheNextUpdate)
{
    PBillboardSystem system;
    configure(system, 10.0f, 0);
    std::vector<std::size_t> births;
    for (int frame = 1; frame <= 8; ++frame)
    {
        const std::size_t before = system.particles.size();
        step(system, frame * 0.25f);
        births.push_back(system.particles.size() - before);
    }
    EXPECT_EQ(births, (std::vector<std::size_t>{2, 3, 2, 3, 2, 3, 2, 3}));
}

TEST(PGenerationModel, TheMaximumHoldsAndRefusedBirthsAreForgotten)
{
    PBillboardSystem system;
    configure(system, 100.0f, 5);
    EXPECT_GE(system.particles.capacity(), 5u);
    const ps::SParticle* storage = system.particles.data();
    step(system, 1.0f);
    EXPECT_EQ(system.particles.size(), 5u);
    for (int frame = 1; frame <= 10; ++frame)
    {
        step(system, 1.0f + frame * 0.1f);
        EXPECT_EQ(system.particles.size(), 5u);
    }
    EXPECT_EQ(system.particles.data(), storage);
    EXPECT_LT(system.birthAccumulator, 1.0f);

    // A lowered maximum cuts the storage and appends nothing.
    set(system, "MaxParticles", 2);
    const auto first = system.generateParticles();
    EXPECT_EQ(system.particles.size(), 2u);
    EXPECT_TRUE(first == system.particles.end());
}

TEST(PGenerationModel, FirstUpdateBearsTheElapsedTimesRateUpToTheMaximum)
{
    struct Case
    {
        float time;
        core::s32 maximum;
        std::size_t count;
    };
    for (const Case& c : {Case{2.5f, 0, 25}, Case{2.5f, 7, 7}, Case{0.05f, 0, 0}})
    {
        PBillboardSystem system;
        configure(system, 10.0f, c.maximum);
        step(system, c.time);
        EXPECT_EQ(system.particles.size(), c.count) << c.time << " max " << c.maximum;
    }
}

TEST(PGenerationModel, ANegativeMaximumReservesNothingAndLimitsNothing)
{
    PBillboardSystem system;
    configure(system, 10.0f, -3);
    EXPECT_EQ(system.particles.capacity(), 0u);
    step(system, 1.0f);
    EXPECT_EQ(system.particles.size(), 10u);
}

TEST(PGenerationModel, NoRateMeansNoBirths)
{
    for (float rate : {0.0f, -5.0f})
    {
        PBillboardSystem system;
        configure(system, rate, 0);
        step(system, 3.0f);
        EXPECT_TRUE(system.particles.empty()) << rate;
    }
}

TEST(PGenerationModel, AHugeMaximumReservesABoundedRoom)
{
    PBillboardSystem system;
    set(system, "MaxParticles", 0x7FFFFFFF);
    system.init();
    EXPECT_LE(system.particles.capacity(), ps::MAX_RESERVED_PARTICLES);
    EXPECT_GE(system.particles.capacity(), ps::MAX_RESERVED_PARTICLES);
}
