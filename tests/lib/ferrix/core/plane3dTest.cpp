#include "ferrix/core/plane3d.h"

#include "core/mathTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::core::plane3df;
using ferrix::core::vector3df;
using math_test::near;

plane3df unitPlane(vector3df normal, const vector3df& point)
{
    normal.normalize();
    return plane3df(point, normal);
}

TEST(plane3dTest, ThreePlanesMeetInOnePoint)
{
    struct Case
    {
        std::string name;
        plane3df a;
        plane3df b;
        plane3df c;
        vector3df point;
    };
    const vector3df p(1, 2, 3);
    const std::vector<Case> cases = {
        {"axis planes", unitPlane({1, 0, 0}, p), unitPlane({0, 1, 0}, p), unitPlane({0, 0, 1}, p),
         p},
        {"tilted planes", unitPlane({1, 1, 0}, p), unitPlane({0, 1, -1}, p),
         unitPlane({1, 2, 3}, p), p},
        {"through the origin",
         unitPlane({0, 0, 1}, {}),
         unitPlane({1, 0, 1}, {}),
         unitPlane({0, 1, 0}, {}),
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vector3df out;
        ASSERT_TRUE(c.a.getIntersectionWithPlanes(c.b, c.c, out));
        EXPECT_TRUE(near(out, c.point));
    }
}

TEST(plane3dTest, ParallelPlanesHaveNoCommonPoint)
{
    const plane3df floor = unitPlane({0, 0, 1}, {});
    const plane3df ceiling = unitPlane({0, 0, 1}, {0, 0, 5});
    const plane3df wall = unitPlane({1, 0, 0}, {});
    const vector3df untouched(7, 7, 7);

    vector3df out = untouched;
    EXPECT_FALSE(floor.getIntersectionWithPlanes(ceiling, wall, out));
    EXPECT_EQ(out, untouched);
    // floor and wall share the y axis, which never meets a plane parallel to it.
    EXPECT_FALSE(floor.getIntersectionWithPlanes(wall, unitPlane({1, 0, 1}, {2, 0, 0}), out));
    EXPECT_EQ(out, untouched);
}

TEST(plane3dTest, PlaneThroughPointsFollowsTheTriangleNormal)
{
    const plane3df plane({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    EXPECT_TRUE(near(plane.normal, {0, 0, -1}));
    EXPECT_FLOAT_EQ(plane.d, 2.0f);
    EXPECT_FLOAT_EQ(plane.getDistanceTo({5, 5, 0}), 2.0f);
    EXPECT_EQ(plane.classifyPointRelation({0, 0, 0}), ferrix::core::ISREL3D_FRONT);
    EXPECT_EQ(plane.classifyPointRelation({3, 4, 2}), ferrix::core::ISREL3D_PLANAR);
    EXPECT_EQ(plane.classifyPointRelation({0, 0, 3}), ferrix::core::ISREL3D_BACK);

    vector3df hit;
    ASSERT_TRUE(plane.getIntersectionWithLine({1, 1, 0}, {0, 0, 4}, hit));
    EXPECT_TRUE(near(hit, {1, 1, 2}));
    EXPECT_FALSE(plane.getIntersectionWithLine({1, 1, 0}, {1, 0, 0}, hit));
}

}  // namespace
