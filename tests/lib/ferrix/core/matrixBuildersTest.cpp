#include "ferrix/core/matrixBuilders.h"

#include "core/mathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ferrix::core::f32;
using ferrix::core::matrix4;
using ferrix::core::PI;
using ferrix::core::vector3df;
using math_test::near;

/// The projected point after the division by w, and w itself.
struct Projected
{
    vector3df ndc;
    f32 w;
};

Projected project(const matrix4& m, const vector3df& p)
{
    f32 clip[4];
    m.transformVect(clip, p);
    return {vector3df(clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]), clip[3]};
}

TEST(matrixBuildersTest, PerspectiveMapsNearToZeroFarToOneAndWToViewZ)
{
    const matrix4 m = ferrix::core::buildProjectionMatrixPerspectiveFov(PI / 2, 2.0f, 1.0f, 101.0f);
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    struct Case
    {
        vector3df view;
        vector3df ndc;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, {0, 0, 0}},
        {{0, 0, 101}, {0, 0, 1}},
        {{20, 10, 10}, {1, 1, 1.01f - 0.101f}},
        {{-4, 0, 2}, {-1, 0, (1 - 0.5f) * 1.01f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.view));
        const Projected p = project(m, c.view);
        EXPECT_EQ(p.w, c.view.z);
        EXPECT_TRUE(near(p.ndc, c.ndc));
    }

    const matrix4 infinite =
        ferrix::core::buildProjectionMatrixPerspectiveFovInfinity(PI / 2, 2.0f, 1.0f);
    EXPECT_TRUE(near(project(infinite, {0, 0, 1}).ndc, {0, 0, 0}));
    EXPECT_TRUE(near(project(infinite, {20, 0, 10}).ndc, {1, 0, 0.9f}));
}

TEST(matrixBuildersTest, OrthographicMapsTheViewBoxOntoClipSpace)
{
    const matrix4 centred = ferrix::core::buildProjectionMatrixOrtho(640, 480, 1, 11);
    EXPECT_TRUE(near(project(centred, {320, -240, 1}).ndc, {1, -1, 0}));
    EXPECT_TRUE(near(project(centred, {0, 0, 11}).ndc, {0, 0, 1}));

    const matrix4 screen = ferrix::core::buildProjectionMatrixOrtho(0, 640, 480, 0, -1, 1);
    EXPECT_TRUE(near(project(screen, {0, 0, -1}).ndc, {-1, 1, 0}));
    EXPECT_TRUE(near(project(screen, {640, 480, 1}).ndc, {1, -1, 1}));
    EXPECT_FALSE(screen.getDefinitelyIdentityMatrix());
}

TEST(matrixBuildersTest, LookAtPutsTheTargetOnViewZUpOnYAndDirectionCrossUpOnX)
{
    const matrix4 basic = ferrix::core::buildCameraLookAtMatrix({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    matrix4 expected;
    expected[0] = -1.0f;
    EXPECT_TRUE(near(basic, expected));

    struct Case
    {
        vector3df position;
        vector3df target;
        vector3df up;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {4, 6, 3}, {0, 0, 1}},
        {{-5, 0, 0}, {-5, 0, -7}, {0, 1, 0}},
        {{0, 10, 0}, {3, 10, 4}, {0, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.position) + " -> " +
                     testing::PrintToString(c.target));
        const matrix4 m = ferrix::core::buildCameraLookAtMatrix(c.position, c.target, c.up);
        vector3df p = c.position;
        m.transformVect(p);
        EXPECT_TRUE(near(p, {0, 0, 0}));
        p = c.target;
        m.transformVect(p);
        EXPECT_TRUE(near(p, {0, 0, c.position.getDistanceFrom(c.target)}));
        vector3df up = c.up;
        m.rotateVect(up);
        EXPECT_TRUE(near(up, {0, c.up.getLength(), 0}));
        // x = direction × up: in a right-handed world, the viewer's right-hand side.
        vector3df side = c.up.crossProduct(c.target - c.position);
        side.normalize();
        m.rotateVect(side);
        EXPECT_TRUE(near(side, {1, 0, 0}));
    }
}

}  // namespace
