#include "ferrix/core/meshQuantization.h"

#include "ferrix/core/overridePrimitiveStream.h"
#include "ferrix/scene/geometryCreator.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(meshQuantizationTest, ScaleOffsetOfSpreadAndConstantValues)
{
    const core::vector2df in[2] = {{0.0f, 3.5f}, {10.0f, 3.5f}};
    core::vector2d<core::s16> out[2];
    core::vector2df scale;
    core::vector2df offset;
    core::quantizeScaleOffset(out, 4, in, 8, 2, scale, offset);
    EXPECT_FLOAT_EQ(scale.x, 10.0f / 65535.0f);
    EXPECT_EQ(offset.x, 5.0f);
    EXPECT_EQ(out[0].x, -32767);
    EXPECT_EQ(out[1].x, 32767);
    EXPECT_EQ(scale.y, 0.0f);
    EXPECT_EQ(offset.y, 3.5f);
    EXPECT_EQ(out[1].y, 0);
}

TEST(meshQuantizationTest, LayoutsAndRoundTripOfACube)
{
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, DriverDeleter> driver{new RecordingDriver(log, nullptr)};
    const core::u32 mask = (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL);
    boost::intrusive_ptr<scene::IMesh> cube = scene::createCubeMesh(mask, driver.get(), 3.0f);
    const boost::intrusive_ptr<const scene::CMeshBuffer> source = cube->getMeshBuffer(0);
    struct Case
    {
        bool flags;
        core::u32 offsets[3];
        core::u32 stride;
    };
    for (const Case c : {Case{false, {0, 12, 16}, 20}, Case{true, {0, 6, 10}, 16}})
    {
        boost::intrusive_ptr<scene::CMeshBuffer> q =
            core::createQuantizedBuffer(source, c.flags, c.flags, driver.get());
        const CVertexStreams& s = *q->Streams;
        EXPECT_EQ(s.begin()[0].Offset, c.offsets[0]);
        EXPECT_EQ(s.begin()[1].Offset, c.offsets[1]);  // texture coordinates
        EXPECT_EQ(s.begin()[2].Offset, c.offsets[2]);  // normal
        EXPECT_EQ(s.begin()[0].Stride, c.stride);
        EXPECT_EQ(q->Primitives.IndexBuffer, source->Primitives.IndexBuffer);
        core::aabbox3df box;
        s.computeBoundingBox(0, 24, box);
        EXPECT_NEAR(box.maxEdge.x, 1.5f, 1e-3f);
        EXPECT_NEAR(box.minEdge.z, -1.5f, 1e-3f);
    }
}

/// Runs overridePrimitiveStream into a fresh 16-bit destination and returns the indices.
std::vector<core::u16> rewrite(IVideoDriver& driver, const CPrimitiveStream& source,
                               core::u32 first, core::u32 end, core::s32 offset)
{
    std::vector<core::u16> storage(32, 0xEEEE);
    CPrimitiveStream destination(
        EPT_TRIANGLES, driver.createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 64, storage.data(), false),
        0, EIT_16BIT);
    core::overridePrimitiveStream(source, first, end, destination, 0, offset);
    std::vector<core::u16> written;
    for (const core::u16 i : storage)
    {
        if (i != 0xEEEE)
        {
            written.push_back(i);
        }
    }
    return written;
}

TEST(overridePrimitiveStreamTest, RewriteTables)
{
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, DriverDeleter> driver{new RecordingDriver(log, nullptr)};
    core::u16 strip[4] = {0, 1, 2, 3};
    core::u16 fan[4] = {5, 6, 7, 8};
    const auto indexed = [&](E_PRIMITIVE_TYPE type, core::u16* data)
    {
        CPrimitiveStream p(type, driver->createBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 8, data, false),
                           0, EIT_16BIT);
        p.Count = 4;
        return p;
    };
    struct Case
    {
        CPrimitiveStream source;
        core::s32 offset;
        std::vector<core::u16> expected;
    };
    const Case cases[] = {
        {indexed(EPT_TRIANGLE_STRIP, strip), 10, {10, 11, 12, 12, 11, 13}},
        {indexed(EPT_TRIANGLE_FAN, fan), 0, {5, 6, 7, 5, 7, 8}},
        {CPrimitiveStream(EPT_TRIANGLE_STRIP, 0, 4), 0, {0, 1, 2, 1, 3, 2}},
        {CPrimitiveStream(EPT_TRIANGLE_FAN, 0, 5), 0, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {CPrimitiveStream(EPT_TRIANGLES, 0, 6), 4, {4, 5, 6, 7, 8, 9}},
        {CPrimitiveStream(EPT_LINES, 0, 6), 0, {}},
        {CPrimitiveStream(EPT_TRIANGLE_FAN, 0, 2), 0, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rewrite(*driver, c.source, 0, 2, c.offset), c.expected) << c.source.PrimitiveType;
    }
}

}  // namespace
