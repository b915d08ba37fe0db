#include "ferrix/scene/CBatchMesh.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(own->getName().size(), 14u);
    const auto map = mesh->getMaterialVertexAttributeMap(0);
    ASSERT_TRUE(map);
    EXPECT_NE(map->get(2), nullptr);
    EXPECT_EQ(map->get(3), nullptr);

    // An index equal to the batch count changes nothing.
    mesh->setMaterial(1, nullptr, nullptr);
    EXPECT_EQ(mesh->getMaterial(0), own);
    EXPECT_EQ(mesh->getMeshBufferCount(), 1u);
}

}  // namespace
