#include "ferrix/ps/PSBillboardBakers.h"

#include "ferrix/core/matrixBuilders.h"

#include "ps/renderDataTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace ferrix;
using testing_support::particleAt;
using testing_support::SParticleRenderFixture;

namespace
{

/// A billboard system with one particle baked under view.
struct BillboardFixture : ::testing::Test
{
    using Quad = std::array<core::vector3df, 4>;

    Quad bake(const ps::SParticle& p, const core::matrix4& view = core::matrix4())
    {
        system.particles.assign(1, p);
        system.viewMatrix = view;
        const ps::SParticleRenderData data = system.getRenderData(0);
        Quad quad;
        for (core::u32 k = 0; k < 4; ++k)
        {
            quad[k] = fixture.baked<core::vector3df>(*data.vertexStreams, video::EVA_POSITION, k);
        }
        return quad;
    }

    static void expectSquareOfSide(const Quad& quad, float side)
    {
        for (core::u32 k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(quad[k].getDistanceFrom(quad[(k + 1) % 4]), side, 1e-4f) << k;
        }
        EXPECT_NEAR(quad[0].getDistanceFrom(quad[2]), side * std::sqrt(2.0f), 1e-4f);
    }

    SParticleRenderFixture fixture;
    ps::PBillboardSystem system;
    const core::matrix4 world;

    void SetUp() override
    {
        system.worldMatrix = &world;
        fixture.prepare(system, 4);
    }
};

}  // namespace

TEST_F(BillboardFixture, AParticleIsAQuadOfSideSizeFacingTheCamera)
{
    const core::matrix4 view = core::buildCameraLookAtMatrix({10, 4, -3}, {1, 2, 3}, {0, 1, 0});
    ps::SParticle p = particleAt<ps::SParticle>({1, 2, 3}, 2.0f);
    p.color = video::SColor(128, 10, 20, 30);
    const Quad quad = bake(p, view);
    expectSquareOfSide(quad, 2.0f);
    const core::vector3df toViewer(-view[2], -view[6], -view[10]);
    core::vector3df centre;
    for (const core::vector3df& corner : quad)
    {
        EXPECT_NEAR((corner - p.position).dotProduct(toViewer), 0.0f, 1e-4f);
        centre += corner * 0.25f;
    }
    EXPECT_NEAR(centre.getDistanceFrom(p.position), 0.0f, 1e-5f);

    const auto& streams = *system.getRenderVertexStreams();
    using UV = std::array<float, 2>;
    const UV corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (core::u32 k = 0; k < 4; ++k)
    {
        EXPECT_EQ((fixture.baked<UV>(streams, video::EVA_TEXCOORD0, k)), corners[k]) << k;
        EXPECT_EQ((fixture.baked<video::SColor>(streams, video::EVA_COLOR0, k)), p.color);
        EXPECT_EQ((fixture.baked<core::vector3df>(streams, video::EVA_NORMAL, k)), toViewer);
    }
}

TEST_F(BillboardFixture, BothFixedAxesLayTheQuadInTheSystemsXYPlaneWhateverTheCamera)
{
    system.useFixedRight = true;
    system.useFixedUp = true;
    const Quad quad = bake(particleAt<ps::SParticle>({0, 0, 5}, 3.0f),
                           core::buildCameraLookAtMatrix({7, 7, 7}, {0, 0, 0}, {0, 1, 0}));
    expectSquareOfSide(quad, 3.0f);
    for (const core::vector3df& corner : quad)
    {
        EXPECT_FLOAT_EQ(corner.z, 5.0f);
        EXPECT_FLOAT_EQ(std::fabs(corner.x), 1.5f);
    }
}

TEST_F(BillboardFixture, TheAngleTurnsTheQuadAndTheSpinAxisSignChoosesTheWay)
{
    const ps::SParticle still = particleAt<ps::SParticle>({0, 0, 0}, 2.0f);
    const Quad square = bake(still);
    ps::SParticle turned = still;
    turned.angle = core::PI / 2.0f;
    const Quad one = bake(turned);
    turned.spinAxis = core::vector3df(1, 0, 0);
    const Quad other = bake(turned);
    expectSquareOfSide(one, 2.0f);
    // A quarter turn brings each corner onto a neighbour, one way or the other.
    for (core::u32 k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(one[k].getDistanceFrom(square[(k + 1) % 4]), 0.0f, 1e-5f) << k;
        EXPECT_NEAR(other[k].getDistanceFrom(square[(k + 3) % 4]), 0.0f, 1e-5f) << k;
    }
}

TEST_F(BillboardFixture, AlignedToVelocityAParticleAtRestCollapsesOntoItsPosition)
{
    system.alignToVelocity = true;
    for (const core::vector3df& corner : bake(particleAt<ps::SParticle>({4, 5, 6}, 2.0f)))
    {
        EXPECT_EQ(corner, core::vector3df(4, 5, 6));
    }
    const Quad moving = bake(particleAt<ps::SParticle>({0, 0, 0}, 2.0f, {0, 3, 0}));
    expectSquareOfSide(moving, 2.0f);
    // The up axis follows the motion: corner 0 and 3 lie above, 1 and 2 below.
    EXPECT_FLOAT_EQ(moving[0].y, 1.0f);
    EXPECT_FLOAT_EQ(moving[1].y, -1.0f);
}

TEST(PSBillboardBakers, SecondGenerationQuadsSampleTheirRectangleAndSitOnTheirPivot)
{
    SParticleRenderFixture fixture;
    ps::FNPSBillboardSystem system;
    const core::matrix4 world;
    system.worldMatrix = &world;
    fixture.prepare(system, 2);
    ps::FNPSParticle p = particleAt<ps::FNPSParticle>({0, 0, 0}, 2.0f);
    const float rect[4] = {0.5f, 0.25f, 0.75f, 0.0f};
    std::copy(rect, rect + 4, p.texRect);
    p.pivot = core::vector3df(1.0f, 0.5f, 9.0f);
    system.particles.assign(1, p);
    const ps::SParticleRenderData data = system.getRenderData(0);
    using UV = std::array<float, 2>;
    const UV corners[4] = {{0.5f, 0.25f}, {0.5f, 0.0f}, {0.75f, 0.0f}, {0.75f, 0.25f}};
    core::vector3df centre;
    for (core::u32 k = 0; k < 4; ++k)
    {
        EXPECT_EQ((fixture.baked<UV>(*data.vertexStreams, video::EVA_TEXCOORD0, k)), corners[k]);
        centre +=
            fixture.baked<core::vector3df>(*data.vertexStreams, video::EVA_POSITION, k) * 0.25f;
    }
    // Unturned, the pivot moves the quad by 2 (x R + y U) with half-axes of length 0.5: one
    // unit along the right axis and half a unit up; z is not read.
    EXPECT_NEAR(std::fabs(centre.x), 1.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-5f);
}
