#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

std::vector<std::uint8_t> Written(const NetBitStream& stream)
{
    std::vector<std::uint8_t> bytes((stream.GetWriteBits() + 7) / 8);
    EXPECT_EQ(stream.GetBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size())),
              static_cast<int>(bytes.size()));
    return bytes;
}

TEST(NetBitStreamTest, WorkedExamples)
{
    NetBitStream stream(16);
    stream.WriteBit(1);
    EXPECT_EQ(Written(stream), (std::vector<std::uint8_t>{0x80}));
    stream.WriteU32(0xABC, 12);
    EXPECT_EQ(stream.GetWriteBits(), 13u);
    EXPECT_EQ(Written(stream), (std::vector<std::uint8_t>{0xDE, 0x50}));

    NetBitStream word(16);
    word.WriteU32(0x1234, 16);
    EXPECT_EQ(Written(word), (std::vector<std::uint8_t>{0x34, 0x12}));

    NetBitStream three(16);
    three.WriteU32(5, 3);
    EXPECT_EQ(three.GetWriteBits(), 3u);
    EXPECT_EQ(Written(three), (std::vector<std::uint8_t>{0xA0}));
}

TEST(NetBitStreamTest, ValuesReadBackAtEveryWidthAndOffset)
{
    struct Case
    {
        std::uint32_t leadingBits;
        std::uint32_t value;
        std::uint32_t bits;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0, 0xFFFFFFFFu, 32, 0xFFFFFFFFu}, {1, 0xABC, 12, 0xABC}, {3, 0x12345678u, 32, 0x12345678u},
        {0, 0xFFFFFFFFu, 20, 0xFFFFF},     {7, 0x1FF, 9, 0x1FF},  {5, 1, 1, 1},
        {2, 0xDEADBEEFu, 31, 0x5EADBEEFu}, {0, 0x5A, 0, 0},
    };
    for (const Case& c : cases)
    {
        NetBitStream stream(16);
        for (std::uint32_t i = 0; i < c.leadingBits; ++i)
        {
            stream.WriteBit(i % 2);
        }
        stream.WriteU32(c.value, c.bits);
        for (std::uint32_t i = 0; i < c.leadingBits; ++i)
        {
            EXPECT_EQ(stream.ReadBit(), i % 2);
        }
        const std::uint32_t before = stream.GetReadBits();
        EXPECT_EQ(stream.ReadU32(c.bits), c.expected) << c.leadingBits << " " << c.bits;
        EXPECT_EQ(stream.GetReadBits(), before + c.bits);
        EXPECT_EQ(stream.GetErrorFlags(), 0u);
    }
}

TEST(NetBitStreamTest, ChunkWritesNeedMoreThanOneFreeByte)
{
    NetBitStream stream(2);
    stream.WriteU32(0xAA, 8);
    EXPECT_EQ(stream.GetErrorFlags(), 0u);
    stream.WriteU32(0xBB, 8);
    EXPECT_EQ(stream.GetErrorFlags(), NetBitStream::ERROR_OVERFLOW);
    EXPECT_EQ(stream.GetWriteBits(), 8u);
    stream.WriteBit(1);
    EXPECT_EQ(stream.GetWriteBits(), 8u) << "an overflowed stream refuses every write";

    NetBitStream bits(2);
    bits.WriteU32(0xAA, 8);
    for (int i = 0; i < 8; ++i)
    {
        bits.WriteBit(1);
    }
    EXPECT_EQ(bits.GetErrorFlags(), 0u);
    EXPECT_EQ(Written(bits), (std::vector<std::uint8_t>{0xAA, 0xFF}));
}

TEST(NetBitStreamTest, ReadsPastTheWrittenData)
{
    NetBitStream stream(4);
    stream.WriteU32(3, 4);
    EXPECT_EQ(stream.ReadU32(0), 0u);
    EXPECT_EQ(stream.GetReadBits(), 0u);
    EXPECT_EQ(stream.ReadU32(4), 3u);
    EXPECT_EQ(stream.ReadBit(), 0u) << "inside the capacity, past the write position";
    EXPECT_EQ(stream.GetErrorFlags(), 0u);
    EXPECT_EQ(stream.ReadByte(1), 0u);
    EXPECT_EQ(stream.GetErrorFlags(), NetBitStream::ERROR_READ);
    for (int i = 0; i < 27; ++i)
    {
        static_cast<void>(stream.ReadBit());
    }
    EXPECT_EQ(stream.GetReadBits(), 32u);
    EXPECT_EQ(stream.ReadBit(), 0u);
    EXPECT_EQ(stream.GetReadBits(), 32u) << "the bit past the capacity is not read";
}

TEST(NetBitStreamTest, ByteArraysAndStreamsAtBitOffsets)
{
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0xFF};
    for (std::uint32_t offset : {0u, 3u, 8u})
    {
        NetBitStream stream(8);
        stream.WriteU32(0, offset);
        stream.WriteByteArray(bytes, sizeof(bytes));
        stream.WriteBit(1);
        std::uint8_t copy[4] = {};
        stream.ReadU32(offset);
        ASSERT_TRUE(stream.ReadByteArray(copy, sizeof(copy)));
        EXPECT_EQ(std::vector<std::uint8_t>(copy, copy + 4),
                  std::vector<std::uint8_t>(bytes, bytes + 4));
        EXPECT_EQ(stream.ReadBit(), 1u);
        EXPECT_FALSE(stream.ReadByteArray(copy, 1));
    }

    NetBitStream part(4);
    part.WriteU32(0x15, 5);
    NetBitStream whole(2);
    whole.WriteBit(1);
    whole.WriteStream(part);
    whole.WriteStream(part);
    whole.WriteStream(part);
    EXPECT_EQ(whole.GetWriteBits(), 16u) << "a stream may fill the buffer exactly";
    EXPECT_EQ(Written(whole), (std::vector<std::uint8_t>{0xD6, 0xB5}));
    EXPECT_EQ(part.GetWriteBits(), 5u);
    whole.WriteStream(part);
    EXPECT_EQ(whole.GetErrorFlags(), NetBitStream::ERROR_OVERFLOW);

    NetBitStream exact(4);
    exact.WriteByteArray(bytes, 4);
    EXPECT_EQ(exact.GetErrorFlags(), 0u) << "byte arrays may fill the buffer exactly";
}

TEST(NetBitStreamTest, Strings)
{
    NetBitStream stream(32);
    stream.WriteBit(1);
    stream.WriteString("hello world", 5);
    stream.WriteString("", 0);
    stream.ReadBit();
    EXPECT_EQ(stream.ReadString(), "hello");
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(stream.GetErrorFlags(), 0u);
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(stream.GetErrorFlags(), NetBitStream::ERROR_READ);

    const std::uint8_t cut[] = {10, 'a', 'b', 'c'};
    NetBitStream shortText(16);
    ASSERT_TRUE(shortText.SetBuffer(cut, sizeof(cut)));
    EXPECT_EQ(shortText.ReadString(), "");
    EXPECT_EQ(shortText.GetErrorFlags(), NetBitStream::ERROR_READ);
    EXPECT_EQ(shortText.GetReadBits(), 8u);

    const std::uint8_t zero[] = {4, 'a', 'b', 0, 'd'};
    NetBitStream inner(16);
    ASSERT_TRUE(inner.SetBuffer(zero, sizeof(zero)));
    EXPECT_EQ(inner.ReadString(), "ab");
    EXPECT_EQ(inner.GetReadBits(), 40u);

    NetBitStream longText(300);
    longText.WriteString(std::string(290, 'x'), 0);
    EXPECT_EQ(longText.GetWriteBits(), 8u * 256) << "the length field holds 255 at most";
    EXPECT_EQ(longText.ReadString(), std::string(255, 'x'));
}

TEST(NetBitStreamTest, RevertRestoresPositionsFlagsAndBytes)
{
    NetBitStream stream(4);
    stream.WriteU32(0x1F, 5);
    stream.ReadBit();
    const std::vector<std::uint8_t> before(stream.GetData(), stream.GetData() + 4);
    stream.SetRevertPoint();
    stream.WriteU32(0x7FF, 11);
    stream.WriteU32(0xFFFF, 16);
    stream.WriteBit(1);
    stream.ReadU32(20);
    ASSERT_NE(stream.GetErrorFlags(), 0u);
    stream.Revert();
    EXPECT_EQ(stream.GetWriteBits(), 5u);
    EXPECT_EQ(stream.GetReadBits(), 1u);
    EXPECT_EQ(stream.GetErrorFlags(), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + 4), before);
}

TEST(NetBitStreamTest, BufferCopiesAreChecked)
{
    NetBitStream stream(4);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(stream.SetBuffer(bytes, 5));
    EXPECT_EQ(stream.GetWriteBits(), 0u);
    ASSERT_TRUE(stream.SetBuffer(bytes, 3));
    std::uint8_t out[3] = {};
    EXPECT_EQ(stream.GetBuffer(out, 2), -1);
    EXPECT_EQ(stream.GetBuffer(out, 3), 3);

    ASSERT_TRUE(stream.SetBuffer(bytes, 1));
    EXPECT_EQ(stream.GetData()[1], 0) << "a shorter buffer leaves no old bytes behind";
    NetBitStream copy(stream);
    EXPECT_EQ(copy.GetWriteBits(), 8u);
    EXPECT_EQ(copy.ReadU32(8), 1u);

    NetBitStream empty(0);
    empty.WriteBit(1);
    EXPECT_EQ(empty.GetErrorFlags(), NetBitStream::ERROR_OVERFLOW);
    EXPECT_EQ(empty.ReadBit(), 0u);
}

}  // namespace
