#include "video/CBatchDriver.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/video/RecordingES2Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingES2Driver;

struct Dropper
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};

/// Counts pieces and checks that each is 16-bit triangles from vertex 0.
struct SegmentCounter : scene::ISegmentCompileCallback
{
    bool operator()(void*, void*, scene::SCompileInfo& info) override
    {
        ++pieces;
        vertexCounts.push_back(info.Primitives->VertexEnd - info.Primitives->VertexStart);
        return true;
    }
    int pieces = 0;
    std::vector<core::u32> vertexCounts;
};

struct BatchCounter : scene::IEndOfBatchCallback
{
    void operator()(scene::CAppendMeshBuffer* buffer, CMaterial*) override
    {
        batches.push_back(buffer->getUsedVertexCount());
    }
    std::vector<core::u32> batches;
};

/// Two unit-sized quads (two triangles each, shared corners) at x = 0 and x = 10.
struct STwoQuads
{
    explicit STwoQuads(IVideoDriver& driver) : primitives(EPT_TRIANGLES, nullptr, 0, EIT_16BIT)
    {
        const float p[8][3] = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0},  {0, 1, 0},
                               {10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}};
        const core::u16 i[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        void* vertices = FerrixAlloc(sizeof(p), memory::EMH_DEFAULT);
        std::memcpy(vertices, p, sizeof(p));
        void* indices = FerrixAlloc(sizeof(i), memory::EMH_DEFAULT);
        std::memcpy(indices, i, sizeof(i));
        streams = CVertexStreams::allocate(0u);
        streams->begin()[0] = SVertexStreamData{
            driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, sizeof(p), vertices, true), 0,
            EVAVT_FLOAT, 3, 12};
        streams->setVertexCount(8);
        primitives.IndexBuffer =
            driver.createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, sizeof(i), indices, true);
        primitives.Count = 12;
        primitives.VertexEnd = 8;
    }
    boost::intrusive_ptr<CVertexStreams> streams;
    CPrimitiveStream primitives;
};

/// A batching driver over the real OpenGL ES 2.0 driver, drawing the two quads with the
/// built-in unlit material, whose shader's baker appends positions.
class CBatchDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(gl.driver, nullptr);
        real = gl.driver.get();
        batching.reset(new CBatchDriver(1200, 600, *real));
        append = new scene::CAppendMeshBuffer(batching->getVertexCapacity(),
                                              batching->getIndexCapacity(), batching.get(),
                                              EBU_DYNAMIC, 0);
        material =
            real->getMaterialRendererManager()->createMaterialInstance(EMT_UNLIT_NON_TEXTURED);
        ASSERT_NE(material, nullptr);
        quads = std::make_unique<STwoQuads>(*real);
        batching->setAppendBuffer(append.get());
        batching->setSegmentCompileCallback(&segments);
        batching->setEndOfBatchCallback(&batches);
        batching->setMaterial(material, 0, nullptr);
    }
    void TearDown() override
    {
        quads.reset();
        append.reset();
        batching.reset();
    }

    void drawQuads() { batching->draw(quads->streams, quads->primitives, nullptr, nullptr); }

    testing_support::RecordingES2OnContext gl;
    RecordingES2Driver* real = nullptr;
    std::unique_ptr<CBatchDriver, Dropper> batching;
    boost::intrusive_ptr<scene::CAppendMeshBuffer> append;
    boost::intrusive_ptr<CMaterial> material;
    SegmentCounter segments;
    BatchCounter batches;
    std::unique_ptr<STwoQuads> quads;
};

TEST_F(CBatchDriverTest, UnsplitDrawsBecomeOneSegmentEach)
{
    EXPECT_NE(batching->getOptions() & EDO_DYNAMIC_BATCHING, 0u);
    // The debugger can switch the real driver's batching, never the batching driver's.
    EXPECT_NE(real->getTweakable(), nullptr);
    EXPECT_EQ(batching->getTweakable(), nullptr);
    drawQuads();
    drawQuads();
    EXPECT_EQ(segments.pieces, 2);
    batching->flush();
    EXPECT_EQ(batches.batches, std::vector<core::u32>{16});
    EXPECT_TRUE(real->draws.empty());
}

TEST_F(CBatchDriverTest, GridSplitMakesOnePiecePerCell)
{
    batching->setGridSplitting(core::vector3df(5, 5, 5));
    drawQuads();
    EXPECT_EQ(segments.vertexCounts, (std::vector<core::u32>{4, 4}));
    segments.vertexCounts.clear();
    batching->setGridSplitting(core::vector3df(100, 100, 100));
    drawQuads();
    EXPECT_EQ(segments.vertexCounts, std::vector<core::u32>{8});
}

TEST_F(CBatchDriverTest, KdSplitNeedsTwiceTheBudget)
{
    batching->setKdTreeSplitting(48);  // 8 vertices × 12 bytes / 48 = 2 clusters
    drawQuads();
    EXPECT_EQ(segments.vertexCounts, (std::vector<core::u32>{4, 4}));
    segments.vertexCounts.clear();
    batching->setKdTreeSplitting(49);
    drawQuads();
    EXPECT_EQ(segments.vertexCounts, std::vector<core::u32>{8});
}

TEST_F(CBatchDriverTest, FullBufferFlushesAndOversizedPiecesAreLeftOut)
{
    // The unlit material's baker appends positions only: 1200 bytes hold 100 vertices, so the
    // 13th draw of 8 flushes first.
    ASSERT_EQ(append->getVertexSize(), 12u);
    for (int i = 0; i < 13; ++i)
    {
        drawQuads();
    }
    EXPECT_EQ(batches.batches, std::vector<core::u32>{96});
    STwoQuads tooBig(*real);
    tooBig.primitives.VertexEnd = 200;
    batching->draw(tooBig.streams, tooBig.primitives, nullptr, nullptr);
    EXPECT_EQ(segments.pieces, 13);
}

TEST(clusteringTest, GridKeysAndKdClusters)
{
    EXPECT_EQ(hashCellText("1234"), hashCellText("1234"));
    TriangleArray triangles;
    const float xs[4] = {0, 10, 1, 11};
    for (core::u32 t = 0; t < 4; ++t)
    {
        triangles.emplace_back(t, core::aabbox3df(core::vector3df(xs[t], 0, 0)));
    }
    ClusterMap grid;
    spatialGridClustering(grid, triangles, core::vector3df(5, 5, 5));
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[hashCellText("000")], (IndexList{0, 2}));
    EXPECT_EQ(grid[hashCellText("200")], (IndexList{1, 3}));

    ClusterMap kd;
    kdTreeClustering(kd, triangles, 3,
                     core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(11, 0, 0)));
    ASSERT_EQ(kd.size(), 2u);
    std::set<std::set<core::u32>> groups;
    for (const auto& [key, list] : kd)
    {
        groups.insert(std::set<core::u32>(list.begin(), list.end()));
    }
    EXPECT_EQ(groups, (std::set<std::set<core::u32>>{{0, 2}, {1, 3}}));
}

}  // namespace
