#include "ferrix/core/rect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::core::position2di;
using ferrix::core::recti;

TEST(rectTest, ClipAgainstKeepsTheOverlap)
{
    struct Case
    {
        std::string name;
        recti r;
        recti clip;
        recti expected;
    };
    const std::vector<Case> cases = {
        {"inside", {10, 10, 20, 20}, {0, 0, 100, 100}, {10, 10, 20, 20}},
        {"partly outside", {-5, 50, 30, 150}, {0, 0, 100, 100}, {0, 50, 30, 100}},
        {"covering", {-10, -10, 200, 200}, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {"right of it", {150, 10, 170, 20}, {0, 0, 100, 100}, {150, 10, 150, 20}},
        {"above it", {10, -40, 20, -20}, {0, 0, 100, 100}, {10, 0, 20, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        recti r = c.r;
        r.clipAgainst(c.clip);
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(r.isValid());
    }
}

TEST(rectTest, PointInsideIncludesEveryEdgeButCollisionNeedsOverlap)
{
    const recti r(10, 20, 30, 40);
    EXPECT_TRUE(r.isPointInside({10, 20}));
    EXPECT_TRUE(r.isPointInside({30, 40}));
    EXPECT_FALSE(r.isPointInside({31, 25}));
    EXPECT_FALSE(r.isPointInside({15, 19}));
    EXPECT_TRUE(r.isRectCollided({29, 39, 50, 50}));
    EXPECT_FALSE(r.isRectCollided({30, 20, 50, 40}));
    EXPECT_EQ(r.getWidth(), 20);
    EXPECT_EQ(r.getHeight(), 20);
    EXPECT_EQ(r.getCenter(), position2di(20, 30));
    EXPECT_EQ(recti(position2di(5, 5), ferrix::core::dimension2di(3, 4)), recti(5, 5, 8, 9));
}

TEST(rectTest, RepairOrdersTheCorners)
{
    recti r(30, 5, 10, 25);
    EXPECT_FALSE(r.isValid());
    r.repair();
    EXPECT_EQ(r, recti(10, 5, 30, 25));
}

}  // namespace
