#include "quire/triangle_intersector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using quire::point;

/// The area of a convex polygon given in triangle-strip order.
float stripArea(const std::vector<point>& strip)
{
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < strip.size(); ++i)
    {
        const point& a = strip[i];
        const point& b = strip[i + 1];
        const point& c = strip[i + 2];
        area +=
            std::fabs((b.m_x - a.m_x) * (c.m_y - a.m_y) - (b.m_y - a.m_y) * (c.m_x - a.m_x)) / 2.0f;
    }
    return area;
}

TEST(triangle_intersector, CommonAreasComeBackAsStrips)
{
    const point big[3] = {{0, 0}, {10, 0}, {0, 10}};
    struct Case
    {
        point other[3];
        float area;
        std::size_t points;
    } cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}}, 50.0f, 3},     // the same triangle
        {{{0, 10}, {0, 0}, {10, 0}}, 50.0f, 3},     // the same, turned the other way
        {{{1, 1}, {2, 1}, {1, 2}}, 0.5f, 3},        // one inside the other
        {{{20, 20}, {30, 20}, {20, 30}}, 0.0f, 0},  // apart
        {{{5, -5}, {5, 15}, {-5, 5}}, 37.5f, 4},    // crossing: a quadrilateral
        {{{0, 0}, {1, 1}, {2, 2}}, 0.0f, 0},        // degenerate
    };
    std::vector<point> out;
    for (const Case& c : cases)
    {
        quire::intersect_triangles(big, c.other, &out);
        EXPECT_EQ(out.size(), c.points);
        EXPECT_NEAR(stripArea(out), c.area, 1e-3f);
    }
}

}  // namespace
