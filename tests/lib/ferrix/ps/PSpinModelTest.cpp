#include "ferrix/ps/PSpinModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

namespace
{

/// One particle moving along velocity, given its spin by system.
ps::SParticle born(PBillboardSystem& system, const core::vector3df& velocity)
{
    system.particles.resize(1);
    system.particles[0].velocity = velocity;
    system.initPSpin(system.particles.begin(), system.particles.end());
    return system.particles[0];
}

}  // namespace

TEST(PSpinModel, TurnsOncePerPeriodAndAZeroPeriodKeepsTheAngle)
{
    struct Case
    {
        float period;
        float phase;
        float angleAfterHalfSecond;
    };
    for (const Case& c : {Case{2.0f, 0.5f, 0.5f + 6.2831855f / 4}, Case{0.0f, 0.5f, 0.5f},
                          Case{-1.0f, 0.0f, -6.2831855f / 2}})
    {
        PBillboardSystem system;
        set(system, "SpinTime", c.period);
        set(system, "SpinPhase", c.phase);
        set(system, "SpinAxisType", 1);
        born(system, {0, 0, 0});
        system.deltaTime = 0.5f;
        system.applyPSpin(system.particles.begin(), system.particles.end());
        EXPECT_FLOAT_EQ(system.particles[0].angle, c.angleAfterHalfSecond) << c.period;
    }
}

TEST(PSpinModel, AxesAreRandomTheVelocityOrTheGivenAxisNormalised)
{
    PBillboardSystem system;
    set(system, "SpinAxis", core::vector3df(0, 0, 5));
    set(system, "SpinAxisType", 1);
    EXPECT_EQ(born(system, {3, 0, 0}).spinAxis, core::vector3df(0, 0, 1));
    set(system, "SpinAxisType", 2);
    EXPECT_EQ(born(system, {3, 0, 0}).spinAxis, core::vector3df(1, 0, 0));
    EXPECT_EQ(born(system, {0, 0, 0}).spinAxis, core::vector3df(0, 0, 0));
    set(system, "SpinAxisType", 0);
    const core::vector3df random = born(system, {3, 0, 0}).spinAxis;
    EXPECT_NEAR(random.getLength(), 1.0f, 1e-5f);
    EXPECT_NE(random, born(system, {3, 0, 0}).spinAxis);

    // A cone turns the given axis off its line, keeping it a unit axis.
    set(system, "SpinAxisType", 1);
    set(system, "SpinAxisVariation", 0.2f);
    const core::vector3df turned = born(system, {0, 0, 0}).spinAxis;
    EXPECT_NEAR(turned.getLength(), 1.0f, 1e-5f);
    EXPECT_LT(turned.z, 1.0f);
    EXPECT_GT(turned.z, std::cos(0.2f * 3 * 90 * core::DEGTORAD));
}

TEST(PSpinModel, DrawsOnlyWhereAVariationOrARandomAxisAsksForIt)
{
    struct Case
    {
        float spinVariation;
        float phaseVariation;
        core::s32 axisType;
        float axisVariation;
        int draws;
    };
    for (const Case& c : {Case{0, 0, 1, 0, 0}, Case{0.5f, 0, 1, 0, 1}, Case{0.5f, 0.5f, 1, 0, 2},
                          Case{0, 0, 0, 0, 3}, Case{0, 0, 2, 0.3f, 3}})
    {
        PBillboardSystem system;
        set(system, "SpinTime", 2.0f);
        set(system, "SpinPhase", 1.0f);
        set(system, "SpinVariation", c.spinVariation);
        set(system, "SpinPhaseVariation", c.phaseVariation);
        set(system, "SpinAxisType", c.axisType);
        set(system, "SpinAxisVariation", c.axisVariation);
        born(system, {1, 0, 0});
        ps::PSRandom expected;
        for (int i = 0; i < c.draws; ++i)
        {
            expected.next();
        }
        EXPECT_EQ(system.random.state, expected.state) << c.draws;
    }
}
