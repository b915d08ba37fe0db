#include "Utils/Point2D.h"

#include <gtest/gtest.h>

namespace
{

using P = Point2D<float>;

TEST(Point2DTest, LineIntersectionCodes)
{
    struct Case
    {
        P a1, a2, b1, b2;
        int code;
        P out;
        float ua, ub;
    };
    constexpr float untouched = -99.0f;
    const Case cases[] = {
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, P::CROSS_INSIDE_BOTH, {1, 0}, 0.5f, 0.5f},
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, P::CROSS_INSIDE_B, {2, 0}, 2.0f, 0.5f},
        {{0, 0}, {4, 0}, {2, 1}, {2, 3}, P::CROSS_INSIDE_A, {2, 0}, 0.5f, -0.5f},
        {{0, 0}, {1, 0}, {2, 1}, {2, 3}, P::CROSS_OUTSIDE_BOTH, {2, 0}, 2.0f, -0.5f},
        {{0, 0},
         {1, 0},
         {0, 1},
         {1, 1},
         P::LINES_PARALLEL,
         {untouched, untouched},
         untouched,
         untouched},
        {{0, 0},
         {1, 0},
         {2, 0},
         {3, 0},
         P::LINES_COINCIDENT,
         {untouched, untouched},
         untouched,
         untouched},
    };
    for (const Case& c : cases)
    {
        P out(untouched, untouched);
        float ua = untouched;
        float ub = untouched;
        EXPECT_EQ(P::lineIntersection(c.a1, c.a2, c.b1, c.b2, out, ua, ub), c.code);
        EXPECT_FLOAT_EQ(out.x, c.out.x) << "code " << c.code;
        EXPECT_FLOAT_EQ(out.y, c.out.y) << "code " << c.code;
        EXPECT_FLOAT_EQ(ua, c.ua) << "code " << c.code;
        EXPECT_FLOAT_EQ(ub, c.ub) << "code " << c.code;
    }
}

}  // namespace
