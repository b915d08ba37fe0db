#include "ferrix/ps/PDeflector.h"

#include "ps/forceTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;
using testing_support::placeParticles;

namespace
{

/// A deflector in the x-y plane at the origin, normal +z, 4 wide and 2 long, bouncing fully
/// without friction; particles move at 10 units per second along -z with dt 0.1.
struct DeflectorFixture : ::testing::Test
{
    void apply(std::initializer_list<core::vector3df> positions,
               core::vector3df velocity = core::vector3df(0, 0, -10))
    {
        placeParticles(system, positions, velocity, 0.1f);
        kernel.apply(system.particles.begin(), system.particles.end(), system);
    }
    const ps::SParticle& particle(std::size_t i) const { return system.particles[i]; }

    core::CMatrix4<float> transform;
    ps::SDeflectorForceParameters parameters{&transform, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 2.0f};
    ps::PDeflector<ps::SParticle> kernel{&parameters, core::CMatrix4<float>()};
    ps::PBillboardSystem system;
};

}  // namespace

TEST_F(DeflectorFixture, AHitBouncesTheNormalSpeedAndLeavesTheParticleInFront)
{
    // Reaching the plane exactly at the end of the step (t = 1) counts; starting on it
    // (t = 0), passing beside the rectangle or not reaching it does not.
    apply({{1, 0.5f, 1}, {0, 0, 0}, {2.5f, 0, 0.5f}, {0, 1.5f, 0.5f}, {0, 0, 2}});
    EXPECT_EQ(particle(0).velocity, core::vector3df(0, 0, 10));
    EXPECT_EQ(particle(0).position, core::vector3df(1, 0.5f, 0.3f));
    for (std::size_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ(particle(i).velocity, core::vector3df(0, 0, -10)) << i;
    }
    EXPECT_EQ(particle(1).position, core::vector3df(0, 0, 0));
}

TEST_F(DeflectorFixture, AParticleFromBehindEndsOnTheFrontSide)
{
    apply({{0, 0, -0.5f}}, core::vector3df(0, 0, 10));
    EXPECT_FLOAT_EQ(particle(0).position.z, 0.3f);
    EXPECT_FLOAT_EQ(particle(0).velocity.z, -10.0f);
}

TEST_F(DeflectorFixture, FrictionRubsTheTangentialSpeed)
{
    struct Case
    {
        float friction;
        float keptX;
    };
    // Normal speed out 10 against 5 tangential: a clear bounce keeps 1 - friction.
    for (const Case& c : {Case{0.0f, 5.0f}, Case{1.0f, 0.0f}, Case{0.25f, 3.75f}, Case{2.0f, 0.0f}})
    {
        parameters.friction = c.friction;
        apply({{0, 0, 0.5f}}, core::vector3df(5, 0, -10));
        EXPECT_FLOAT_EQ(particle(0).velocity.x, c.keptX) << c.friction;
        EXPECT_FLOAT_EQ(particle(0).velocity.z, 10.0f) << c.friction;
    }
    // Sliding (no bounce): the friction compounds over the rest of the step.
    parameters.bounce = 0.0f;
    parameters.friction = 0.5f;
    apply({{0, 0, 0.5f}}, core::vector3df(5, 0, -10));
    EXPECT_NEAR(particle(0).velocity.x, 5.0f * std::pow(0.5f, 0.05f), 1e-4f);
    EXPECT_FLOAT_EQ(particle(0).velocity.z, 0.0f);
}

TEST_F(DeflectorFixture, ChaosScattersOntoTheFrontSideAndDrawsOnlyForHits)
{
    parameters.chaos = 1.0f;
    parameters.variation = 0.5f;
    const core::s32 before = system.random.state;
    apply({{3, 0, 0.5f}});
    EXPECT_EQ(system.random.state, before);
    for (int i = 0; i < 50; ++i)
    {
        apply({{0, 0, 0.5f}}, core::vector3df(3, -2, -10));
        EXPECT_GE(particle(0).velocity.z, 0.0f);
        EXPECT_FLOAT_EQ(particle(0).position.z, 0.3f);
    }
}

TEST_F(DeflectorFixture, ADeflectedParticleInheritsTheDeflectorsDisplacement)
{
    parameters.inheritVelocity = 0.5f;
    apply({});
    transform.setTranslation(core::vector3df(0, 0.5f, 0));
    apply({{0, 0.5f, 0.5f}});
    // The contact point moved 0.5 along y since the previous application.
    EXPECT_FLOAT_EQ(particle(0).velocity.y, 0.25f);
    EXPECT_FLOAT_EQ(particle(0).velocity.z, 10.0f);
}

TEST_F(DeflectorFixture, ARectangleWithoutWidthOrLengthDeflectsNothing)
{
    for (float width : {0.0f, 4.0f})
    {
        parameters.width = width;
        parameters.length = width == 0.0f ? 2.0f : 0.0f;
        apply({{0, 0, 0.5f}});
        EXPECT_EQ(particle(0).velocity, core::vector3df(0, 0, -10));
        EXPECT_TRUE(std::isfinite(particle(0).position.z));
    }
}
