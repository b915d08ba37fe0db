#include "quire/formatUtfText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Format(const char* src, bool cjk, char marker = -1)
{
    char buffer[256];
    const std::size_t length = quire::format_utf_text(src, buffer, sizeof(buffer), marker, cjk);
    EXPECT_EQ(length, std::string(buffer).size());
    return buffer;
}

struct PunctuationCase
{
    const char* src;
    bool cjk;
    const char* expected;
};

TEST(formatUtfText, SpacesBeforePunctuationStopBreaking)
{
    const PunctuationCase cases[] = {
        {"Gold : 5", false, "Gold\xC2\xA0: 5"},
        {"a ;b !c .d ?e", false, "a\xC2\xA0;b\xC2\xA0!c\xC2\xA0.d\xC2\xA0?e"},
        // The listed bytes that follow a space in some encodings of full-width punctuation.
        {"a \x81 b \x82 c \x9A d \x9F e \xA6", false,
         "a\xC2\xA0\x81 b\xC2\xA0\x82 c\xC2\xA0\x9A d\xC2\xA0\x9F e\xC2\xA0\xA6"},
        {"a , b", false, "a , b"},
        {"end ", false, "end "},
        {"Why?Now!", false, "Why?Now!"},
        // CJK: a space after every question and exclamation mark, even before another space.
        {"Why?Now!", true, "Why? Now! "},
        {"Who ?x", true, "Who\xC2\xA0? x"},
        {"a? b", true, "a?  b"},
    };
    for (const PunctuationCase& c : cases)
    {
        EXPECT_EQ(Format(c.src, c.cjk), c.expected) << c.src;
    }
}

TEST(formatUtfText, OnlyTheMarkerByteBecomesABreakableSpace)
{
    EXPECT_EQ(Format("a\xFF"
                     "b",
                     false),
              "a\x11"
              "b");
    EXPECT_EQ(Format("\xC3\xA9\xE6\x97\xA5", false), "\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(Format("a-b", false, '-'),
              "a\x11"
              "b");
}

TEST(formatUtfText, ResultLongerThanTheBufferIsCutAndMeasured)
{
    char buffer[5];
    EXPECT_EQ(quire::format_utf_text("ab ?cd", buffer, sizeof(buffer), -1, false), 7u);
    EXPECT_STREQ(buffer, "ab\xC2\xA0");
    // A measuring call writes nothing.
    EXPECT_EQ(quire::format_utf_text("x !", nullptr, 0, -1, true), 5u);
    EXPECT_EQ(quire::format_utf_text(nullptr, buffer, sizeof(buffer), -1, false), 0u);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
