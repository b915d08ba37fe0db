#include "ferrix/ps/PSGenericPositionBaker.h"

#include "ps/renderDataTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using testing_support::particleAt;
using testing_support::SParticleRenderFixture;

namespace
{

/// A mesh system over the fixture's line of vertices (0, 0, k), k = 0 to 3.
struct MeshFixture : ::testing::Test
{
    core::vector3df vertex(const ps::SParticle& p, core::u32 k)
    {
        system.particles.assign(1, p);
        const ps::SParticleRenderData data = system.getRenderData(0);
        return fixture.baked<core::vector3df>(*data.vertexStreams, video::EVA_POSITION, k);
    }
    void expectNear(const core::vector3df& a, const core::vector3df& b)
    {
        EXPECT_NEAR(a.getDistanceFrom(b), 0.0f, 1e-5f) << a.x << " " << a.y << " " << a.z;
    }

    SParticleRenderFixture fixture;
    ps::PMeshSystem system;
    core::matrix4 world;

    void SetUp() override
    {
        system.worldMatrix = &world;
        fixture.prepare(system, 2);
    }
};

}  // namespace

TEST_F(MeshFixture, CopiesTurnTheMeshsZAxisOntoTheMotion)
{
    struct Case
    {
        core::vector3df velocity;
        core::vector3df meshZ;
    };
    for (const Case& c :
         {Case{{5, 0, 0}, {1, 0, 0}}, Case{{0, -2, 0}, {0, -1, 0}}, Case{{0, 0, 4}, {0, 0, 1}},
          Case{{0, 0, 0}, {0, 0, 1}}, Case{{3, 0, 4}, {0.6f, 0, 0.8f}}})
    {
        const ps::SParticle p = particleAt<ps::SParticle>({1, 2, 3}, 7.0f, c.velocity);
        expectNear(vertex(p, 0), {1, 2, 3});
        // Vertex 2 of the mesh sits at (0, 0, 2); sizes are not applied.
        expectNear(vertex(p, 2), core::vector3df(1, 2, 3) + c.meshZ * 2.0f);
    }
}

TEST_F(MeshFixture, TheWorldsRotationAndScaleApplyButNotItsTranslation)
{
    world.setRotationDegrees({0, 90, 0});
    world[0] *= 2.0f;
    world[10] *= 2.0f;
    world[8] *= 2.0f;
    world[2] *= 2.0f;
    world.setTranslation({50, 50, 50});
    const core::vector3df z(0, 0, 1);
    core::vector3df expected = z;
    world.rotateVect(expected);
    expectNear(vertex(particleAt<ps::SParticle>({0, 0, 0}, 1.0f, {0, 0, 1}), 1), expected);
}

TEST_F(MeshFixture, TheSpinTurnsTheCopyAboutItsAxis)
{
    ps::SParticle p = particleAt<ps::SParticle>({0, 0, 0}, 1.0f, {0, 0, 1});
    p.angle = core::PI / 2.0f;
    p.spinAxis = core::vector3df(0, 1, 0);
    EXPECT_NEAR(std::fabs(vertex(p, 1).x), 1.0f, 1e-5f);
    // An axis pointing to +x turns the other way: the same as its opposite.
    p.spinAxis = core::vector3df(1, 0, 0);
    const core::vector3df about = vertex(p, 1);
    p.spinAxis = core::vector3df(-1, 0, 0);
    expectNear(vertex(p, 1), about);
    EXPECT_NEAR(std::fabs(about.y), 1.0f, 1e-5f);
}
