#include "ferrix/scene/CMeshBuffer.h"

#include "ferrix/collada/SMesh.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingDriver;

struct DriverDeleter
{
    void operator()(IVideoDriver* driver) const { driver->drop(); }
};

/// One interleaved scene-file mesh: position (float 3) at 0, normal at 12, uv at 24,
/// stride 32, and one triangle-list buffer record.
class SceneFileMesh : public ::testing::Test
{
protected:
    SceneFileMesh()
    {
        mesh.IsInterleaved = true;
        mesh.VertexCount = 4;
        mesh.Interleaved.Stride = 32;
        mesh.Interleaved.Offsets = offsets;
        mesh.Interleaved.ValueTypes = types;
        mesh.Interleaved.ComponentCounts = components;
        mesh.Interleaved.Data = vertices.data();
        mesh.Buffers = &record;
        mesh.BufferCount = 1;
        record.StreamIndices[collada::EMBS_POSITION] = 0;
        record.StreamIndices[collada::EMBS_NORMAL] = 1;
        record.StreamIndices[collada::EMBS_TEXCOORD0] = 2;
        record.IndexCount = 6;
        record.IndexData = indices;
        record.MaxVertexIndex = 3;
    }

    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, DriverDeleter> driver{new RecordingDriver(log, nullptr)};
    core::u32 offsets[3] = {0, 12, 24};
    core::u32 types[3] = {EVAVT_FLOAT, EVAVT_FLOAT, EVAVT_FLOAT};
    core::u32 components[3] = {3, 3, 2};
    std::vector<float> vertices = std::vector<float>(32, 0.0f);
    core::u16 indices[6] = {0, 1, 2, 2, 1, 3};
    collada::SMeshBuffer record;
    collada::SMesh mesh;
    collada::SBufferConfig config;
};

TEST_F(SceneFileMesh, IndexSizeFollowsTheHighestIndex)
{
    struct Case
    {
        core::u32 maxIndex;
        core::u16 indexType;
        core::u32 bytes;
    };
    for (const Case c : {Case{65535, EIT_16BIT, 12}, Case{65536, EIT_32BIT, 24}})
    {
        record.IndexBuffer.reset();
        record.MaxVertexIndex = c.maxIndex;
        scene::CMeshBuffer buffer(driver.get(), mesh, 0, config, config, false);
        EXPECT_EQ(buffer.Primitives.IndexType, c.indexType);
        EXPECT_EQ(buffer.Primitives.IndexBuffer->getSize(), c.bytes);
        EXPECT_EQ(buffer.Primitives.VertexEnd, c.maxIndex + 1);
        EXPECT_EQ(buffer.Primitives.PrimitiveType, EPT_TRIANGLES);
    }
}

TEST_F(SceneFileMesh, BuffersAreSharedAndReconfigured)
{
    boost::intrusive_ptr<scene::CMeshBuffer> a =
        new scene::CMeshBuffer(driver.get(), mesh, 0, config, config, false);
    collada::SBufferConfig dynamic;
    dynamic.Usage = EBU_DYNAMIC;
    boost::intrusive_ptr<scene::CMeshBuffer> b =
        new scene::CMeshBuffer(driver.get(), mesh, 0, config, dynamic, false);
    EXPECT_EQ(a->Primitives.IndexBuffer, b->Primitives.IndexBuffer);
    EXPECT_EQ(a->Streams->begin()->Buffer, b->Streams->begin()->Buffer);
    EXPECT_EQ(b->Primitives.IndexBuffer->getUsage(), EBU_DYNAMIC);
    EXPECT_EQ(a->Streams->getAttributeMask(),
              (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL));
    EXPECT_EQ(a->Streams->getVertexCount(), 4u);
    EXPECT_EQ(a->Streams->getStream(EVA_NORMAL)->Offset, 12u);
}

TEST_F(SceneFileMesh, ChainedAttributesStopAtTheFirstGap)
{
    record.StreamIndices[collada::EMBS_TEXCOORD0 + 2] = 2;  // texture coordinates 0 and 2
    record.StreamIndices[collada::EMBS_TANGENT0 + 1] = 1;   // tangent 1 without tangent 0
    scene::CMeshBuffer buffer(driver.get(), mesh, 0, config, config, false);
    EXPECT_EQ(buffer.Streams->getAttributeMask(),
              (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL));
}

TEST_F(SceneFileMesh, DequantisationAndOnDemandHolders)
{
    const collada::SDequantization position = {{2, 2, 2}, {1, 0, -1}};
    const collada::SDequantization* table[3] = {&position, nullptr, nullptr};
    mesh.Interleaved.Dequantization = table;
    collada::SOnDemandData holder;
    holder.Data = FerrixAlloc(12, memory::EMH_DEFAULT);
    record.IndexHolder = &holder;
    {
        scene::CMeshBuffer buffer(driver.get(), mesh, 0, config, config, true);
        EXPECT_EQ(holder.ReferenceCount, 1);
        EXPECT_EQ(buffer.Primitives.IndexBuffer->getLocalCopy(), holder.Data);
        EXPECT_EQ(buffer.Streams->getDequantizationOffset(0).z, -1.0f);
        EXPECT_EQ(buffer.Streams->getFlags() & CVertexStreams::EF_QUANTIZED_BASE,
                  CVertexStreams::EF_QUANTIZED_BASE);
        record.IndexBuffer.reset();
    }
    EXPECT_EQ(holder.ReferenceCount, 0);
    EXPECT_EQ(holder.Data, nullptr);
}

TEST(CAppendMeshBufferTest, ResetEmptiesExactlyTheConfiguredStreams)
{
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, DriverDeleter> driver{new RecordingDriver(log, nullptr)};
    boost::intrusive_ptr<scene::CAppendMeshBuffer> buffer = new scene::CAppendMeshBuffer(
        1024, 256, driver.get(), EBU_CLIENT_MEMORY,
        (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL) | (1u << EVA_COLOR0));
    EXPECT_TRUE(buffer->hasLocalStorage());
    EXPECT_EQ(buffer->Dynamic, 1);
    buffer->configureStream(0, 0, EVAVT_FLOAT, 3);
    buffer->configureStream(2, 12, EVAVT_FLOAT, 3);
    buffer->configureStream(3, 24, EVAVT_UBYTE, 4);
    buffer->adjustStride(28);
    EXPECT_EQ(buffer->getVertexSize(), 28u);
    EXPECT_EQ(buffer->Streams->begin()[3].Stride, 28);
    ASSERT_TRUE(buffer->mapForAppend());
    buffer->setVertexBytesUsed(56);
    buffer->reset();
    EXPECT_FALSE(buffer->isMapped());
    EXPECT_EQ(buffer->getVertexBytesUsed(), 0u);
    for (const SVertexStream& s : *buffer->Streams)
    {
        EXPECT_FALSE(s.Buffer) << s.Attribute;
    }
    EXPECT_EQ(buffer->getVertexBuffer()->getMapCount(), 0u);
}

}  // namespace
