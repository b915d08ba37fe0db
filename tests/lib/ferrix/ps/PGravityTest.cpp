#include "ferrix/ps/PGravity.h"

#include "ps/forceTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;
using testing_support::placeParticles;

namespace
{

struct GravityFixture : ::testing::Test
{
    /// Applies the field once, with dt 0.1, to particles at rest at the given positions.
    void apply(std::initializer_list<core::vector3df> positions)
    {
        placeParticles(system, positions, core::vector3df(0, 0, 0), 0.1f);
        ps::PGravity<ps::SParticle> kernel{&parameters};
        kernel.apply(system.particles.begin(), system.particles.end(), system);
    }

    core::CMatrix4<float> transform;
    ps::SGravityForceParameters parameters{&transform, 2.0f, 0.0f, ps::EFFT_RADIAL};
    ps::PBillboardSystem system;
};

}  // namespace

TEST_F(GravityFixture, WithoutDecayEveryParticleGainsStrengthTimesAThousandTimesTheStep)
{
    transform.setTranslation(core::vector3df(0, 10, 0));
    apply({{0, 0, 0}, {0, -90, 0}});
    // 2 x 1000 x 0.1 toward the node, whatever the distance.
    EXPECT_FLOAT_EQ(system.particles[0].velocity.y, 200.0f);
    EXPECT_FLOAT_EQ(system.particles[1].velocity.y, 200.0f);
    EXPECT_FLOAT_EQ(system.particles[0].velocity.x, 0.0f);
}

TEST_F(GravityFixture, DecayWeakensTheFieldExponentiallyWithDistance)
{
    parameters.decay = 0.5f;
    transform.setTranslation(core::vector3df(4, 0, 0));
    apply({{0, 0, 0}, {4, 0, 2}});
    EXPECT_NEAR(system.particles[0].velocity.x, 200.0f * std::exp(-2.0f), 1e-3f);
    EXPECT_NEAR(system.particles[1].velocity.z, -200.0f * std::exp(-1.0f), 1e-3f);
}

TEST_F(GravityFixture, AParticleOnTheCentreOfARadialFieldIsLeftAlone)
{
    transform.setTranslation(core::vector3df(1, 2, 3));
    apply({{1, 2, 3}});
    EXPECT_EQ(system.particles[0].velocity, core::vector3df(0, 0, 0));
}

TEST_F(GravityFixture, ADirectionalFieldPullsAlongTheNodesZAxisAndDecaysFromItsPlane)
{
    parameters.type = ps::EFFT_DIRECTIONAL;
    parameters.decay = 1.0f;
    transform[8] = 0.0f;
    transform[10] = 0.0f;
    transform[9] = 3.0f;  // Z axis along +y, unnormalised
    transform.setTranslation(core::vector3df(0, 1, 0));
    apply({{5, 1, 5}, {0, 3, 0}});
    EXPECT_FLOAT_EQ(system.particles[0].velocity.y, 200.0f);
    EXPECT_NEAR(system.particles[1].velocity.y, 200.0f * std::exp(-2.0f), 1e-3f);
    EXPECT_FLOAT_EQ(system.particles[1].velocity.x, 0.0f);
}
