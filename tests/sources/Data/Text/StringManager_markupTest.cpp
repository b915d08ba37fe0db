#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "TextSheetFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

/// Language packs of the fixture.
constexpr std::uint32_t ENGLISH = 0;
constexpr std::uint32_t FRENCH = 1;
constexpr std::uint32_t GERMAN = 2;
constexpr std::uint32_t KOREAN = 5;

const std::string NBSP = "\xC2\xA0";

class StringManagerMarkupTest : public ::testing::Test, protected TextSheetFixture
{
protected:
    std::string Colors(const char* text, bool* changed = nullptr)
    {
        std::string out;
        const bool result = m_manager.parseColors(out, text);
        if (changed != nullptr)
        {
            *changed = result;
        }
        return out;
    }

    template <class... Args>
    std::string Parse(const char* format, Args... args)
    {
        std::string out;
        (void)m_manager.parse(out, format, args...);
        return out;
    }

    std::string ParseEx(const char* format, const VarArgs& args)
    {
        std::string out;
        (void)m_manager.parseEx(out, format, args);
        return out;
    }
};

// ---- parseColors ----

TEST_F(StringManagerMarkupTest, ColourAndLineMarkupBecomesFontTags)
{
    struct Case
    {
        const char* text;
        const char* expected;
        bool changed;
    };
    const Case cases[] = {
        {"^0a^1b^2c^3d^4e",
         "<font color=\"#FFFFFF\">a<font color=\"#9CFF9A\">b<font color=\"#9ADEFF\">c"
         "<font color=\"#D49AFF\">d<font color=\"#FFE89A\">e",
         true},
        {"^5^6^7^8^9",
         "<font color=\"#00FFFF\"><font color=\"#FF0000\"><font color=\"#666666\">"
         "<font color=\"#333333\"><font color=\"#AAAAAA\">",
         true},
        {"a^nb^r", "a\nb</font>", true},
        {"a|b",
         "a\x11"
         "b",
         true},
        // Argument escapes stay for parse; they alone are no change.
        {"^#^*^^^d^f^g^h^i^k^p^s^t^v", "^#^*^^^d^f^g^h^i^k^p^s^t^v", false},
        // Anything else goes with its '^', and so does a '^' at the end.
        {"x^my^$z^|^", "xyz", false},
        {"plain", "plain", false},
    };
    for (const Case& c : cases)
    {
        bool changed = !c.changed;
        EXPECT_EQ(Colors(c.text, &changed), c.expected) << c.text;
        EXPECT_EQ(changed, c.changed) << c.text;
    }
}

TEST_F(StringManagerMarkupTest, ParseColorsAppendsAndPassesTheWholeOutput)
{
    std::string out = "Who ?";
    EXPECT_FALSE(m_manager.parseColors(out, nullptr));
    EXPECT_FALSE(m_manager.parseColors(out, ""));
    EXPECT_EQ(out, "Who ?");
    EXPECT_TRUE(m_manager.parseColors(out, "|"));
    EXPECT_EQ(out, "Who" + NBSP + "?\x11");
}

TEST_F(StringManagerMarkupTest, SheetStringsAreRewrittenOnlyWhenTheMarkupChanged)
{
    const char* expected[] = {
        "<font color=\"#9CFF9A\">Gold</font>: ^d",
        "#!SNL!#",
        "Damage ^m^$ ^d",  // argument escapes only: kept whole, ^m and ^$ included
        "<font color=\"#9ADEFF\">Hit\nx\x11y",  // with colour markup ^m, ^$ and ^z go
        "Who ?",                                // no markup: no punctuation pass either
    };
    for (int index = 0; index < 5; ++index)
    {
        EXPECT_STREQ(m_manager.getStringIdx(1, index), expected[index]) << index;
    }
    EXPECT_EQ(m_manager.getStringIdx(1, 5), "Who" + NBSP + "?\x11");
}

TEST_F(StringManagerMarkupTest, CjkSpacingFollowsTheCurrentPackWhenASheetLoads)
{
    EXPECT_STREQ(m_manager.getStringIdx(1, 0, KOREAN), "Why?Now\x11");
    m_manager.unloadPack(KOREAN);
    ASSERT_TRUE(m_manager.switchPack(KOREAN, false));
    EXPECT_STREQ(m_manager.getStringIdx(1, 0), "Why? Now\x11");
    EXPECT_STREQ(m_manager.getStringIdx(1, 1), "Why?Now");  // no markup, no pass
}

// ---- Numbers ----

TEST_F(StringManagerMarkupTest, IntegersUseTheLanguageSeparatorsFromTheThreshold)
{
    struct Case
    {
        std::uint32_t pack;
        const char* format;
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {ENGLISH, "^d", 9999, "9999"},
        {ENGLISH, "^d", 10000, "10,000"},
        {ENGLISH, "^d", 1000000, "1,000,000"},
        {ENGLISH, "^d", 1234567, "1,234,567"},
        {ENGLISH, "^d", 2000000000, "2000,000,000"},  // millions are not grouped further
        {ENGLISH, "^d", -5000000, "-5000000"},        // below the threshold
        {GERMAN, "^d", 1000, "1.000"},                // German groups from 1000
        {GERMAN, "^d", 999, "999"},
        {FRENCH, "^d", 1234567, "1 234 567"},
        {ENGLISH, "^k", 1999, "1"},
        {ENGLISH, "^k", -1999, "-1"},
        {ENGLISH, "^k", 12345678, "12,345"},
        {ENGLISH, "^p", 3, "300"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_manager.switchPack(c.pack, false) ||
                    m_manager.GetCurrentPack() == (int)c.pack);
        EXPECT_EQ(Parse(c.format, c.value), c.expected) << c.format << " " << c.value;
    }
}

TEST_F(StringManagerMarkupTest, DecimalsRoundToTheirPlaces)
{
    struct Case
    {
        std::uint32_t pack;
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {ENGLISH, "^f", 1.5, "1.50"},
        {ENGLISH, "^f", 2.0, "2"},
        {ENGLISH, "^f", 1.234, "1.23"},
        {ENGLISH, "^f", 0.996, "1.00"},  // the fraction 0.004 left after rounding shows
        {ENGLISH, "^f", -1.5, "-1.50"},
        {ENGLISH, "^f", -0.5, "0.50"},  // between -1 and 0 the sign is lost
        {ENGLISH, "^f", 12345.5, "12,345.50"},
        {ENGLISH, "^g", 1500.0, "1.50"},
        {ENGLISH, "^h", 0.015, "1.50"},
        {ENGLISH, "^i", 7.5, "1.50"},
        {ENGLISH, "^m", 250.0, "2.5"},
        {ENGLISH, "^m", 200.0, "2.0"},
        {GERMAN, "^f", 1.5, "1,50"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_manager.switchPack(c.pack, false) ||
                    m_manager.GetCurrentPack() == (int)c.pack);
        EXPECT_EQ(Parse(c.format, c.value), c.expected) << c.format << " " << c.value;
    }
}

TEST_F(StringManagerMarkupTest, ALoadedSheetStringFormatsWithItsArguments)
{
    std::string out;
    EXPECT_TRUE(m_manager.parse(out, m_manager.getStringIdx(1, 0), 1234567));
    EXPECT_EQ(out, "<font color=\"#9CFF9A\">Gold</font>: 1,234,567");
}

// ---- Other escapes ----

TEST_F(StringManagerMarkupTest, TextAndCharacterEscapes)
{
    EXPECT_EQ(Parse("[^s]", "abc"), "[abc]");
    EXPECT_EQ(Parse("[^s]", static_cast<const char*>(nullptr)), "[<null>]");
    EXPECT_EQ(Parse("^^^#^*"), "^#*");
    EXPECT_EQ(Parse("a^nb^zc^"), "a\nbc");
    EXPECT_EQ(Parse("a|b"),
              "a\x11"
              "b");
    // No title or version source: nothing.
    EXPECT_EQ(Parse("[^t^v]"), "[]");
    m_manager.SetTitleSource(
        [](char* buffer, std::int32_t size)
        {
            // A title as long as the buffer arrives without terminator.
            std::memset(buffer, 'T', static_cast<std::size_t>(size));
        });
    m_manager.SetVersionSource([](char* buffer, std::int32_t size)
                               { std::strncpy(buffer, "1.0.3", static_cast<std::size_t>(size)); });
    EXPECT_EQ(Parse("^t ^v"), std::string(32, 'T') + " 1.0.3");
}

TEST_F(StringManagerMarkupTest, ReplaceEscapeSwapsTheFirstCompleteMatch)
{
    EXPECT_EQ(Parse("^$", "Hi $NAME!", "$NAME", "Bob"), "Hi Bob!");
    EXPECT_EQ(Parse("^$", "$A $NAME $NAME", "$NAME", "Bob"), "$A Bob $NAME");
    // No '$': copied, and the next argument is left for the next escape.
    EXPECT_EQ(Parse("^$^s", "plain", "$X", "next"), "plainnext");
    // An unfinished token at the end is dropped.
    EXPECT_EQ(Parse("^$^s", "Hi $NA", "$NAME", "next"), "Hi next");
    // An empty text writes nothing and takes no replacement.
    EXPECT_EQ(Parse("^$^s", "", "$X", "after"), "after");
}

TEST_F(StringManagerMarkupTest, ParseReportsEscapesAndBars)
{
    std::string out;
    EXPECT_FALSE(m_manager.parse(out, nullptr));
    EXPECT_FALSE(m_manager.parse(out, ""));
    EXPECT_FALSE(m_manager.parse(out, "plain"));
    EXPECT_TRUE(m_manager.parse(out, "^^"));
    EXPECT_TRUE(m_manager.parse(out, "|"));
    EXPECT_EQ(out, "plain^\x11");
}

// ---- parseEx ----

TEST_F(StringManagerMarkupTest, ParseExTakesFloatsInOrderAndStopsAtTheEnd)
{
    VarArgs args;
    args.AddNumber(1.5f);
    args.AddText(nullptr);
    args.AddText("x");
    EXPECT_EQ(ParseEx("^p/^s/^s/^d/^f", args), "150//x//");
    VarArgs one;
    one.AddNumber(5.0f);
    EXPECT_EQ(ParseEx("^d-^d", one), "5-");
    EXPECT_EQ(ParseEx("a^$b^k", one), "ab0");
    VarArgs big;
    big.AddNumber(3.0e9f);
    big.AddNumber(-1.0e10f);
    EXPECT_EQ(ParseEx("^p ^d", big), "2147,483,647 -2147483648");

    std::string out;
    EXPECT_FALSE(m_manager.parseEx(out, "^d", one));
    EXPECT_TRUE(m_manager.parseEx(out, "|", one));
}

// ---- Punctuation ----

TEST_F(StringManagerMarkupTest, PunctuationPassByLanguage)
{
    EXPECT_EQ(Parse("Why ?Now"), "Why" + NBSP + "?Now");
    ASSERT_TRUE(m_manager.switchPack(KOREAN, false));
    EXPECT_EQ(Parse("Why ?Now"), "Why" + NBSP + "? Now");
    EXPECT_EQ(Parse("^s!", "Go"), "Go! ");
}

TEST_F(StringManagerMarkupTest, FormattingGrowsForLongArguments)
{
    ASSERT_TRUE(m_manager.switchPack(KOREAN, false));
    // A name from another player: 300 question marks, each gaining a space, far past the
    // pass's usual slack.
    const std::string name(300, '?');
    std::string expected;
    for (int i = 0; i < 300; ++i)
    {
        expected += "? ";
    }
    EXPECT_EQ(Parse("^s", name.c_str()), expected);
    VarArgs args;
    args.AddText(name.c_str());
    EXPECT_EQ(ParseEx("^s", args), expected);
}

}  // namespace
