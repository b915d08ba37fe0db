#include "ferrix/scene/CBatchMesh.h"

#include "ferrix/os/Timer.h"
#include "ferrix/video/CDriverBinding.h"
#include "scene/BatchMeshSupport.h"
#include "scene/SceneDrawSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace ferrix;
using scene::CBatchMesh;

TEST(CBatchMesh, SegmentsFollowEachOtherWithinTheirBatch)
{
    boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh();
    EXPECT_EQ(mesh->addSegment(3, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(mesh->addBatch(), 0u);
    EXPECT_EQ(mesh->addSegment(4, 6, 2), 0u);
    EXPECT_EQ(mesh->addSegment(5, 9, 3), 1u);
    EXPECT_EQ(mesh->addBatch(), 1u);
    EXPECT_EQ(mesh->addSegment(7, 12, 0), 2u);

    struct SExpected
    {
        core::u32 batch;
        core::u16 vertexStart;
        core::u16 vertexEnd;
        core::u32 indexStart;
        core::u32 indexEnd;
    };
    const SExpected expected[] = {{0, 0, 4, 0, 6}, {0, 4, 9, 6, 15}, {1, 0, 7, 0, 12}};
    for (core::u32 id = 0; id < 3; ++id)
    {
        const CBatchMesh::SSegment* segment = mesh->getSegment(id);
        ASSERT_NE(segment, nullptr) << id;
        EXPECT_EQ(segment->Id, id);
        EXPECT_EQ(mesh->getSegmentBatch(id), mesh->getBatch(expected[id].batch)) << id;
        EXPECT_EQ(segment->VertexStart, expected[id].vertexStart) << id;
        EXPECT_EQ(segment->VertexEnd, expected[id].vertexEnd) << id;
        EXPECT_EQ(segment->VertexLimit, expected[id].vertexEnd) << id;
        EXPECT_EQ(segment->IndexStart, expected[id].indexStart) << id;
        EXPECT_EQ(segment->IndexEnd, expected[id].indexEnd) << id;
        EXPECT_EQ(segment->Visible, 1u);
    }
    EXPECT_EQ(mesh->getBatch(1)->FirstSegment, 2u);
    EXPECT_EQ(mesh->getBatch(1)->EndSegment, 3u);
    EXPECT_EQ(mesh->getSegment(3), nullptr);
}

TEST(CBatchMesh, SetBufferGivesTheBatchItsOwnMaterial)
{
    video::CMaterialRenderer::Array<video::CMaterialRenderer::STechnique> techniques(2);
    techniques[0].Passes.resize(2);
    techniques[1].Passes.resize(1);
    boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(
        new video::CMaterialRenderer("r", {}, std::move(techniques)), "source", 0);
    boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh();
    mesh->addBatch();
    mesh->setBuffer(0, nullptr, material);
    const boost::intrusive_ptr<video::CMaterial> own = mesh->getMaterial(0);
    ASSERT_TRUE(own);
    EXPECT_NE(own, material);
    EXPECT_EQ(own->getRenderer(), material->getRenderer());
    // A second copy of the same material, here or in another mesh, never shares its name.
    boost::intrusive_ptr<CBatchMesh> other = new CBatchMesh();
    other->addBatch();
    other->setBuffer(0, nullptr, material);
    ASSERT_TRUE(other->getMaterial(0));
    EXPECT_NE(other->getMaterial(0)->getName(), own->getName());
    EXPECT_NE(own->getName(), material->getName());
    const auto map = mesh->getMaterialVertexAttributeMap(0);
    ASSERT_TRUE(map);
    EXPECT_NE(map->get(2), nullptr);
    EXPECT_EQ(map->get(3), nullptr);

    // An index equal to the batch count changes nothing.
    mesh->setMaterial(1, nullptr, nullptr);
    EXPECT_EQ(mesh->getMaterial(0), own);
    EXPECT_EQ(mesh->getMeshBufferCount(), 1u);
}

struct DriverDropper
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};

class BatchMeshGeometryTest : public ::testing::Test
{
protected:
    testing_support::RecordingDriver::CallLog log;
    std::unique_ptr<testing_support::RecordingDriver, DriverDropper> driver{
        new testing_support::RecordingDriver(log, nullptr)};
    boost::intrusive_ptr<video::CMaterial> solid = testing_support::makeDrawMaterial("solid");
    boost::intrusive_ptr<video::CMaterial> blend = testing_support::makeDrawMaterial("blend", true);
};

TEST_F(BatchMeshGeometryTest, SortPutsSolidBatchesFirstAndKeepsSegmentsFindable)
{
    struct SCase
    {
        std::vector<bool> transparent;
        core::u32 solidCount;
    };
    const SCase cases[] = {
        {{true, true}, 0}, {{false, false, false}, 3}, {{true, false, true, false}, 2}};
    for (const SCase& c : cases)
    {
        boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh();
        for (std::size_t b = 0; b < c.transparent.size(); ++b)
        {
            testing_support::addQuadBatch(*mesh, *driver, c.transparent[b] ? blend : solid,
                                          {static_cast<float>(b)});
        }
        EXPECT_EQ(mesh->sort(driver.get()), c.solidCount);
        for (core::u32 id = 0; id < mesh->getSegmentCount(); ++id)
        {
            const CBatchMesh::SSegment* segment = mesh->getSegment(id);
            ASSERT_NE(segment, nullptr);
            EXPECT_EQ(segment->Id, id);
            // Segment id b was the quad at x = b: its batch still holds that geometry.
            const CBatchMesh::SBatch* batch = mesh->getSegmentBatch(id);
            core::aabbox3df box;
            batch->MeshBuffer->Streams->computeBoundingBox(segment->VertexStart, segment->VertexEnd,
                                                           box);
            EXPECT_FLOAT_EQ(box.minEdge.x, static_cast<float>(id));
            const bool blends =
                batch->Material->getRenderer()->getRenderPass(0, 0)->RenderState.has(
                    video::detail::renderpass::SRenderState::EF_BLEND);
            EXPECT_EQ(blends, mesh->getSegmentBatch(id) - mesh->getBatch(0) >=
                                  static_cast<std::ptrdiff_t>(c.solidCount));
        }
        EXPECT_EQ(mesh->getDynamicBatchCount(), 0u);
    }
}

TEST_F(BatchMeshGeometryTest, SortMovesDynamicSegmentsBehindStaticOnesAndBindsTheirSources)
{
    boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh(CBatchMesh::SEGMENT_RECORD_SIZE + 4);
    testing_support::addQuadBatch(*mesh, *driver, solid, {0, 5, 10});
    mesh->addBatch();  // empty: counts as dynamic
    for (core::u32 id = 0; id < 3; ++id)
    {
        *mesh->getSegmentExtraData(id) = static_cast<core::u8>(0xA0 + id);
    }
    boost::intrusive_ptr<scene::CMeshBuffer> source =
        new scene::CMeshBuffer(nullptr, video::CPrimitiveStream(video::EPT_TRIANGLES, 0, 0));
    source->Binding = new video::CDriverBinding(nullptr);
    testing_support::DrawLog log;
    boost::intrusive_ptr<testing_support::DrawNode> node(
        new testing_support::DrawNode(log, "moving", scene::RENDER_PASS_SOLID), false);
    core::aabbox3df& nodeBox = node->box;
    nodeBox = core::aabbox3df(50, 50, 50, 60, 60, 60);
    EXPECT_FALSE(mesh->setDynamicSource(7, source, node));
    ASSERT_TRUE(mesh->setDynamicSource(0, source, node));

    EXPECT_EQ(mesh->sort(driver.get()), 2u);
    EXPECT_EQ(mesh->getDynamicBatchCount(), 2u);
    const CBatchMesh::SBatch& batch = *mesh->getBatch(0);
    EXPECT_EQ(batch.StaticSegmentCount, 2u);
    EXPECT_EQ(batch.MeshBuffer->Dynamic, 1u);
    EXPECT_EQ(source->Binding->BatchMesh, mesh.get());
    EXPECT_EQ(source->Binding->SegmentId, 0u);
    // Slots now hold ids 1, 2, 0; the geometry follows, indices rebased.
    EXPECT_EQ(mesh->getSlot(0)->Id, 1u);
    EXPECT_EQ(mesh->getSlot(2)->Id, 0u);
    EXPECT_EQ(mesh->getSegment(0)->VertexStart, 8u);
    EXPECT_EQ(mesh->getSegment(0)->IndexStart, 12u);
    EXPECT_EQ(mesh->getSegment(1)->VertexStart, 0u);
    EXPECT_EQ(testing_support::batchIndices(*mesh, 0),
              (std::vector<core::u16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
    core::aabbox3df box;
    batch.MeshBuffer->Streams->computeBoundingBox(0, 4, box);
    EXPECT_FLOAT_EQ(box.minEdge.x, 5.0f);
    // Extra data stays with the id's slot.
    EXPECT_EQ(*mesh->getSegmentExtraData(0), 0xA0);
    EXPECT_EQ(*mesh->getSegmentExtraData(2), 0xA2);

    // The box: static quads at x 5 … 11, then the node's box at every new tick.
    const core::u32 tick = os::Timer::TickCount;
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().minEdge.x, 5.0f);
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().maxEdge.x, 60.0f);
    nodeBox.maxEdge.x = 70;
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().maxEdge.x, 60.0f);
    ++os::Timer::TickCount;
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().maxEdge.x, 70.0f);
    os::Timer::TickCount = tick;

    // The mesh holds its source and node, and unbinds the source when it goes away.
    node.reset();
    EXPECT_FLOAT_EQ(mesh->getSegment(0)->Box->maxEdge.x, 70.0f);
    mesh.reset();
    EXPECT_EQ(source->Binding->BatchMesh, nullptr);
}

TEST_F(BatchMeshGeometryTest, StaticBoxIsComputedOnceAndSegmentBoxesFromVertices)
{
    boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh();
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().minEdge.x, -1.0f);
    testing_support::addQuadBatch(*mesh, *driver, solid, {2, 7});
    mesh->sort(driver.get());
    mesh->initStaticSegmentBoundingBoxes();
    EXPECT_FLOAT_EQ(mesh->getSegment(1)->Box->minEdge.x, 7.0f);
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().minEdge.x, 2.0f);
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().maxEdge.x, 8.0f);
    // Without dynamic batches the box is not recomputed, even at a later tick.
    {
        video::SBufferMapGuard<float> vertices(
            mesh->getBatch(0)->MeshBuffer->Streams->begin()->Buffer.get(), 0,
            video::EBMA_READ_WRITE_LOCAL);
        vertices.get()[0] = -100.0f;
    }
    ++os::Timer::TickCount;
    EXPECT_FLOAT_EQ(mesh->getBoundingBox().minEdge.x, 2.0f);
    --os::Timer::TickCount;
    core::u32 start = 1;
    core::u32 end = 1;
    mesh->getIndexRange(start, end, 1);
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 12u);
}

TEST_F(BatchMeshGeometryTest, QuantizingReplacesOnlyFullyStaticBatches)
{
    boost::intrusive_ptr<CBatchMesh> mesh = new CBatchMesh();
    testing_support::addQuadBatch(*mesh, *driver, solid, {0});
    testing_support::addQuadBatch(*mesh, *driver, solid, {4});
    boost::intrusive_ptr<scene::CMeshBuffer> source =
        new scene::CMeshBuffer(nullptr, video::CPrimitiveStream(video::EPT_TRIANGLES, 0, 0));
    mesh->getSegment(1)->Source = source.get();
    mesh->sort(driver.get());
    const auto staticBuffer = mesh->getMeshBuffer(0);
    const auto dynamicBuffer = mesh->getMeshBuffer(1);
    mesh->quantizeComponents(false, true, driver.get());
    EXPECT_NE(mesh->getMeshBuffer(0), staticBuffer);
    EXPECT_EQ(mesh->getMeshBuffer(1), dynamicBuffer);
}

}  // namespace
