#include "Utils/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

TEST(Utf8TextTest, CutsNeverSplitACharacter)
{
    // "aé€😀": 1 + 2 + 3 + 4 bytes.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const struct
    {
        std::size_t maxBytes;
        std::size_t bytes;
    } byBytes[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {99, 10}};
    for (const auto& cut : byBytes)
    {
        EXPECT_EQ(Utf8PrefixBytes(text.data(), text.size(), cut.maxBytes), cut.bytes)
            << cut.maxBytes;
    }
    const std::size_t byChars[] = {0, 1, 3, 6, 10, 10};
    for (std::size_t chars = 0; chars < 6; ++chars)
    {
        EXPECT_EQ(Utf8PrefixOfChars(text.data(), text.size(), chars), byChars[chars]) << chars;
    }
    // A sequence cut short at the end or a stray continuation byte counts as it stands.
    EXPECT_EQ(Utf8PrefixOfChars("\xE2\x82", 2, 1), 2u);
    EXPECT_EQ(Utf8PrefixOfChars("\x82x", 2, 1), 1u);
}

TEST(Utf8TextTest, CopyCutTerminatesInsideTheBuffer)
{
    char buffer[6];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(Utf8CopyCut(buffer, sizeof(buffer), "ab\xE2\x82\xAC"), 5u);
    EXPECT_STREQ(buffer, "ab\xE2\x82\xAC");
    EXPECT_EQ(Utf8CopyCut(buffer, sizeof(buffer), "abc\xE2\x82\xAC"), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(Utf8CopyCut(buffer, sizeof(buffer), nullptr), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Utf8CopyCut(buffer, 0, "abc"), 0u);
}

}  // namespace
