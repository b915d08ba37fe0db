// Ear clipping of outlines with holes and touching rings, and the grid sizes of its indexes.
#include "quire/ear_clip_triangulate.h"

#include "quire/grid_index.h"
#include "quire/value_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{

struct Triangulated
{
    std::size_t triangles = 0;
    double area = 0.0;
    bool allTurnLeft = true;
};

/// Triangulates rings and sums the triangles' areas (positive turning left, x right, y up).
Triangulated Triangulate(const std::vector<std::vector<float>>& rings)
{
    std::vector<float> out;
    quire::ear_clip_triangulate::compute(&out, rings);
    Triangulated t;
    EXPECT_EQ(out.size() % 6, 0u);
    for (std::size_t i = 0; i + 5 < out.size(); i += 6)
    {
        const double area = 0.5 * ((out[i + 2] - out[i]) * (out[i + 5] - out[i + 1]) -
                                   (out[i + 4] - out[i]) * (out[i + 3] - out[i + 1]));
        t.allTurnLeft = t.allTurnLeft && area >= 0.0;
        t.area += area;
        ++t.triangles;
    }
    return t;
}

TEST(EarClipTriangulate, OutlinesHolesAndTouchingRingsCoverTheirArea)
{
    struct Case
    {
        std::string name;
        std::vector<std::vector<float>> rings;
        std::size_t triangles;
        double area;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0, 10, 0, 10, 10, 0, 10}}, 2, 100.0},
        // The hole walks the other way; two bridge vertices join it: 10 vertices, 8 triangles.
        {"square with a square hole",
         {{0, 0, 10, 0, 10, 10, 0, 10}, {3, 3, 3, 7, 7, 7, 7, 3}},
         8,
         84.0},
        {"concave L", {{0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10}}, 4, 64.0},
        {"collinear points", {{0, 0, 5, 0, 10, 0}}, 0, 0.0},
        {"two squares touching at a corner",
         {{0, 0, 5, 0, 5, 5, 0, 5}, {5, 5, 10, 5, 10, 10, 5, 10}},
         0,
         50.0},
        {"two holes",
         {{0, 0, 20, 0, 20, 10, 0, 10}, {2, 2, 2, 8, 8, 8, 8, 2}, {12, 2, 12, 8, 18, 8, 18, 2}},
         0,
         128.0},
        {"a point and an empty ring", {{1, 1}, {}}, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Triangulated t = Triangulate(c.rings);
        if (c.triangles > 0)
        {
            EXPECT_EQ(t.triangles, c.triangles);
        }
        EXPECT_NEAR(t.area, c.area, 1e-6);
        EXPECT_TRUE(t.allTurnLeft) << "a triangle outside its outline";
    }
}

TEST(EarClipTriangulate, TrianglesAreAppendedToWhatTheResultsHeld)
{
    std::vector<float> out = {1.0f, 2.0f};
    quire::ear_clip_triangulate::compute(&out, {{0, 0, 10, 0, 10, 10, 0, 10}});
    ASSERT_EQ(out.size(), 2u + 12u);
    EXPECT_EQ(out[0], 1.0f);
}

TEST(GridIndex, CellCountsFollowTheBoundsShapeWithinLimits)
{
    struct Case
    {
        float width;
        float height;
        int items;
        int xCells;
        int yCells;
    };
    const Case cases[] = {
        {100, 100, 100, 7, 7},        {400, 100, 100, 28, 1}, {100, 0, 100, 49, 1},
        {0, 100, 100, 1, 49},         {100, 100, 0, 1, 1},    {100, 100, 1000000, 256, 256},
        {1e30f, 1e-30f, 100, 256, 1},
    };
    for (const Case& c : cases)
    {
        const quire::index_box bound{{0, 0}, {c.width, c.height}};
        int x = 0;
        int y = 0;
        quire::grid_index_pick_good_grid_size(&x, &y, bound, c.items, 0.707f);
        EXPECT_EQ(x, c.xCells) << c.width << " x " << c.height << ", " << c.items;
        EXPECT_EQ(y, c.yCells) << c.width << " x " << c.height << ", " << c.items;
    }
}

TEST(GridIndex, ABoxQueryMeetsEachSegmentOnceAndOnlyNearbyCells)
{
    const quire::index_box bound{{0, 0}, {100, 100}};
    quire::grid_index_box segments(bound, 100, 0.707f);
    segments.add({0, 0}, {100, 100});  // crosses every diagonal cell
    segments.add({90, 0}, {95, 5});    // one corner cell
    int seen = 0;
    segments.for_each_in(quire::index_box{{0, 0}, {60, 60}},
                         [&](const quire::grid_index_box::entry&) { ++seen; });
    EXPECT_EQ(seen, 1);
    seen = 0;
    segments.for_each_in(bound, [&](const quire::grid_index_box::entry&) { ++seen; });
    EXPECT_EQ(seen, 2);

    quire::grid_index_point points(bound, 100, 0.707f);
    points.add({10, 10}, true);
    points.add({11, 11}, true);
    points.add({90, 90}, true);
    std::vector<float> xs;
    points.for_each_in(quire::index_box{{0, 0}, {20, 20}},
                       [&](const quire::grid_index_point::entry& e)
                       { xs.push_back(e.location.m_x); });
    EXPECT_EQ(xs, (std::vector<float>{11, 10}));  // the latest added first
}

}  // namespace
