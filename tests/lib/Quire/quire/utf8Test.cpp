#include "quire/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Utf8Test, DecodesAndStopsWhereTheSequenceEnds)
{
    struct Case
    {
        std::string bytes;
        std::uint32_t codePoint;
        int advance;
    } cases[] = {
        {"A", 'A', 1},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xC3\xA9", 0xE9, 2},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
        {"\xC0\x80", quire::REPLACEMENT_CHARACTER, 2},      // overlong
        {"\xE0\x80\x80", quire::REPLACEMENT_CHARACTER, 3},  // overlong
        {"\xED\xA0\x80", quire::REPLACEMENT_CHARACTER, 3},  // surrogate
        {"\xEF\xBF\xBE", quire::REPLACEMENT_CHARACTER, 3},  // U+FFFE
        {"\xE2\x41", quire::REPLACEMENT_CHARACTER, 1},      // stops on the 0x41
        {"\x80", quire::REPLACEMENT_CHARACTER, 1},          // stray continuation
        {"\xFF", quire::REPLACEMENT_CHARACTER, 1},
        {std::string("\xE2\x82\0", 3), 0, 2},  // stops on the zero
        {std::string("\0", 1), 0, 0},
    };
    for (const Case& c : cases)
    {
        const char* p = c.bytes.c_str();
        EXPECT_EQ(quire::decode_next_unicode_character(&p), c.codePoint) << c.advance;
        EXPECT_EQ(p - c.bytes.c_str(), c.advance) << std::hex << c.codePoint;
    }
}

TEST(Utf8Test, EncodingRoundTripsThroughDecoding)
{
    for (std::uint32_t codePoint : {0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFDu, 0x10000u,
                                    0x1FFFFFu, 0x200000u, 0x3FFFFFFu, 0x4000000u, 0x7FFFFFFFu})
    {
        char buffer[8] = {};
        int length = 0;
        quire::encode_unicode_character(buffer, &length, codePoint);
        const char* p = buffer;
        EXPECT_EQ(quire::decode_next_unicode_character(&p), codePoint) << std::hex << codePoint;
        EXPECT_EQ(p - buffer, length);
    }
    char buffer[8] = {};
    int length = 0;
    quire::encode_unicode_character(buffer, &length, 0x80000000u);
    EXPECT_EQ(length, 0);
}

}  // namespace
