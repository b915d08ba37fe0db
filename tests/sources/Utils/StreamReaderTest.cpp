#include "Utils/StreamReader.h"

#include "Utils/StreamBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace
{

TEST(StreamReaderTest, WriteStringIsLengthThenBytes)
{
    StreamBuffer stream;
    ASSERT_TRUE(StreamReader::writeString(&stream, "abc", 3));
    std::uint8_t bytes[8] = {};
    ASSERT_EQ(stream.read(bytes, 8), 7u);
    const std::uint8_t expected[7] = {3, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_EQ(std::memcmp(bytes, expected, 7), 0);
}

TEST(StreamReaderTest, ReadStringFitsOrTruncates)
{
    struct Case
    {
        const char* text;
        std::uint32_t bufSize;
        bool whole;
        const char* got;
        std::uint32_t positionAfter;  // from the start of the length
    };
    const Case cases[] = {
        {"0123456789", 6, false, "01234", 4 + 5},  // the rest of the string stays unread
        {"0123456789", 11, true, "0123456789", 14},
        {"0123456789", 10, false, "012345678", 13},
        {"", 1, true, "", 4},
        {"", 64, true, "", 4},
    };
    for (const Case& c : cases)
    {
        StreamBuffer stream;
        ASSERT_TRUE(StreamReader::writeString(&stream, c.text,
                                              static_cast<std::uint32_t>(std::strlen(c.text))));
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(StreamReader::readString(&stream, buf, c.bufSize), c.whole) << c.text;
        EXPECT_STREQ(buf, c.got);
        EXPECT_EQ(stream.tell(), c.positionAfter);
    }
}

TEST(StreamReaderTest, ReadStringIsBoundedOnBadInput)
{
    char buf[8] = "xxxxxxx";
    StreamBuffer stream;
    ASSERT_TRUE(StreamReader::writeString(&stream, "abc", 3));

    // A zero-size or null buffer reads nothing.
    EXPECT_FALSE(StreamReader::readString(&stream, buf, 0));
    EXPECT_FALSE(StreamReader::readString(&stream, nullptr, 8));
    EXPECT_EQ(stream.tell(), 0u);
    EXPECT_EQ(buf[0], 'x');

    // A length beyond the bytes left reads what there is and reports false.
    StreamBuffer lying;
    ASSERT_TRUE(StreamReader::write(&lying, std::numeric_limits<std::uint32_t>::max()));
    ASSERT_TRUE(StreamReader::writeStringEx(&lying, "ab", 2));
    EXPECT_FALSE(StreamReader::readString(&lying, buf, sizeof buf));
    EXPECT_STREQ(buf, "ab");

    // Fewer than four bytes for the length: an empty string, reported as not read.
    StreamBuffer shortLength;
    ASSERT_TRUE(StreamReader::writeStringEx(&shortLength, "ab", 2));
    EXPECT_FALSE(StreamReader::readString(&shortLength, buf, sizeof buf));
    EXPECT_STREQ(buf, "");

    EXPECT_FALSE(StreamReader::readString(nullptr, buf, sizeof buf));
}

TEST(StreamReaderTest, ReadStringExNeedsAllBytes)
{
    StreamBuffer stream;
    ASSERT_TRUE(StreamReader::writeStringEx(&stream, "TAGS", 4));
    char tag[4];
    EXPECT_TRUE(StreamReader::readStringEx(&stream, tag, 4));
    EXPECT_EQ(std::memcmp(tag, "TAGS", 4), 0);
    stream.seek(2);
    EXPECT_FALSE(StreamReader::readStringEx(&stream, tag, 4));
}

enum class Colour : std::uint16_t
{
    Red = 1,
    Blue = 0x1234
};

TEST(StreamReaderTest, TypedValuesRoundTripLittleEndian)
{
    StreamBuffer stream;
    ASSERT_TRUE(StreamReader::write(&stream, std::int8_t{-5}));
    ASSERT_TRUE(StreamReader::write(&stream, std::uint16_t{0xBEEF}));
    ASSERT_TRUE(StreamReader::write(&stream, std::int32_t{-123456}));
    ASSERT_TRUE(StreamReader::write(&stream, std::uint32_t{0x01020304}));
    ASSERT_TRUE(StreamReader::write(&stream, std::int64_t{-9000000000}));
    ASSERT_TRUE(StreamReader::write(&stream, 1.5f));
    ASSERT_TRUE(StreamReader::write(&stream, -2.25));
    ASSERT_TRUE(StreamReader::write(&stream, true));
    ASSERT_TRUE(StreamReader::write(&stream, Colour::Blue));
    EXPECT_EQ(stream.size(), 1u + 2 + 4 + 4 + 8 + 4 + 8 + 1 + 2);

    // The u32 lies at byte 7, least significant byte first.
    std::uint8_t raw[4];
    stream.seek(7);
    ASSERT_EQ(stream.peek(raw, 4), 4u);
    EXPECT_EQ(raw[0], 0x04);
    EXPECT_EQ(raw[3], 0x01);
    stream.seek(0);

    std::int8_t s8 = 0;
    std::uint16_t u16 = 0;
    std::int32_t s32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t s64 = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    Colour colour = Colour::Red;
    EXPECT_TRUE(StreamReader::read(&stream, s8));
    EXPECT_TRUE(StreamReader::read(&stream, u16));
    EXPECT_TRUE(StreamReader::read(&stream, s32));
    EXPECT_TRUE(StreamReader::read(&stream, u32));
    EXPECT_TRUE(StreamReader::read(&stream, s64));
    EXPECT_TRUE(StreamReader::read(&stream, f));
    EXPECT_TRUE(StreamReader::read(&stream, d));
    EXPECT_TRUE(StreamReader::read(&stream, b));
    EXPECT_TRUE(StreamReader::read(&stream, colour));
    EXPECT_EQ(s8, -5);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(s32, -123456);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(s64, -9000000000);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_TRUE(b);
    EXPECT_EQ(colour, Colour::Blue);
}

TEST(StreamReaderTest, ShortTypedReadGivesZero)
{
    StreamBuffer stream;
    ASSERT_TRUE(StreamReader::write(&stream, std::uint16_t{7}));
    std::uint32_t value = 99;
    EXPECT_FALSE(StreamReader::read(&stream, value));
    EXPECT_EQ(value, 0u);

    // Any non-zero byte reads as true, without an invalid bool.
    StreamBuffer byte;
    ASSERT_TRUE(StreamReader::write(&byte, std::uint8_t{2}));
    bool flag = false;
    EXPECT_TRUE(StreamReader::read(&byte, flag));
    EXPECT_TRUE(flag);
}

TEST(StreamReaderTest, CountsAreBoundedByTheBytesLeft)
{
    StreamBuffer stream;
    ASSERT_TRUE(StreamReader::write(&stream, std::uint32_t{3}));
    ASSERT_TRUE(StreamReader::write(&stream, std::uint64_t{0}));
    std::uint32_t count = 0;
    EXPECT_TRUE(StreamReader::readCount(&stream, count, 2));
    EXPECT_EQ(count, 3u);
    stream.seek(0);
    EXPECT_FALSE(StreamReader::readCount(&stream, count, 4)) << "3 x 4 bytes in 8 left";
    EXPECT_EQ(count, 0u);

    StreamBuffer huge;
    ASSERT_TRUE(StreamReader::write(&huge, std::numeric_limits<std::uint32_t>::max()));
    EXPECT_FALSE(StreamReader::readCount(&huge, count, std::numeric_limits<std::uint32_t>::max()));
    EXPECT_EQ(StreamReader::bytesLeft(nullptr), 0u);
}

}  // namespace
