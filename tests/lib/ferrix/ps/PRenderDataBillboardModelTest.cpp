#include "ferrix/ps/PRenderDataBillboardModel.h"

#include "support/CapturingLogger.h"

#include "ps/renderDataTesting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ferrix;
using testing_support::particleAt;
using testing_support::SParticleRenderFixture;

namespace
{

/// Runs the render data model's update step over system's particles.
template <class System>
void applyRenderData(System& system)
{
    system.applyPRenderData(system.particles.begin(), system.particles.end());
}

}  // namespace

TEST(PRenderDataBillboardModel, AnEmptySystemHasTheInvertedBoxAndBakesNothing)
{
    SParticleRenderFixture fixture;
    ps::PBillboardSystem system;
    fixture.prepare(system, 10);
    applyRenderData(system);
    constexpr float BIG = std::numeric_limits<float>::max();
    EXPECT_EQ(system.bBox.minEdge, core::vector3df(BIG, BIG, BIG));
    EXPECT_EQ(system.bBox.maxEdge, core::vector3df(-BIG, -BIG, -BIG));
    const ps::SParticleRenderData data = system.getRenderData(0);
    ASSERT_NE(data.vertexStreams, nullptr);
    EXPECT_EQ(data.vertexStreams->getVertexCount(), 0u);
    EXPECT_EQ(data.primitiveStream->Count, 0u);
    EXPECT_EQ(data.primitiveStream->IndexType, video::EIT_16BIT);
}

TEST(PRenderDataBillboardModel, ParticlesAreBoxedAndSortedFarthestFirstFromTheCamera)
{
    ps::PBillboardSystem system;
    system.viewMatrix.setTranslation(core::vector3df(0, 0, 10));
    for (float z : {8.0f, -5.0f, 2.0f, 9.5f})
    {
        system.particles.push_back(particleAt<ps::SParticle>({0.0f, 1.0f, z}));
    }
    applyRenderData(system);
    EXPECT_EQ(system.bBox.minEdge, core::vector3df(0, 1, -5));
    EXPECT_EQ(system.bBox.maxEdge, core::vector3df(0, 1, 9.5f));
    const float expected[] = {-5.0f, 2.0f, 8.0f, 9.5f};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(system.particles[i].position.z, expected[i]) << i;
    }
    EXPECT_FLOAT_EQ(system.particles[0].sortKey, 1.0f + 225.0f);

    // In local space the box moves with the world translation.
    const core::CMatrix4<float> world = core::CMatrix4<float>().setTranslation({100, 0, 0});
    system.worldMatrix = &world;
    system.localSpace = true;
    applyRenderData(system);
    EXPECT_EQ(system.bBox.minEdge, core::vector3df(100, 1, -5));
}

TEST(PRenderDataBillboardModel, CountsFollowTheLiveParticlesAndTheBufferBoundsTheBake)
{
    SParticleRenderFixture fixture;
    ps::PBillboardSystem system;
    fixture.prepare(system, 3);
    // 4 vertices of position, texture coordinates, normal and colour: 36 bytes each.
    EXPECT_EQ(system.bytesPerParticle, 4u * 36u);
    EXPECT_EQ(system.getRenderBufferSizeNeeded(), 3u * 4u * 36u);
    for (int i = 0; i < 2; ++i)
    {
        system.particles.push_back(particleAt<ps::SParticle>({0, 0, 0}));
    }
    ps::SParticleRenderData data = system.getRenderData(0);
    EXPECT_EQ(data.vertexStreams->getVertexCount(), 8u);
    EXPECT_EQ(data.primitiveStream->Count, 12u);
    EXPECT_EQ(data.primitiveStream->VertexEnd, 8u);
    // More particles than the memory holds: only those that fit are baked.
    for (int i = 0; i < 3; ++i)
    {
        system.particles.push_back(particleAt<ps::SParticle>({0, 0, 0}));
    }
    data = system.getRenderData(0);
    EXPECT_EQ(data.vertexStreams->getVertexCount(), 12u);
    EXPECT_EQ(data.primitiveStream->Count, 18u);
}

TEST(PRenderDataBillboardModel, RenderDataBeforeAPreparedInitIsEmpty)
{
    testing_support::CapturingLogger logger;
    ps::PBillboardSystem unprepared;
    unprepared.particles.push_back(particleAt<ps::SParticle>({0, 0, 0}));
    EXPECT_EQ(unprepared.getRenderData(0).vertexStreams, nullptr);
    unprepared.init();
    EXPECT_EQ(unprepared.getRenderData(0).primitiveStream, nullptr);

    // A billboard takes at most four corners: a larger mesh is refused with one line.
    SParticleRenderFixture wide(5);
    ps::PBillboardSystem system;
    wide.prepare(system, 4);
    system.particles.push_back(particleAt<ps::SParticle>({0, 0, 0}));
    EXPECT_EQ(system.getRenderData(0).vertexStreams, nullptr);
    EXPECT_EQ(logger.lines.size(), 1u);

    // Mesh particles take any mesh.
    ps::PMeshSystem meshSystem;
    wide.prepare(meshSystem, 4);
    meshSystem.particles.push_back(particleAt<ps::SParticle>({0, 0, 0}));
    EXPECT_EQ(meshSystem.getRenderData(0).vertexStreams->getVertexCount(), 5u);
}
