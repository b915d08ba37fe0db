#include "Utils/StreamBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace
{

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(StreamBufferTest, WritesSplitAcrossBlocksAndReadBack)
{
    StreamBuffer stream;
    const auto first = Bytes(2047);
    const auto second = Bytes(3, 200);
    ASSERT_EQ(stream.write(first.data(), 2047), 2047u);
    ASSERT_EQ(stream.write(second.data(), 3), 3u);
    EXPECT_EQ(stream.size(), 2050u);
    EXPECT_EQ(stream.size(0), 2048u);
    EXPECT_EQ(stream.size(1), 2u);
    EXPECT_EQ(stream.size(2), 0u);
    EXPECT_EQ(stream.size(-1), 0u);

    stream.seek(2046);
    std::uint8_t out[10] = {};
    EXPECT_EQ(stream.peek(out, 10), 4u);
    EXPECT_EQ(out[0], first[2046]);
    EXPECT_EQ(out[1], 200);
    EXPECT_EQ(out[3], 202);
    EXPECT_EQ(stream.tell(), 2046u);
    EXPECT_EQ(stream.read(out, 10), 4u);
    EXPECT_EQ(stream.tell(), 2050u);
    EXPECT_EQ(stream.read(out, 10), 0u);
}

TEST(StreamBufferTest, LongWritesSpanManyBlocksAndOverwriteInPlace)
{
    StreamBuffer stream;
    const auto bytes = Bytes(5000);
    ASSERT_EQ(stream.write(bytes.data(), 5000), 5000u);
    stream.seekWrite(2040);
    const std::uint8_t patch[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(stream.write(patch, 16), 16u);
    EXPECT_EQ(stream.size(), 5000u);
    EXPECT_EQ(stream.tell(), 0u) << "writing never moves the read position";

    std::vector<std::uint8_t> back(5000);
    ASSERT_EQ(stream.read(back.data(), 5000), 5000u);
    for (std::size_t i = 0; i < 5000; ++i)
    {
        const std::uint8_t expected = (i >= 2040 && i < 2056) ? 9 : bytes[i];
        ASSERT_EQ(back[i], expected) << "at " << i;
    }
}

TEST(StreamBufferTest, PositionsAreClampedToTheSize)
{
    StreamBuffer stream;
    const auto bytes = Bytes(100);
    ASSERT_EQ(stream.write(bytes.data(), 100), 100u);
    stream.seek(5000);
    EXPECT_EQ(stream.tell(), 100u);
    std::uint8_t out[4];
    EXPECT_EQ(stream.read(out, 4), 0u);
    stream.seek(90);
    stream.skip(50);
    EXPECT_EQ(stream.tell(), 100u);
    stream.seekWrite(1000);
    EXPECT_EQ(stream.tellWrite(), 100u);
    EXPECT_TRUE(stream.canRead());
    EXPECT_FALSE(stream.canWrite());
}

TEST(StreamBufferTest, ClearStartsOver)
{
    StreamBuffer stream;
    stream.expand(10);
    const auto bytes = Bytes(3000);
    ASSERT_EQ(stream.write(bytes.data(), 3000), 3000u);
    stream.clear();
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_EQ(stream.blockSize(), 2048u);
    EXPECT_FALSE(stream.isStatic());
    ASSERT_EQ(stream.write(bytes.data(), 1), 1u);
    EXPECT_EQ(stream.tellWrite(), 1u);
    std::uint8_t out = 99;
    EXPECT_EQ(stream.read(&out, 1), 1u);
    EXPECT_EQ(out, 0);
}

// A file-like source: one shared position, as the game's file handles have.
class MemorySource : public IStreamBase
{
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::uint32_t size() const override { return static_cast<std::uint32_t>(m_bytes.size()); }
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }
    std::uint32_t peek(void* dst, std::uint32_t n) const override
    {
        const std::uint32_t count = std::min(n, size() - m_pos);
        std::copy_n(m_bytes.begin() + m_pos, count, static_cast<std::uint8_t*>(dst));
        return count;
    }
    std::uint32_t read(void* dst, std::uint32_t n) override
    {
        const std::uint32_t count = peek(dst, n);
        m_pos += count;
        return count;
    }
    std::uint32_t write(const void*, std::uint32_t) override { return 0; }
    void seek(std::uint32_t pos) override { m_pos = std::min(pos, size()); }
    std::uint32_t tell() const override { return m_pos; }
    void skip(std::uint32_t n) override { seek(m_pos + n); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_pos = 0;
};

TEST(StreamBufferTest, CopyOfAFileIsOneStaticBlock)
{
    const auto bytes = Bytes(5000);
    MemorySource file(bytes);
    StreamBuffer copy(&file);
    EXPECT_TRUE(copy.isStatic());
    EXPECT_EQ(copy.blockSize(), 5000u);
    EXPECT_EQ(copy.size(), 5000u);
    EXPECT_EQ(copy.tell(), 0u);
    EXPECT_EQ(copy.tellWrite(), 0u);
    ASSERT_NE(copy.data(), nullptr);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), copy.data()));
}

TEST(StreamBufferTest, CopyFromMidStreamTakesOnlyTheRest)
{
    MemorySource file(Bytes(100));
    file.seek(60);
    StreamBuffer copy(&file);
    EXPECT_EQ(copy.size(), 40u);
    std::uint8_t first = 0;
    ASSERT_EQ(copy.read(&first, 1), 1u);
    EXPECT_EQ(first, 60);
}

TEST(StreamBufferTest, EmptyCopiesAndExpandZeroStayUsable)
{
    MemorySource empty({});
    StreamBuffer fromEmpty(&empty);
    StreamBuffer fromNull(nullptr);
    StreamBuffer expanded;
    expanded.expand(0);
    for (StreamBuffer* stream : {&fromEmpty, &fromNull, &expanded})
    {
        EXPECT_EQ(stream->size(), 0u);
        EXPECT_NE(stream->blockSize(), 0u);
        std::uint8_t out[4];
        EXPECT_EQ(stream->read(out, 4), 0u);
        const auto bytes = Bytes(3000);
        ASSERT_EQ(stream->write(bytes.data(), 3000), 3000u);
        EXPECT_EQ(stream->size(), 3000u);
        std::vector<std::uint8_t> back(3000);
        ASSERT_EQ(stream->read(back.data(), 3000), 3000u);
        EXPECT_EQ(back, bytes);
    }
}

TEST(StreamBufferTest, ExpandedStreamGrowsByItsOwnBlockSize)
{
    StreamBuffer stream;
    stream.expand(100);
    const auto bytes = Bytes(250);
    ASSERT_EQ(stream.write(bytes.data(), 250), 250u);
    EXPECT_EQ(stream.blockSize(), 100u);
    EXPECT_EQ(stream.size(2), 50u);
    EXPECT_FALSE(stream.isStatic()) << "the content no longer fits one block";
    EXPECT_EQ(stream.data(), nullptr);
    std::vector<std::uint8_t> back(250);
    ASSERT_EQ(stream.read(back.data(), 250), 250u);
    EXPECT_EQ(back, bytes);
}

TEST(StreamBufferTest, DirectAccessNeedsAStaticStream)
{
    StreamBuffer stream;
    const auto bytes = Bytes(10);
    ASSERT_EQ(stream.write(bytes.data(), 10), 10u);
    EXPECT_EQ(stream.data(), nullptr);
}

}  // namespace
