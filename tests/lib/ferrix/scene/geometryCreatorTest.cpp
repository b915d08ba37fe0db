#include "ferrix/scene/geometryCreator.h"

#include "ferrix/core/vector2d.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingDriver;

struct GeometryDriverDeleter
{
    void operator()(IVideoDriver* driver) const { driver->drop(); }
};

constexpr core::u32 ALL = (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0);

class GeometryTest : public ::testing::Test
{
protected:
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, GeometryDriverDeleter> driver{
        new RecordingDriver(log, nullptr)};
};

core::u32 vertexCount(const scene::IMesh& mesh, core::u32 buffer = 0)
{
    return mesh.getMeshBuffer(buffer)->Streams->getVertexCount();
}

core::u32 indexCount(const scene::IMesh& mesh, core::u32 buffer = 0)
{
    return mesh.getMeshBuffer(buffer)->Primitives.Count;
}

TEST_F(GeometryTest, VertexAndIndexCounts)
{
    struct Case
    {
        const char* name;
        boost::intrusive_ptr<scene::IMesh> mesh;
        core::u32 vertices;
        core::u32 indices;
    };
    const SColor white(255, 255, 255, 255);
    const Case cases[] = {
        {"cube", scene::createCubeMesh(ALL, driver.get(), 2.0f), 24, 36},
        {"sphere 1x1", scene::createSphereMesh(ALL, driver.get(), 1.0f, 1, 1), 8, 24},
        {"sphere 300x200", scene::createSphereMesh(0, driver.get(), 1.0f, 300, 200), 163 * 200 + 2,
         6 * 162 * 200},
        {"closed cylinder", scene::createCylinderMesh(ALL, driver.get(), 1, 2, 3, white, true), 14,
         72},
        {"open cylinder", scene::createCylinderMesh(ALL, driver.get(), 1, 2, 3, white, false), 13,
         54},
        {"cone", scene::createConeMesh(ALL, driver.get(), 1, 2, 4, white, white), 10, 48},
        {"hill plane",
         scene::createHillPlaneMesh(ALL, driver.get(), {1.0f, 1.0f}, {3u, 2u}, nullptr, nullptr,
                                    0.0f, {1.0f, 1.0f}, {1.0f, 1.0f}),
         12, 36},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.mesh) << c.name;
        EXPECT_EQ(vertexCount(*c.mesh), c.vertices) << c.name;
        EXPECT_EQ(indexCount(*c.mesh), c.indices) << c.name;
    }
    EXPECT_FALSE(scene::createTerrainMesh(nullptr, nullptr, {1.0f, 1.0f}, 1.0f, driver.get(),
                                          {1, 1}, false));
}

TEST_F(GeometryTest, CubeCornersAndFacePattern)
{
    boost::intrusive_ptr<scene::IMesh> cube = scene::createCubeMesh(ALL, driver.get(), 2.0f);
    EXPECT_EQ(cube->getBoundingBox().minEdge, core::vector3df(-1, -1, -1));
    EXPECT_EQ(cube->getBoundingBox().maxEdge, core::vector3df(1, 1, 1));
    CPrimitiveStream::SMapBuffer<const core::u16> indices(cube->getMeshBuffer(0)->Primitives,
                                                          EBRMA_READ);
    for (core::u32 f = 0; f < 6; ++f)
    {
        const core::u16* i = indices.get() + 6 * f;
        EXPECT_EQ(i[0], 4 * f);
        EXPECT_EQ(i[2], 4 * f + 2);
        EXPECT_EQ(i[5], 4 * f + 3);
    }
}

TEST_F(GeometryTest, CubeNormalsPointOutOfTheirFacesAndMatchTheWinding)
{
    boost::intrusive_ptr<scene::IMesh> cube = scene::createCubeMesh(ALL, driver.get(), 2.0f);
    const CVertexStreams& s = *cube->getMeshBuffer(0)->Streams;
    SVertexStream::SMapBuffer<const core::vector3df> n(*s.getStream(EVA_NORMAL), EBRMA_READ);
    SVertexStream::SMapBuffer<const core::vector3df> p(*s.begin(), EBRMA_READ);
    // Every corner lies on its face, one unit out along the normal.
    for (core::u32 i = 0; i < 24; ++i)
    {
        EXPECT_FLOAT_EQ(n.at(i)->getLength(), 1.0f) << i;
        EXPECT_FLOAT_EQ(p.at(i)->dotProduct(*n.at(i)), 1.0f) << i;
    }
    // Every triangle has the same winding about its face's normal: (b - a) x (c - a) points
    // along it (crossProduct takes its operands the other way round).
    CPrimitiveStream::SMapBuffer<const core::u16> indices(cube->getMeshBuffer(0)->Primitives,
                                                          EBRMA_READ);
    for (core::u32 t = 0; t < 12; ++t)
    {
        const core::u16* i = indices.get() + 3 * t;
        const core::vector3df turn =
            (*p.at(i[2]) - *p.at(i[0])).crossProduct(*p.at(i[1]) - *p.at(i[0]));
        EXPECT_GT(turn.dotProduct(*n.at(i[0])), 0.0f) << "triangle " << t;
    }
}

TEST_F(GeometryTest, SphereSeamTakesUOne)
{
    boost::intrusive_ptr<scene::IMesh> sphere =
        scene::createSphereMesh(ALL, driver.get(), 1.0f, 4, 3);
    const CVertexStreams& s = *sphere->getMeshBuffer(0)->Streams;
    SVertexStream::SMapBuffer<const core::vector2df> uv(*s.getStream(EVA_TEXCOORD0), EBRMA_READ);
    SVertexStream::SMapBuffer<const core::vector3df> p(*s.begin(), EBRMA_READ);
    EXPECT_EQ(uv.at(4)->x, 1.0f);
    EXPECT_NE(uv.at(0)->x, 1.0f);
    EXPECT_EQ(*p.at(4), *p.at(0));
}

TEST_F(GeometryTest, CylinderCapsUseTheCentres)
{
    boost::intrusive_ptr<scene::IMesh> cylinder = scene::createCylinderMesh(
        ALL, driver.get(), 1, 2, 3, SColor(255, 255, 255, 255), true, 0.0f);
    CPrimitiveStream::SMapBuffer<const core::u16> indices(cylinder->getMeshBuffer(0)->Primitives,
                                                          EBRMA_READ);
    EXPECT_EQ(indices.get()[36], 12);  // bottom cap
    EXPECT_EQ(indices.get()[55], 13);  // top cap
}

TEST_F(GeometryTest, ArrowCoversTheTipAndFlatPlaneFacesDown)
{
    const SColor c(255, 10, 20, 30);
    boost::intrusive_ptr<scene::IMesh> arrow =
        scene::createArrowMesh(ALL, driver.get(), 4, 8, 3.0f, 2.0f, 0.1f, 0.3f, c, c);
    EXPECT_EQ(arrow->getMeshBufferCount(), 2u);
    EXPECT_FLOAT_EQ(arrow->getBoundingBox().maxEdge.y, 3.0f);

    boost::intrusive_ptr<scene::IMesh> plane =
        scene::createHillPlaneMesh(ALL, driver.get(), {1.0f, 2.0f}, {2u, 2u}, nullptr, nullptr,
                                   0.0f, {0.0f, 0.0f}, {1.0f, 1.0f});
    const CVertexStreams& s = *plane->getMeshBuffer(0)->Streams;
    SVertexStream::SMapBuffer<const core::vector3df> n(*s.getStream(EVA_NORMAL), EBRMA_READ);
    SVertexStream::SMapBuffer<const core::vector3df> p(*s.begin(), EBRMA_READ);
    for (core::u32 i = 0; i < s.getVertexCount(); ++i)
    {
        EXPECT_EQ(p.at(i)->y, 0.0f);
        EXPECT_EQ(*n.at(i), core::vector3df(0, -1, 0)) << i;
    }
}

TEST_F(GeometryTest, MeshCopyNarrowsTheMask)
{
    boost::intrusive_ptr<scene::CMesh> source = new scene::CMesh();
    boost::intrusive_ptr<scene::IMesh> plain = scene::createCubeMesh(0, driver.get());
    boost::intrusive_ptr<scene::IMesh> lit = scene::createCubeMesh(ALL, driver.get());
    source->addMeshBuffer(plain->getMeshBuffer(0), nullptr, nullptr);
    source->addMeshBuffer(lit->getMeshBuffer(0), nullptr, nullptr);
    source->recalculateBoundingBox();
    boost::intrusive_ptr<scene::IMesh> copy =
        scene::createMeshCopy(source.get(), driver.get(), 1u << EVA_NORMAL, 0);
    ASSERT_EQ(copy->getMeshBufferCount(), 2u);
    for (core::u32 b = 0; b < 2; ++b)
    {
        EXPECT_EQ(copy->getMeshBuffer(b)->Streams->getAttributeMask(), 1u << EVA_POSITION);
        EXPECT_NE(copy->getMeshBuffer(b)->Primitives.IndexBuffer,
                  source->getMeshBuffer(b)->Primitives.IndexBuffer);
    }
    SVertexStream::SMapBuffer<const core::vector3df> a(*copy->getMeshBuffer(1)->Streams->begin(),
                                                       EBRMA_READ);
    SVertexStream::SMapBuffer<const core::vector3df> b(*lit->getMeshBuffer(0)->Streams->begin(),
                                                       EBRMA_READ);
    EXPECT_EQ(*a.at(5), *b.at(5));
    EXPECT_FALSE(scene::createMeshCopy(nullptr, driver.get(), 0, 0));
}

TEST_F(GeometryTest, MeshBoxesMergeAndMaterialsStayPerEntry)
{
    boost::intrusive_ptr<scene::CMesh> mesh = new scene::CMesh();
    EXPECT_EQ(mesh->getBoundingBox().minEdge, core::vector3df(-1, -1, -1));
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox().maxEdge, core::vector3df(0, 0, 0));
    mesh->addMeshBuffer(nullptr, nullptr, nullptr);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);

    boost::intrusive_ptr<scene::IMesh> a = scene::createCubeMesh(0, driver.get(), 1.0f);
    boost::intrusive_ptr<scene::IMesh> b = scene::createCubeMesh(0, driver.get(), 4.0f);
    mesh->addMeshBuffer(a->getMeshBuffer(0), nullptr, nullptr);
    mesh->addMeshBuffer(b->getMeshBuffer(0), nullptr, nullptr);
    mesh->recalculateBoundingBox();
    EXPECT_EQ(mesh->getBoundingBox().minEdge, core::vector3df(-2, -2, -2));
    EXPECT_FALSE(mesh->getMaterial(2));

    boost::intrusive_ptr<scene::SAnimatedMesh> animated = new scene::SAnimatedMesh(nullptr, 7);
    EXPECT_EQ(animated->getFrameCount(), 0u);
    EXPECT_FALSE(animated->getMesh(0));
    EXPECT_EQ(animated->getBoundingBox().maxEdge, core::vector3df(0, 0, 0));
    animated->addMesh(mesh);
    EXPECT_EQ(animated->getMeshBuffer(1), mesh->getMeshBuffer(1));
    boost::intrusive_ptr<scene::IMesh> clone = animated->clone();
    EXPECT_EQ(static_cast<scene::SAnimatedMesh*>(clone.get())->getMesh(0), mesh);
    EXPECT_EQ(static_cast<scene::SAnimatedMesh*>(clone.get())->getMeshType(), 7u);
}

}  // namespace
