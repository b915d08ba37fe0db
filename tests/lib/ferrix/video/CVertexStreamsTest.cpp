#include "ferrix/video/CVertexStreams.h"

#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;

constexpr u32 bit(u32 attribute)
{
    return 1u << attribute;
}

boost::intrusive_ptr<IBuffer> clientBuffer(u32 size)
{
    void* bytes = FerrixAlloc(size, ferrix::memory::EMH_DEFAULT);
    std::memset(bytes, 0, size);
    return new CNullDriver::CBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, size, bytes,
                                    IBuffer::EF_OWNS_DATA);
}

TEST(CVertexStreamsTest, AllocateVariantsFixMaskCountsAndStreamOrder)
{
    const auto empty = CVertexStreams::allocate(0u);
    EXPECT_EQ(empty->getAttributeMask(), bit(EVA_POSITION));
    EXPECT_EQ(empty->getStreamCount(), 1);
    EXPECT_EQ(empty->getTexCoordCount(), 0);
    EXPECT_EQ(empty->getFlags(), 3);
    EXPECT_EQ(empty->begin()->ValueType, EVAVT_NONE);

    const auto byMask =
        CVertexStreams::allocate(bit(EVA_COLOR0) | bit(EVA_TEXCOORD0) | bit(EVA_TEXCOORD3));
    EXPECT_EQ(byMask->getTexCoordCount(), 2);
    ASSERT_EQ(byMask->getStreamCount(), 4);
    const u32 order[] = {EVA_POSITION, EVA_TEXCOORD0, EVA_TEXCOORD3, EVA_COLOR0};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(byMask->begin()[i].Attribute, order[i]);
    }

    // Texture bits beyond the count stay streams; the table is sized for the count.
    const auto bySets = CVertexStreams::allocate(static_cast<ferrix::core::u8>(2),
                                                 bit(EVA_TEXCOORD5) | 0xC0000000u);
    EXPECT_EQ(bySets->getAttributeMask(),
              bit(EVA_POSITION) | bit(EVA_TEXCOORD0) | bit(EVA_TEXCOORD1) | bit(EVA_TEXCOORD5));
    EXPECT_EQ(bySets->getTexCoordCount(), 2);
    EXPECT_EQ(bySets->getStream(EVA_NORMAL), bySets->end());
}

TEST(CVertexStreamsTest, SetupStreamsInterleavesWithDefaultTypes)
{
    auto streams = CVertexStreams::allocate(bit(EVA_TEXCOORD0) | bit(EVA_COLOR0) | bit(EVA_NORMAL));
    const auto buffer = clientBuffer(64);
    const u32 mask = bit(EVA_POSITION) | bit(EVA_TEXCOORD0) | bit(EVA_COLOR0);
    EXPECT_EQ(streams->setupStreams(buffer, mask), 24);

    const SVertexStream* position = streams->getStream(EVA_POSITION);
    const SVertexStream* uv = streams->getStream(EVA_TEXCOORD0);
    const SVertexStream* color = streams->getStream(EVA_COLOR0);
    const SVertexStream* normal = streams->getStream(EVA_NORMAL);
    EXPECT_EQ(position->Offset, 0u);
    EXPECT_EQ(uv->Offset, 12u);
    EXPECT_EQ(color->Offset, 20u);
    for (const SVertexStream* s : {position, uv, color})
    {
        EXPECT_EQ(s->Stride, 24);
        EXPECT_EQ(s->Buffer, buffer);
    }
    EXPECT_EQ(color->ValueType, EVAVT_UBYTE);
    EXPECT_EQ(color->ComponentCount, 4);
    EXPECT_FALSE(normal->Buffer);
    EXPECT_EQ(normal->ValueType, EVAVT_NONE);
    EXPECT_EQ(streams->getActiveAttributeMask(), mask);
    EXPECT_TRUE(streams->isHomogeneous());
}

TEST(CVertexStreamsTest, HomogeneityIgnoresPairsWithAnEmptyStream)
{
    const auto a = clientBuffer(16);
    const auto b = clientBuffer(16);
    struct Case
    {
        boost::intrusive_ptr<IBuffer> buffers[3];
        bool homogeneous;
    };
    const Case cases[] = {{{a, nullptr, b}, true}, {{a, a, b}, false}, {{a, nullptr, a}, true}};
    for (const Case& c : cases)
    {
        auto streams = CVertexStreams::allocate(bit(EVA_TEXCOORD0) | bit(EVA_NORMAL));
        for (u32 i = 0; i < 3; ++i)
        {
            SVertexStreamData data;
            data.Buffer = c.buffers[i];
            streams->setStream(i, data, false);
        }
        EXPECT_EQ(streams->isHomogeneous(), c.homogeneous);
        streams->updateHomogeneityInternal(true);
        EXPECT_FALSE(streams->isHomogeneous());
    }
}

TEST(CVertexStreamsTest, SetStreamsAndCopyStreamsReportTheAttributesHandled)
{
    auto source = CVertexStreams::allocate(bit(EVA_TEXCOORD0) | bit(EVA_COLOR0));
    const auto sourceBuffer = clientBuffer(3 * 24);
    source->setupStreams(sourceBuffer, source->getAttributeMask());
    auto* bytes = static_cast<ferrix::core::u8*>(sourceBuffer->getLocalCopy());
    for (u32 i = 0; i < 3 * 24; ++i)
    {
        bytes[i] = static_cast<ferrix::core::u8>(i);
    }

    auto target = CVertexStreams::allocate(bit(EVA_TEXCOORD0) | bit(EVA_COLOR0));
    EXPECT_EQ(target->setStreams(*source, bit(EVA_NORMAL), 0, false), 0u);
    EXPECT_FALSE(target->begin()->Buffer);

    const auto targetBuffer = clientBuffer(4 * 24);
    target->setupStreams(targetBuffer, target->getAttributeMask());
    target->getStream(EVA_TEXCOORD0)->ValueType = EVAVT_SHORT;
    const u32 copied = target->copyStreams(*source, 1, 3, 2, ~0u);
    EXPECT_EQ(copied, bit(EVA_POSITION) | bit(EVA_COLOR0));
    const auto* out = static_cast<const ferrix::core::u8*>(targetBuffer->getLocalCopy());
    EXPECT_EQ(std::memcmp(out + 2 * 24, bytes + 24, 12), 0);
    EXPECT_EQ(std::memcmp(out + 3 * 24 + 20, bytes + 2 * 24 + 20, 4), 0);
    EXPECT_EQ(out[2 * 24 + 12], 0);

    auto moved = CVertexStreams::allocate(bit(EVA_COLOR0));
    EXPECT_EQ(moved->setStreams(*source, ~0u, 8, false), bit(EVA_POSITION) | bit(EVA_COLOR0));
    EXPECT_EQ(moved->getStream(EVA_COLOR0)->Offset, 28u);
    EXPECT_EQ(sourceBuffer->getReferenceCount(), 1 + 3 + 2);
}

TEST(CVertexStreamsTest, BoundingBoxIsDequantisedAndCloneSharesBuffers)
{
    auto streams = CVertexStreams::allocate(0u);
    const auto buffer = clientBuffer(3 * 6);
    SVertexStreamData data;
    data.Buffer = buffer;
    data.ValueType = EVAVT_SHORT;
    data.ComponentCount = 3;
    data.Stride = 6;
    streams->setStream(0u, data, false);
    const ferrix::core::s16 values[9] = {1, -2, 3, 4, 5, -6, 100, 100, 100};
    std::memcpy(buffer->getLocalCopy(), values, sizeof(values));
    streams->setFlags(streams->getFlags() | CVertexStreams::EF_QUANTIZED_BASE);
    streams->getDequantizationScale(0) = ferrix::core::vector3df(0.5f, 0.5f, 0.5f);
    streams->getDequantizationOffset(0) = ferrix::core::vector3df(10.0f, 0.0f, 0.0f);

    ferrix::core::aabbox3df box;
    streams->computeBoundingBox(0, 2, box);
    EXPECT_EQ(box.minEdge, ferrix::core::vector3df(10.5f, -1.0f, -3.0f));
    EXPECT_EQ(box.maxEdge, ferrix::core::vector3df(12.0f, 2.5f, 1.5f));
    EXPECT_EQ(buffer->getMapCount(), 0u);

    const auto copy = streams->clone();
    EXPECT_EQ(copy->begin()->Buffer, buffer);
    EXPECT_EQ(copy->getFlags(), streams->getFlags());
    EXPECT_EQ(copy->getDequantizationOffset(0).x, 10.0f);
}

}  // namespace
