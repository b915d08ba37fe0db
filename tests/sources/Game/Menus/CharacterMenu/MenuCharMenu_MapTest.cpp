// The map sheet's pannable range: the visited floors' extent widened by its own length on both
// sides.
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"

#include <gtest/gtest.h>

namespace
{

TEST(MenuCharMenu_MapTest, TheVisitedExtentIsWidenedByItsOwnLengthOnBothSides)
{
    struct Range
    {
        const char* what;
        float minimum, maximum;
        float widenedMin, widenedMax;
    };
    const Range ranges[] = {
        {"ten to thirty", 10.0f, 30.0f, -10.0f, 50.0f},
        {"a single point stays a point", 5.0f, 5.0f, 5.0f, 5.0f},
        {"nothing visited pins it to 0", 3.4e38f, -3.4e38f, 0.0f, 0.0f},
        {"across the origin", -100.0f, 50.0f, -250.0f, 200.0f},
    };
    for (const Range& range : ranges)
    {
        SCOPED_TRACE(range.what);
        float minimum = range.minimum;
        float maximum = range.maximum;
        MenuCharMenu_Map::WidenRange(minimum, maximum);
        EXPECT_EQ(minimum, range.widenedMin);
        EXPECT_EQ(maximum, range.widenedMax);
    }
}

}  // namespace
