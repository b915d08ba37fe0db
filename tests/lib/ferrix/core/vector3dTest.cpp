#include "ferrix/core/vector3d.h"

#include "core/mathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ferrix::core::vector3df;

TEST(vector3dTest, CrossProductIsTheArgumentCrossedWithThisVector)
{
    struct Case
    {
        vector3df self;
        vector3df other;
        vector3df expected;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}}, {{1, 2, 3}, {4, 5, 6}, {3, -6, 3}},
        {{2, 4, 6}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.self) + " x " + testing::PrintToString(c.other));
        EXPECT_EQ(c.self.crossProduct(c.other), c.expected);
    }
}

TEST(vector3dTest, NormalizeScalesToUnitLengthAndKeepsTheZeroVector)
{
    struct Case
    {
        vector3df in;
        vector3df expected;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{1e-20f, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.in));
        vector3df v = c.in;
        EXPECT_EQ(&v.normalize(), &v);
        EXPECT_TRUE(math_test::near(v, c.expected));
    }
}

TEST(vector3dTest, DistancesAndInterpolation)
{
    const vector3df a(1, 2, 3);
    const vector3df b(4, 6, 3);
    EXPECT_EQ(a.getDistanceFromSQ(b), 25.0f);
    EXPECT_EQ(a.getDistanceFrom(b), 5.0f);
    EXPECT_EQ(a.getInterpolated(b, 0.0), b);
    EXPECT_EQ(a.getInterpolated(b, 1.0), a);
    EXPECT_TRUE(math_test::near(a.getInterpolated(b, 0.25), vector3df(3.25f, 5.0f, 3.0f)));
}

}  // namespace
