#include "quire/stream.h"

#include "quire/qu_string.h"
#include "support/BitWriter.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

/// A stream over bytes in memory.
struct StreamOver
{
    explicit StreamOver(std::vector<std::uint8_t> bytes)
        : file(quire_test::MakeMemoryFile(std::move(bytes))), in(file.get())
    {
    }
    std::unique_ptr<quire::qu_file> file;
    quire::stream in;
};

TEST(StreamTest, BitFieldsAcrossBytes)
{
    StreamOver s({0xA5, 0x3C, 0xF8, 0xFF, 0x0F});
    EXPECT_EQ(s.in.read_uint(5), 0x14u);
    EXPECT_EQ(s.in.read_uint(3), 0x05u);
    EXPECT_EQ(s.in.read_uint(0), 0u);
    EXPECT_EQ(s.in.read_uint(8), 0x3Cu);
    EXPECT_EQ(s.in.read_sint(5), -1);  // 11111
    s.in.align();                      // drops 000
    EXPECT_EQ(s.in.read_sint(4), -1);  // 1111
    EXPECT_EQ(s.in.read_sint(4), 15 - 16);
    EXPECT_EQ(s.in.read_uint(1), 0u);
    EXPECT_FALSE(s.in.read_failed());

    StreamOver positive({0x78});
    EXPECT_EQ(positive.in.read_sint(5), 15);  // 01111
    // The narrowest signed field: its one bit is the sign.
    StreamOver single({0x80});
    EXPECT_EQ(single.in.read_sint(1), -1);
    EXPECT_EQ(single.in.read_sint(1), 0);
    // A byte read after 5 bits starts at the next byte.
    StreamOver skip({0xFF, 0x42});
    skip.in.read_uint(5);
    EXPECT_EQ(skip.in.read_u8(), 0x42);

    StreamOver wide({0xDE, 0xAD, 0xBE, 0xEF, 0x80, 0x00, 0x00, 0x00});
    EXPECT_EQ(wide.in.read_uint(32), 0xDEADBEEFu);
    EXPECT_EQ(wide.in.read_sint(32), INT32_MIN);
}

TEST(StreamTest, BadBitCountIsRefused)
{
    quire_test::LogCapture log;
    StreamOver s({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(s.in.read_uint(33), 0u);
    EXPECT_EQ(s.in.read_uint(-1), 0u);
    EXPECT_TRUE(s.in.read_failed());
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(s.in.get_position(), 0);
}

TEST(StreamTest, ByteAlignedNumbers)
{
    const float pi = 3.14159f;
    std::uint8_t piBytes[4];
    std::memcpy(piBytes, &pi, 4);
    const double e = 2.718281828459045;
    std::uint8_t eBytes[8];
    std::memcpy(eBytes, &e, 8);
    std::vector<std::uint8_t> bytes = {0xFE, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56,
                                       0x34, 0x12, 0x00, 0x80, 0xFF, 0xFF};
    bytes.insert(bytes.end(), piBytes, piBytes + 4);
    bytes.insert(bytes.end(), eBytes, eBytes + 8);
    for (std::uint16_t half : {0x3C00, 0x4000, 0xC000, 0x7C00})
    {
        bytes.push_back(static_cast<std::uint8_t>(half));
        bytes.push_back(static_cast<std::uint8_t>(half >> 8));
    }
    StreamOver s(bytes);
    EXPECT_EQ(s.in.read_s8(), -2);
    EXPECT_EQ(s.in.read_u16(), 0x1234);
    EXPECT_EQ(s.in.read_s16(), -2);
    EXPECT_EQ(s.in.read_u32(), 0x12345678u);
    EXPECT_EQ(s.in.read_fixed(), -0.5f);
    EXPECT_EQ(s.in.read_float(), pi);
    EXPECT_EQ(s.in.read_double(), e);
    for (float expected : {0.5f, 1.0f, -1.0f, 32768.0f})
    {
        EXPECT_EQ(s.in.read_float16(), expected);
    }
    EXPECT_FALSE(s.in.read_failed());
    EXPECT_EQ(s.in.read_u32(), 0u);  // past the end: zero, and the stream says so
    EXPECT_TRUE(s.in.read_failed());
}

TEST(StreamTest, VariableLengthNumbers)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t value;
        int length;
    } cases[] = {
        {{0x7F}, 127, 1},
        {{0x80, 0x01}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, 5},
        {{0x80, 0x80, 0x80, 0x80, 0xFF, 0x01}, 0xF0000000u, 5},
    };
    for (const Case& c : cases)
    {
        StreamOver s(c.bytes);
        EXPECT_EQ(s.in.read_vu32(), c.value);
        EXPECT_EQ(s.in.get_position(), c.length);
    }
}

TEST(StreamTest, Strings)
{
    StreamOver s({'a', 'b', 0, 3, 'x', 'y', 'z', 'p', 'q', 'r', 's'});
    quire::qu_string text;
    s.in.read_string(&text);
    EXPECT_TRUE(text == "ab");
    s.in.read_string_with_length(&text);
    EXPECT_TRUE(text == "xyz");
    s.in.read_string_with_length(0, &text);
    EXPECT_TRUE(text == "");
    EXPECT_EQ(s.in.get_position(), 7);
    s.in.read_string_with_length(2, &text);
    EXPECT_TRUE(text == "pq");
    // An unterminated string ends with the data.
    s.in.read_string(&text);
    EXPECT_TRUE(text == "rs");
    EXPECT_TRUE(s.in.read_failed());
}

TEST(StreamTest, TagsEndWhereTheirHeadersSay)
{
    std::vector<std::uint8_t> bytes = {0x40, 0x00,              // type 1, length 0
                                       0x7F, 0x00, 0, 0, 0, 0,  // type 1, long form, length 0
                                       0xC3, 0x00, 1, 2, 3,     // type 3, length 3
                                       0xFF, 0x0F, 3, 0, 0, 0,
                                       7,    8,    9,  // type 63, long form, length 3
                                       0x00, 0x00};    // end
    StreamOver s(bytes);
    struct Case
    {
        int type;
        int end;
    } cases[] = {{1, 2}, {1, 8}, {3, 13}, {63, 22}, {0, 24}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(s.in.open_tag(), c.type);
        EXPECT_EQ(s.in.get_tag_end_position(), c.end);
        if (c.type == 3)
        {
            s.in.read_u32();  // beyond the tag: closing moves back
        }
        s.in.close_tag();
        EXPECT_EQ(s.in.get_position(), c.end);
    }
    EXPECT_EQ(s.in.get_tag_depth(), 0);
}

TEST(StreamTest, NestedTagsAnswerForTheInnermost)
{
    // An outer tag of type 39 with 6 bytes holding one inner tag of type 1 and 2 bytes.
    StreamOver s({0xC6, 0x09, 0x42, 0x00, 0xAA, 0xBB, 0x00, 0x00, 0x40, 0x00});
    EXPECT_EQ(s.in.open_tag(), 39);
    EXPECT_EQ(s.in.open_tag(), 1);
    EXPECT_EQ(s.in.get_tag_end_position(), 6);
    s.in.close_tag();
    EXPECT_EQ(s.in.get_tag_end_position(), 8);
    s.in.close_tag();
    EXPECT_EQ(s.in.open_tag(), 1);
}

TEST(StreamTest, NegativeLongLengthOpensAnEmptyTagAndMarksTheStream)
{
    StreamOver s({0x7F, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x40, 0x00});
    EXPECT_EQ(s.in.open_tag(), 1);
    EXPECT_EQ(s.in.get_tag_end_position(), 6);
    EXPECT_TRUE(s.in.negative_length_read());
    s.in.close_tag();
    EXPECT_EQ(s.in.get_position(), 6);
    // A length reaching past the largest position is capped instead of wrapping.
    StreamOver huge({0x7F, 0x00, 0xFF, 0xFF, 0xFF, 0x7F});
    huge.in.open_tag();
    EXPECT_EQ(huge.in.get_tag_end_position(), 0x7FFFFFFF);
    EXPECT_FALSE(huge.in.negative_length_read());
}

TEST(StreamTest, StringsStayInsideTheirTag)
{
    quire_test::LogCapture log;
    // A tag of 3 bytes "abc" with no zero, then a tag holding "de\0".
    StreamOver s({0xC3, 0x00, 'a', 'b', 'c', 0xC3, 0x00, 'd', 'e', 0});
    quire::qu_string text;
    s.in.open_tag();
    s.in.read_string(&text);
    EXPECT_TRUE(text == "abc");
    EXPECT_TRUE(s.in.read_failed());
    s.in.close_tag();
    s.in.open_tag();
    EXPECT_FALSE(s.in.read_failed());  // each tag starts afresh
    // A declared length beyond the tag reads what the tag holds.
    s.in.read_string_with_length(1000000, &text);
    EXPECT_TRUE(text == "de");
    EXPECT_TRUE(s.in.read_failed());
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
