#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CBatchMesh.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/video/RecordingDriver.h"
#include "support/video/RecordingES2Driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingDriver;

struct Dropper
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};

/// A mesh of vertexCount positions and indexCount 16-bit (or wide) indices.
struct SDraw
{
    SDraw(IVideoDriver& driver, core::u32 vertexCount, core::u32 indexCount,
          E_PRIMITIVE_TYPE type = EPT_TRIANGLES, E_INDEX_TYPE indexType = EIT_16BIT)
        : primitives(type, nullptr, 0, indexType)
    {
        streams = CVertexStreams::allocate(0u);
        const core::u32 bytes = vertexCount * 12;
        void* positions = FerrixAlloc(bytes, memory::EMH_DEFAULT);
        std::memset(positions, 0, bytes);
        streams->begin()[0] = SVertexStreamData{
            driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, bytes, positions, true), 0,
            EVAVT_FLOAT, 3, 12};
        streams->setVertexCount(vertexCount);
        const core::u32 size = getIndexTypeSize(indexType);
        auto* indices = static_cast<core::u8*>(FerrixAlloc(indexCount * size, memory::EMH_DEFAULT));
        for (core::u32 i = 0; i < indexCount; ++i)
        {
            const core::u32 value = i % vertexCount;
            std::memcpy(indices + i * size, &value, size);
        }
        primitives.IndexBuffer =
            driver.createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, indexCount * size, indices, true);
        primitives.Count = indexCount;
        primitives.VertexEnd = vertexCount;
    }

    boost::intrusive_ptr<CVertexStreams> streams;
    CPrimitiveStream primitives;
};

/// Position and normal streams (three floats each) without buffers.
boost::intrusive_ptr<CVertexStreams> positionNormalStreams()
{
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate((1u << EVA_NORMAL));
    for (core::u32 i = 0; i < 2; ++i)
    {
        streams->begin()[i].ValueType = EVAVT_FLOAT;
        streams->begin()[i].ComponentCount = 3;
    }
    return streams;
}

/// A batch mesh of one batch whose segments have the given vertex counts, over one interleaved
/// buffer of positions and normals (24 bytes a vertex).
boost::intrusive_ptr<scene::CBatchMesh> makeBatchMesh(IVideoDriver& driver,
                                                      std::initializer_list<core::u16> segments)
{
    boost::intrusive_ptr<scene::CBatchMesh> mesh = new scene::CBatchMesh();
    mesh->addBatch();
    core::u32 vertexCount = 0;
    for (const core::u16 count : segments)
    {
        mesh->addSegment(count, 3, 0);
        vertexCount += count;
    }
    boost::intrusive_ptr<CVertexStreams> streams = positionNormalStreams();
    const core::u32 bytes = vertexCount * 24;
    boost::intrusive_ptr<IBuffer> buffer = driver.createBuffer(
        EBT_VERTEX, EBU_CLIENT_MEMORY, bytes, FerrixAlloc(bytes, memory::EMH_DEFAULT), true);
    streams->setStream(0u, SVertexStreamData{buffer, 0, EVAVT_FLOAT, 3, 24}, false);
    streams->setStream(1u, SVertexStreamData{buffer, 12, EVAVT_FLOAT, 3, 24}, false);
    streams->setVertexCount(vertexCount);
    mesh->setBuffer(
        0, new scene::CMeshBuffer(streams, CPrimitiveStream(EPT_TRIANGLES, nullptr, 0, EIT_16BIT)),
        nullptr);
    return mesh;
}

/// Dynamic batching on the real OpenGL ES 2.0 driver with the built-in unlit material, whose
/// shader's baker bakes the draws.
class DynamicBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(gl.driver, nullptr);
        driver = gl.driver.get();
        driver->initBatchingData(65536 * 12 * 2, 1 << 20);
        driver->setOption(EDO_DYNAMIC_BATCHING, true);
        material =
            driver->getMaterialRendererManager()->createMaterialInstance(EMT_UNLIT_NON_TEXTURED);
        ASSERT_NE(material, nullptr);
        driver->setMaterial(material, 0, nullptr);
    }

    void draw(const SDraw& d) { driver->draw(d.streams, d.primitives, nullptr, nullptr); }

    testing_support::RecordingES2OnContext gl;
    testing_support::RecordingES2Driver* driver = nullptr;
    boost::intrusive_ptr<CMaterial> material;
};

/// The process buffers of the null driver.
class ProcessBufferTest : public ::testing::Test
{
protected:
    ProcessBufferTest() { driver->initBatchingData(65536 * 12 * 2, 1 << 20); }

    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, Dropper> driver{new RecordingDriver(log, nullptr)};
};

TEST_F(DynamicBatchingTest, SmallDrawsMergeIntoOneDraw)
{
    SDraw small(*driver, 30, 60);
    for (int i = 0; i < 5; ++i)
    {
        draw(small);
    }
    EXPECT_TRUE(driver->draws.empty());
    driver->flush();
    ASSERT_EQ(driver->draws, std::vector<std::string>{"6 300"});
    // The batch went to the first buffer of the ring; the next one is current now.
    driver->flush();
    EXPECT_EQ(driver->draws.size(), 1u);
}

TEST_F(DynamicBatchingTest, CleanUpReleasesTheBatchRenderer)
{
    SDraw small(*driver, 30, 60);
    draw(small);
    draw(small);
    driver->flush();
    CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    std::string batchRenderer;
    {
        const boost::intrusive_ptr<IBatchBaker> baker =
            material->getRenderer()->getRenderPass(0, 0)->Shader->getBatchBaker();
        ASSERT_NE(baker, nullptr);
        batchRenderer =
            baker->getBatchMaterial(material.get(), 0)->getRenderer()->getName().c_str();
    }
    ASSERT_NE(renderers.getId(batchRenderer.c_str()), 0xFFFF);
    driver->removeUnused();
    EXPECT_EQ(renderers.getId(batchRenderer.c_str()), 0xFFFF);
    // Batching goes on with a new baker.
    driver->setMaterial(material, 0, nullptr);
    draw(small);
    draw(small);
    driver->flush();
    EXPECT_EQ(driver->draws.back(), "6 120");
}

TEST_F(DynamicBatchingTest, UnbatchableDrawsGoStraightToTheDriver)
{
    SDraw small(*driver, 30, 60);
    struct Case
    {
        const char* name;
        SDraw draw;
        std::string expected;
    };
    const Case cases[] = {
        {"2000 vertices", SDraw(*driver, 2000, 60), "6 60"},
        {"32-bit indices", SDraw(*driver, 30, 60, EPT_TRIANGLES, EIT_32BIT), "6 60"},
        {"lines", SDraw(*driver, 30, 60, EPT_LINES), "3 60"},
    };
    for (const Case& c : cases)
    {
        driver->draws.clear();
        draw(small);
        draw(c.draw);
        EXPECT_EQ(driver->draws, (std::vector<std::string>{"6 60", c.expected})) << c.name;
    }
    driver->draws.clear();
    driver->setOption(EDO_KEEP_BATCH_ON_UNBATCHABLE, true);
    draw(small);
    draw(cases[0].draw);
    driver->flush();
    EXPECT_EQ(driver->draws, (std::vector<std::string>{"6 60", "6 60"}));
}

TEST_F(DynamicBatchingTest, FlushesBeforeReaching65536Vertices)
{
    SDraw big(*driver, 1000, 3000);
    for (int i = 0; i < 65; ++i)
    {
        draw(big);
    }
    EXPECT_TRUE(driver->draws.empty());
    draw(big);
    EXPECT_EQ(driver->draws, std::vector<std::string>{"6 195000"});
}

TEST_F(ProcessBufferTest, ResultWords)
{
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate((1u << EVA_NORMAL));
    streams->begin()[0].ValueType = EVAVT_FLOAT;
    streams->begin()[0].ComponentCount = 3;
    streams->begin()[1].ValueType = EVAVT_FLOAT;
    streams->begin()[1].ComponentCount = 3;
    const core::u32 mask = (1u << EVA_POSITION) | (1u << EVA_NORMAL);

    EXPECT_EQ(driver->getProcessBufferPoolSize(), 1u);
    EXPECT_EQ(driver->getProcessBuffer(EPBT_TEMPORARY, 4, 4, mask, streams, nullptr, true), 8u);
    EXPECT_EQ(driver->getProcessBuffer(EPBT_TEMPORARY, 4, 10, mask, streams, nullptr, true), 4u);
    EXPECT_EQ(driver->getProcessBufferPoolSize(), 0u);
    EXPECT_EQ(streams->begin()[1].Stride, 24);
    EXPECT_EQ(streams->begin()[1].Buffer->getSize(), 6u * 24);
    driver->releaseProcessBuffer(EPBT_TEMPORARY, streams, static_cast<core::u32>(-4), mask,
                                 nullptr);
    EXPECT_EQ(driver->getProcessBufferPoolSize(), 1u);
    EXPECT_FALSE(streams->begin()[0].Buffer);

    CDriverBinding* binding = nullptr;
    EXPECT_EQ(driver->getProcessBuffer(EPBT_PER_BINDING, 0, 8, mask, streams, &binding, false),
              16u);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(driver->getProcessBuffer(EPBT_PER_BINDING, 0, 8, mask, streams, &binding, true), 4u);
    EXPECT_EQ(driver->getProcessBuffer(EPBT_PER_BINDING, 0, 8, mask, streams, &binding, true), 4u);
    EXPECT_EQ(driver->getProcessBuffer(EPBT_PER_BINDING, 0, 9, mask, streams, &binding, false), 9u);
    EXPECT_EQ(driver->getProcessBuffer(EPBT_TEMPORARY, 0, 9, mask, streams, &binding, true), 16u);
    boost::intrusive_ptr<scene::CBatchMesh> batchMesh = makeBatchMesh(*driver, {9});
    binding->BatchMesh = batchMesh.get();
    EXPECT_EQ(driver->getProcessBuffer(EPBT_PER_BINDING, 0, 9, mask, streams, &binding, true), 5u);
    binding->BatchMesh = nullptr;
    delete binding;
}

TEST_F(ProcessBufferTest, SegmentBuffersPointIntoTheBatch)
{
    // Segment 1 holds batch vertices 4 to 9; the mesh asks for its vertices 2 to 7.
    boost::intrusive_ptr<scene::CBatchMesh> mesh = makeBatchMesh(*driver, {4, 6});
    const boost::intrusive_ptr<IBuffer> batchBuffer =
        mesh->getMeshBuffer(0)->Streams->begin()->Buffer;
    boost::intrusive_ptr<CVertexStreams> streams = positionNormalStreams();
    const core::u32 mask = (1u << EVA_POSITION) | (1u << EVA_NORMAL);
    const std::unique_ptr<CDriverBinding> owned = driver->createBinding();
    CDriverBinding* binding = owned.get();
    binding->BatchMesh = mesh.get();
    binding->SegmentId = 1;

    ASSERT_EQ(driver->getProcessBuffer(EPBT_PER_BINDING, 2, 8, mask, streams, &binding, true), 5u);
    EXPECT_EQ(streams->begin()[0].Buffer, batchBuffer);
    EXPECT_EQ(streams->begin()[0].Stride, 24);
    // Vertex 2 of the mesh is vertex 4 of the batch.
    EXPECT_EQ(streams->begin()[0].Offset + 2u * 24u, 4u * 24u);
    EXPECT_EQ(streams->begin()[1].Offset + 2u * 24u, 4u * 24u + 12u);

    // Whatever would write past the segment, or in another format, gets no buffer.
    struct SRefusal
    {
        const char* name;
        core::u32 segment;
        core::u32 start;
        core::u32 end;
        core::u16 normalComponents;
    };
    const SRefusal refusals[] = {
        {"more vertices than the segment", 1, 2, 9, 3},
        {"segment 0 is smaller", 0, 2, 8, 3},
        {"unknown segment", 2, 2, 8, 3},
        {"another component count", 1, 2, 8, 4},
    };
    for (const SRefusal& r : refusals)
    {
        boost::intrusive_ptr<CVertexStreams> fresh = positionNormalStreams();
        fresh->begin()[1].ComponentCount = r.normalComponents;
        binding->SegmentId = r.segment;
        EXPECT_EQ(
            driver->getProcessBuffer(EPBT_PER_BINDING, r.start, r.end, mask, fresh, &binding, true),
            8u)
            << r.name;
        EXPECT_FALSE(fresh->begin()[0].Buffer) << r.name;
    }

    // Releasing detaches the streams and leaves the batch's vertices alone.
    driver->releaseProcessBuffer(EPBT_PER_BINDING, streams, 6, mask, binding);
    EXPECT_FALSE(streams->begin()[0].Buffer);
    EXPECT_EQ(batchBuffer->getSize(), 10u * 24u);
    EXPECT_NE(batchBuffer->getLocalCopy(), nullptr);
}

TEST_F(DynamicBatchingTest, EveryDrawIsOneProfilingEventEvenWhenEmpty)
{
    debugger::CDebugger debugger;
    debugger.init(nullptr);
    SDraw small(*driver, 30, 60);
    SDraw empty(*driver, 30, 60);
    empty.primitives.Count = 0;
    draw(small);
    draw(SDraw(*driver, 2000, 60));
    draw(empty);
    EXPECT_EQ(debugger.getEventCount(debugger::EEK_DRAW), 3u);
    EXPECT_EQ(debugger.getEventDepth(), 0u);
    EXPECT_EQ(driver->draws.size(), 2u);
}

}  // namespace
