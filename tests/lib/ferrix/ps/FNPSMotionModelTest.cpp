#include "ferrix/ps/FNPSMotionModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using ps::FNPSBillboardSystem;
using testing_support::set;

TEST(FNPSMotionModel, EveryBirthStepDrawsOnceEvenWithoutNewParticles)
{
    FNPSBillboardSystem system;
    ps::PSRandom expected = system.random;
    system.initPMotion(system.particles.end(), system.particles.end());
    expected.frand();
    EXPECT_EQ(system.random.state, expected.state);
}

TEST(FNPSMotionModel, RandomMotionIsOffUntilItsScaleIsGiven)
{
    FNPSBillboardSystem system;
    set(system, "Direction", core::vector3df(0, 2, 0));
    set(system, "Speed", 4.0f);
    set(system, "SpeedScale", 0.5f);
    set(system, "MotionRandom", 10.0f);
    ps::FNPSParticle p;
    p.age = 0.0f;
    p.life = 1.0f;
    system.particles.assign(1, p);
    system.initPMotion(system.particles.begin(), system.particles.end());
    EXPECT_EQ(system.particles[0].direction, core::vector3df(0, 1, 0));
    EXPECT_EQ(system.particles[0].velocity, core::vector3df(0, 4, 0));
    system.deltaTime = 0.5f;
    system.applyPMotion(system.particles.begin(), system.particles.end());
    EXPECT_EQ(system.particles[0].position, core::vector3df(0, 1, 0));

    set(system, "MotionRandomScale", 1.0f);
    system.particles[0].position = core::vector3df(0, 0, 0);
    system.applyPMotion(system.particles.begin(), system.particles.end());
    EXPECT_NE(system.particles[0].position.x, 0.0f);
    EXPECT_EQ(system.particles[0].velocity, core::vector3df(0, 4, 0));
}
