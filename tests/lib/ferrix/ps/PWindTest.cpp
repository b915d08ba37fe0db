#include "ferrix/ps/PWind.h"

#include "ps/forceTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using testing_support::placeParticles;

TEST(PWind, MovesPositionsByTheFieldTimesTheStepSquaredAndNeverVelocities)
{
    core::CMatrix4<float> transform;
    transform.setTranslation(core::vector3df(0, 10, 0));
    ps::SWindForceParameters parameters{&transform, 1.0f, 0.0f, 0.0f, 5.0f, 1.0f, ps::EFFT_RADIAL};
    ps::PBillboardSystem system;
    placeParticles(system, {{0, 0, 0}}, core::vector3df(1, 0, 0), 0.1f);
    const core::s32 seed = system.random.state;
    ps::PWind<ps::SParticle> kernel{&parameters};
    kernel.apply(system.particles.begin(), system.particles.end(), system);
    // 1000 x 0.1 along +y, times 0.1 again: 10 units; without turbulence nothing is drawn.
    EXPECT_FLOAT_EQ(system.particles[0].position.y, 10.0f);
    EXPECT_EQ(system.particles[0].velocity, core::vector3df(1, 0, 0));
    EXPECT_EQ(system.random.state, seed);
}

TEST(PWind, TurbulenceDrawsFromTheSystemsGeneratorCentredOnZero)
{
    core::CMatrix4<float> transform;
    ps::SWindForceParameters parameters{&transform, 0.0f, 0.0f, 2.0f, 3.0f, 1.0f, ps::EFFT_RADIAL};
    ps::PBillboardSystem system;
    placeParticles(system, {{0, 0, 0}}, core::vector3df(0, 0, 0), 0.5f);
    ps::PSRandom expected = system.random;
    ps::PWind<ps::SParticle> kernel{&parameters};
    kernel.apply(system.particles.begin(), system.particles.end(), system);
    // turbulence x (frequency x dt) x (u - 0.5) per axis, times dt.
    const float gust = 2.0f * 3.0f * 0.5f * 0.5f;
    const float x = (expected.frand() - 0.5f) * gust;
    const float y = (expected.frand() - 0.5f) * gust;
    const float z = (expected.frand() - 0.5f) * gust;
    EXPECT_FLOAT_EQ(system.particles[0].position.x, x);
    EXPECT_FLOAT_EQ(system.particles[0].position.y, y);
    EXPECT_FLOAT_EQ(system.particles[0].position.z, z);
    EXPECT_EQ(system.random.state, expected.state);

    // Many draws spread on both sides of zero.
    float low = 0.0f;
    float high = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        placeParticles(system, {{0, 0, 0}}, core::vector3df(0, 0, 0), 0.5f);
        kernel.apply(system.particles.begin(), system.particles.end(), system);
        low = std::min(low, system.particles[0].position.x);
        high = std::max(high, system.particles[0].position.x);
    }
    EXPECT_LT(low, -0.6f * 0.5f * gust);
    EXPECT_GT(high, 0.6f * 0.5f * gust);
}
