#include "Tavlink/BadgeNumber.h"

#include <gtest/gtest.h>

namespace
{

TEST(BadgeNumberTest, TheImageWidensAtTenAndAHundredAndZeroDrawsNothing)
{
    struct Case
    {
        int count;
        bool red;
        const char* image;
        const char* text;
    };
    const Case cases[] = {
        {0, true, "", ""},
        {1, true, "badge1.png", "1"},
        {9, false, "badge1_blue.png", "9"},
        {10, true, "badge2.png", "10"},
        {99, false, "badge2_blue.png", "99"},
        {100, true, "badge3.png", "100"},
        {12345, false, "badge3_blue.png", "12345"},
    };
    for (const Case& c : cases)
    {
        BadgeNumber badge;
        badge.setBRed(c.red);
        badge.drawWithCount(c.count);
        EXPECT_EQ(badge.imageName(), c.image) << c.count;
        EXPECT_EQ(badge.text(), c.text) << c.count;
    }
}

}  // namespace
