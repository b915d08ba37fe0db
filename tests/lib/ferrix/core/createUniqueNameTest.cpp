#include "ferrix/core/createUniqueName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using ferrix::core::detail::createUniqueName;

/// Takes every name of taken and remembers the longest name it was asked about.
struct STakenNames
{
    bool operator()(const char* name) const
    {
        longest = std::max(longest, std::string(name).size());
        return taken.count(name) != 0;
    }

    std::set<std::string> taken;
    mutable std::size_t longest = 0;
};

/// The base followed by each suffix from "A" to "Z".
std::set<std::string> withLetters(const std::string& base)
{
    std::set<std::string> names;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
    {
        names.insert(base + letter);
    }
    return names;
}

TEST(createUniqueNameTest, SuffixesLengthenOnEveryWrapOfTheLastLetter)
{
    STakenNames names;
    char buffer[16];
    ASSERT_TRUE(createUniqueName("M", buffer, 15, names));
    EXPECT_STREQ(buffer, "M");

    names.taken = {"M", "MA", "MB"};
    ASSERT_TRUE(createUniqueName("M", buffer, 15, names));
    EXPECT_STREQ(buffer, "MC");

    names.taken = withLetters("M");
    names.taken.insert("M");
    ASSERT_TRUE(createUniqueName("M", buffer, 15, names));
    EXPECT_STREQ(buffer, "MAA");

    names.taken.merge(withLetters("MA"));
    ASSERT_TRUE(createUniqueName("M", buffer, 15, names));
    EXPECT_STREQ(buffer, "MBAA");
}

TEST(createUniqueNameTest, NamesStayShorterThanTheMaximumLength)
{
    // With a maximum of 4 the names tried are X, XA to XZ and XAA to XAZ.
    STakenNames names;
    names.taken = withLetters("X");
    names.taken.merge(withLetters("XA"));
    names.taken.insert("X");
    names.taken.erase("XAZ");
    char buffer[5];
    ASSERT_TRUE(createUniqueName("X", buffer, 4, names));
    EXPECT_STREQ(buffer, "XAZ");

    names.taken.insert("XAZ");
    names.longest = 0;
    EXPECT_FALSE(createUniqueName("X", buffer, 4, names));
    EXPECT_EQ(names.longest, 3u);

    // A taken base one short of the maximum leaves no room for a letter; a free one is kept.
    names.taken = {"XYZ"};
    EXPECT_FALSE(createUniqueName("XYZ", buffer, 4, names));
    ASSERT_TRUE(createUniqueName("WXYZ", buffer, 4, names));
    EXPECT_STREQ(buffer, "WXYZ");
    EXPECT_FALSE(createUniqueName("VWXYZ", buffer, 4, names));
}

}  // namespace
