#include "ferrix/io/meshBufferFile.h"

#include "ferrix/scene/geometryCreator.h"
#include "io/CMemoryReadFile.h"
#include "io/CMemoryWriteFile.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cstring>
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

class MeshBufferFileTest : public ::testing::Test
{
protected:
    /// A buffer of 3 vertices: float position and 3-byte colour (stride 16), 8-bit indices.
    boost::intrusive_ptr<scene::CMeshBuffer> makeBuffer()
    {
        boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate((1u << EVA_COLOR0));
        auto* data = static_cast<core::u8*>(FerrixAlloc(3 * 16, memory::EMH_DEFAULT));
        for (core::u32 v = 0; v < 3; ++v)
        {
            const float p[3] = {1.0f * v, 2.0f, -3.5f};
            std::memcpy(data + 16 * v, p, 12);
            data[16 * v + 12] = static_cast<core::u8>(10 + v);
            data[16 * v + 13] = 20;
            data[16 * v + 14] = 30;
            data[16 * v + 15] = 0;
        }
        boost::intrusive_ptr<IBuffer> vb =
            driver->createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 48, data, true);
        streams->begin()[0] = SVertexStreamData{vb, 0, EVAVT_FLOAT, 3, 16};
        streams->begin()[1] = SVertexStreamData{vb, 12, EVAVT_UBYTE, 3, 16};
        streams->setVertexCount(3);
        auto* indices = static_cast<core::u8*>(FerrixAlloc(10, memory::EMH_DEFAULT));
        for (core::u8 i = 0; i < 10; ++i)
        {
            indices[i] = i % 3;
        }
        CPrimitiveStream primitives(
            EPT_LINES, driver->createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 10, indices, true), 0,
            EIT_8BIT);
        primitives.Count = 10;
        primitives.VertexEnd = 3;
        return new scene::CMeshBuffer(streams, std::move(primitives), 1);
    }

    std::vector<core::u8> saved(const scene::CMeshBuffer& buffer, bool swap)
    {
        io::CMemoryWriteFile out;
        EXPECT_TRUE(io::save(buffer, &out, swap, &vertexHeader, &primitiveHeader));
        return std::vector<core::u8>(out.getBuffer(), out.getBuffer() + out.getBufferSize());
    }

    boost::intrusive_ptr<scene::CMeshBuffer> load(std::vector<core::u8>& bytes, bool swap)
    {
        std::unique_ptr<io::CMemoryReadFile, Dropper> in(new io::CMemoryReadFile(
            bytes.data(), static_cast<long>(bytes.size()), "record", false));
        return io::loadMB(in.get(), swap, driver.get());
    }

    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, Dropper> driver{new RecordingDriver(log, nullptr)};
    unsigned long vertexHeader = 0;
    unsigned long primitiveHeader = 0;
};

TEST_F(MeshBufferFileTest, LayoutOfTheRecord)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer = makeBuffer();
    EXPECT_EQ(io::getVertexStreamsStride(*buffer->Streams), 16u);
    const std::vector<core::u8> bytes = saved(*buffer, false);
    EXPECT_EQ(vertexHeader, 1u + 4 + 2 * 12 + 24 + 4);
    EXPECT_EQ(primitiveHeader, 24u);
    EXPECT_EQ(bytes.size(), vertexHeader + 3 * 16 + 24 + 10);
    EXPECT_EQ(bytes[vertexHeader + 15], 0);  // fill byte after the colour
    EXPECT_EQ(bytes[vertexHeader + 16 + 12], 11);
}

TEST_F(MeshBufferFileTest, RoundTripsWithAndWithoutSwap)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer = makeBuffer();
    for (const bool swap : {false, true})
    {
        std::vector<core::u8> bytes = saved(*buffer, swap);
        boost::intrusive_ptr<scene::CMeshBuffer> loaded = load(bytes, swap);
        ASSERT_TRUE(loaded) << swap;
        EXPECT_EQ(loaded->Dynamic, 1);
        EXPECT_EQ(loaded->Primitives.IndexType, EIT_8BIT);
        EXPECT_EQ(loaded->Primitives.Count, 10u);
        EXPECT_EQ(loaded->Streams->getVertexCount(), 3u);
        const auto* a =
            static_cast<const core::u8*>(loaded->Streams->begin()->Buffer->getLocalCopy());
        const auto* b =
            static_cast<const core::u8*>(buffer->Streams->begin()->Buffer->getLocalCopy());
        EXPECT_EQ(std::memcmp(a, b, 48), 0) << swap;
        EXPECT_EQ(std::memcmp(loaded->Primitives.IndexBuffer->getLocalCopy(),
                              buffer->Primitives.IndexBuffer->getLocalCopy(), 10),
                  0);
    }
    // A swapped record read without swap is refused: its counts no longer fit.
    std::vector<core::u8> bytes = saved(*buffer, true);
    EXPECT_FALSE(load(bytes, false));
}

TEST_F(MeshBufferFileTest, BadRecordsAreRefusedBeforeAnyBuffer)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer = makeBuffer();
    const std::vector<core::u8> good = saved(*buffer, false);
    struct Case
    {
        const char* name;
        std::size_t at;
        core::u8 value;
        std::size_t size;
    };
    const Case cases[] = {
        {"truncated vertex data", 0, 0, vertexHeader + 20},
        {"truncated indices", 0, 0, good.size() - 1},
        {"stream count", 1, 0xFF, good.size()},
        {"value type", 1 + 4 + 6, 9, good.size()},
        {"vertex count", vertexHeader - 1, 0x7F, good.size()},
        {"index type", vertexHeader + 48 + 4, 7, good.size()},
        {"index past the vertices", good.size() - 1, 200, good.size()},
    };
    for (const Case& c : cases)
    {
        std::vector<core::u8> bytes(good.begin(), good.begin() + static_cast<long>(c.size));
        if (c.at != 0)
        {
            bytes[c.at] = c.value;
        }
        EXPECT_FALSE(load(bytes, false)) << c.name;
    }
}

TEST_F(MeshBufferFileTest, UnindexedStreamsAndSixteenBitMeshes)
{
    boost::intrusive_ptr<scene::IMesh> cube =
        scene::createCubeMesh((1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0), driver.get(), 2.0f);
    std::vector<core::u8> bytes = saved(*cube->getMeshBuffer(0), false);
    EXPECT_EQ(vertexHeader, 1u + 4 + 3 * 12 + 24 + 24 + 4);
    boost::intrusive_ptr<scene::CMeshBuffer> loaded = load(bytes, false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Streams->getStream(EVA_COLOR0)->Offset, 20u);
    EXPECT_EQ(loaded->Streams->begin()->Stride, 24);

    io::CMemoryWriteFile out;
    EXPECT_EQ(io::save(CPrimitiveStream(EPT_TRIANGLE_STRIP, 2, 9), &out, false), 24);
    std::unique_ptr<io::CMemoryReadFile, Dropper> in(new io::CMemoryReadFile(
        const_cast<core::u8*>(out.getBuffer()), out.getBufferSize(), "ps", false));
    CPrimitiveStream ps(EPT_POINTS, 0, 0);
    ASSERT_TRUE(io::loadPS(in.get(), false, driver.get(), ps));
    EXPECT_FALSE(ps.IndexBuffer);
    EXPECT_EQ(ps.Count, 7u);
}

}  // namespace
