#include "ferrix/core/triangle3d.h"

#include "core/mathTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::core::line3df;
using ferrix::core::triangle3df;
using ferrix::core::vector3df;
using math_test::near;

const triangle3df unitTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});

TEST(triangle3dTest, DefaultIsAllZeroAndNormalIsNotNormalised)
{
    const triangle3df zero;
    EXPECT_EQ(zero, triangle3df({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(unitTriangle.getNormal(), vector3df(0, 0, -1));
    EXPECT_EQ(triangle3df({0, 0, 0}, {0, 2, 0}, {3, 0, 0}).getNormal(), vector3df(0, 0, 6));
}

TEST(triangle3dTest, PointInsideIncludesTheBoundary)
{
    struct Case
    {
        vector3df p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{0.25f, 0.25f, 0}, true}, {{0, 0, 0}, true},        {{1, 0, 0}, true},
        {{0.5f, 0.5f, 0}, true},   {{0.5f, 0, 0}, true},     {{-0.1f, 0.5f, 0}, false},
        {{0.5f, -0.1f, 0}, false}, {{0.6f, 0.6f, 0}, false}, {{2, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(unitTriangle.isPointInside(c.p), c.inside);
    }
}

TEST(triangle3dTest, LineIntersection)
{
    struct Case
    {
        std::string name;
        vector3df point;
        vector3df direction;
        bool planeHit;
        bool triangleHit;
        vector3df out;
    };
    const vector3df untouched(9, 9, 9);
    const std::vector<Case> cases = {
        {"straight through", {0.2f, 0.3f, 5}, {0, 0, -1}, true, true, {0.2f, 0.3f, 0}},
        {"slanted through", {0, 0, 1}, {0.25f, 0.25f, -1}, true, true, {0.25f, 0.25f, 0}},
        {"beside the triangle", {2, 2, 5}, {0, 0, 1}, true, false, {2, 2, 0}},
        {"parallel to the plane", {0.2f, 0.2f, 1}, {1, 0, 0}, false, false, untouched},
        {"within the plane", {0.2f, 0.2f, 0}, {0, 1, 0}, false, false, untouched},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vector3df out = untouched;
        EXPECT_EQ(unitTriangle.getIntersectionOfPlaneWithLine(c.point, c.direction, out),
                  c.planeHit);
        EXPECT_TRUE(near(out, c.out));
        out = untouched;
        EXPECT_EQ(unitTriangle.getIntersectionWithLine(c.point, c.direction, out), c.triangleHit);
    }
}

TEST(triangle3dTest, LimitedLineMustReachTheTriangle)
{
    vector3df out;
    EXPECT_TRUE(
        unitTriangle.getIntersectionWithLimitedLine(line3df(0.2f, 0.2f, 1, 0.2f, 0.2f, -1), out));
    EXPECT_TRUE(near(out, {0.2f, 0.2f, 0}));
    EXPECT_FALSE(
        unitTriangle.getIntersectionWithLimitedLine(line3df(0.2f, 0.2f, 3, 0.2f, 0.2f, 1), out));
    EXPECT_FALSE(
        unitTriangle.getIntersectionWithLimitedLine(line3df(0.2f, 0.2f, -1, 0.2f, 0.2f, -3), out));
}

}  // namespace
