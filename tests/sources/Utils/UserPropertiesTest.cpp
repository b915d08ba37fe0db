#include "Utils/UserProperties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

using Map = std::map<std::string, std::string>;

TEST(UserPropertiesTest, ParsesTheLinesOfAText)
{
    struct Case
    {
        const char* text;
        Map expected;
    };
    const Case cases[] = {
        {"floortypes=wall water", {{"floortypes", "wall water"}}},
        {" floortypes = wall", {{"floortypes", " wall"}}},
        {"floor_types=void", {{"floor", "void"}}},
        {"#floortypes=hole", {{"floortypes", "hole"}}},
        {"name=%22two words%22 tail", {{"name", "two words"}}},
        {"name=%22open", {{"name", "%22open"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"flag", {{"flag", ""}}},
        {"", {}},
        {"=value", {}},
        {"key=first\nkey=second", {{"key", "second"}}},
        {"a=1\r\nb=2\r\n", {{"a", "1\r"}, {"b", "2\r"}}},
        {"a=1\n\nb", {{"a", "1"}, {"b", ""}}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UserProperties(c.text).m_properties, c.expected) << c.text;
    }
}

TEST(UserPropertiesTest, NoTextGivesNoProperties)
{
    EXPECT_TRUE(UserProperties(nullptr).m_properties.empty());
}

}  // namespace
