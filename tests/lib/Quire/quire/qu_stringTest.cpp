#include "quire/qu_string.h"

#include "quire/hash_functions.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(QuStringTest, StorageFollowsTheLength)
{
    const long before = quire_test::LiveBlocks();
    {
        struct Case
        {
            int length;
            int heapCapacity;  // 0 while inline
        } cases[] = {{0, 0}, {14, 0}, {15, 16}, {31, 32}, {32, 48}, {14, 0}, {3, 0}};
        quire::qu_string text;
        for (const Case& c : cases)
        {
            const std::string expected(static_cast<size_t>(c.length), 'x');
            text = expected.c_str();
            EXPECT_EQ(text.length(), c.length);
            EXPECT_EQ(text.heap_capacity(), c.heapCapacity) << c.length;
            EXPECT_STREQ(text.c_str(), expected.c_str());
            EXPECT_EQ(quire_test::LiveBlocks(), before + (c.heapCapacity > 0 ? 1 : 0));
        }
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
}

TEST(QuStringTest, ResizeKeepsLeadingCharactersAcrossTheInlineLimit)
{
    quire::qu_string text("abcdefghijklmn");  // 14: inline
    text += "opq";
    EXPECT_STREQ(text.c_str(), "abcdefghijklmnopq");
    text.resize(5);
    EXPECT_STREQ(text.c_str(), "abcde");
    EXPECT_EQ(text.heap_capacity(), 0);
    text += text;
    EXPECT_STREQ(text.c_str(), "abcdeabcde");
    const quire::qu_string exact("a\0b", 3);
    EXPECT_EQ(exact.length(), 3);
    // Appending a string keeps its zero bytes, also when it is the string itself.
    quire::qu_string joined("x");
    joined += exact;
    joined += joined;
    EXPECT_EQ(joined, quire::qu_string("xa\0bxa\0b", 8));
}

TEST(QuStringTest, CaseInsensitiveHashAndComparison)
{
    const quire::qu_string lower("hello");
    const quire::qu_string upper("HeLLo");
    EXPECT_EQ(lower.get_hashi(), upper.get_hashi());
    EXPECT_EQ(lower.get_hashi(), quire::bernstein_hash_case_insensitive("hello", 5) & 0xFFFFFF);
    EXPECT_FALSE(lower == upper);
    EXPECT_TRUE(quire::qu_stringi(lower) == quire::qu_stringi(upper));
    EXPECT_FALSE(quire::qu_stringi(lower) == quire::qu_stringi("help"));
    EXPECT_FALSE(quire::qu_stringi(lower) == quire::qu_stringi("HELLP"));
    EXPECT_TRUE(quire::qu_stringi("a text longer than inline") ==
                quire::qu_stringi("A TEXT LONGER THAN INLINE"));
}

TEST(QuStringTest, HashAndPermanentFlagOnCopyAndAssignment)
{
    quire::qu_string name("name");
    name.set_permanent(true);
    const quire::qu_string copy(name);
    EXPECT_FALSE(copy.is_permanent());
    EXPECT_EQ(copy.get_hashi(), name.get_hashi());

    quire::qu_string target("other");
    target.set_permanent(true);
    target = quire::qu_string("NAME");
    EXPECT_TRUE(target.is_permanent());
    EXPECT_EQ(target.get_hashi(), name.get_hashi());
    // Changing the text drops the cached hash.
    target += "s";
    EXPECT_EQ(target.get_hashi(), quire::qu_string("names").get_hashi());
}

TEST(QuStringTest, AppendingACharacterAndCountingUtf8Characters)
{
    quire::qu_string text("ab");
    const unsigned int before = text.get_hashi();
    text += 'c';
    text += '\0';  // appends nothing
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_NE(text.get_hashi(), before);  // the cached hash follows the new text
    EXPECT_EQ(quire::qu_string("h\xC3\xA9llo \xE2\x82\xAC").utf8_length(), 7);
    EXPECT_EQ(quire::qu_string("h\xC3\xA9llo \xE2\x82\xAC").length(), 10);
    EXPECT_TRUE(quire::qu_string("b") > quire::qu_string("a"));
    EXPECT_FALSE(quire::qu_string("B") > quire::qu_string("a"));
}

}  // namespace
