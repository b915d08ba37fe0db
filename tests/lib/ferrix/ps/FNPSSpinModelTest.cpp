#include "ferrix/ps/FNPSSpinModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using ps::FNPSBillboardSystem;
using testing_support::set;

namespace
{

/// One particle of size 2 (base size 1), moving with velocity, born into system.
ps::FNPSParticle& born(FNPSBillboardSystem& system, const core::vector3df& velocity)
{
    ps::FNPSParticle p;
    p.velocity = velocity;
    p.age = 0.0f;
    p.life = 1.0f;
    p.size = 2.0f;
    p.baseSize = 1.0f;
    system.particles.assign(1, p);
    system.initPSpin(system.particles.begin(), system.particles.end());
    return system.particles[0];
}

}  // namespace

TEST(FNPSSpinModel, StartAnglesByType)
{
    struct Case
    {
        core::s32 type;
        float angle;
    };
    // Phase 90 degrees; the velocity (1, 0, 0) under the identity is aligned at -pi/2.
    for (const Case& c : {Case{1, core::PI / 2.0f}, Case{2, 0.0f}, Case{7, 0.0f}, Case{-1, 0.0f}})
    {
        FNPSBillboardSystem system;
        set(system, "SpinPhase", 90.0f);
        set(system, "StartAngleType", c.type);
        set(system, "SpinAxisType", 1);
        EXPECT_NEAR(born(system, {1, 0, 0}).angle, c.angle, 1e-6f) << c.type;
    }
}

TEST(FNPSSpinModel, SpinsInDegreesPerSecondTimesTheScaleAndScalesThePivot)
{
    FNPSBillboardSystem system;
    set(system, "SpinTime", 90.0f);
    set(system, "SpinScale", 2.0f);
    set(system, "SpinPivotPoint", core::vector3df(0.5f, -1.0f, 3.0f));
    set(system, "StartAngleType", 1);
    ps::FNPSParticle& p = born(system, {0, 0, 0});
    EXPECT_EQ(p.pivot, core::vector3df(1.0f, -2.0f, 6.0f));
    EXPECT_FLOAT_EQ(p.spinSpeed, 180.0f);
    system.deltaTime = 0.5f;
    system.applyPSpin(system.particles.begin(), system.particles.end());
    EXPECT_FLOAT_EQ(system.particles[0].angle, core::PI / 2.0f);

    // A scale curve asked for but not bound stops the spin.
    set(system, "SpinScaleOverLife", 1);
    system.applyPSpin(system.particles.begin(), system.particles.end());
    EXPECT_FLOAT_EQ(system.particles[0].spinSpeed, 0.0f);
    EXPECT_FLOAT_EQ(system.particles[0].angle, core::PI / 2.0f);
}

TEST(FNPSSpinModel, KeptAlignedToMotionAParticleAtRestStandsAtItsStartPlusAQuarterTurn)
{
    FNPSBillboardSystem system;
    set(system, "SpinKeepAlignedToMotion", 1);
    set(system, "StartAngleType", 1);
    set(system, "SpinPhase", 30.0f);
    ps::FNPSParticle& p = born(system, {0, 0, 0});
    EXPECT_NEAR(p.startAngle, core::PI / 6.0f - core::PI / 2.0f, 1e-6f);
    system.deltaTime = 1.0f;
    system.applyPSpin(system.particles.begin(), system.particles.end());
    EXPECT_NEAR(system.particles[0].angle, p.startAngle + core::PI / 2.0f, 1e-6f);
}
