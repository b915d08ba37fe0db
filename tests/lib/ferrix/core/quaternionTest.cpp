#include "ferrix/core/quaternion.h"

#include "core/mathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using ferrix::core::DEGTORAD;
using ferrix::core::f32;
using ferrix::core::matrix4;
using ferrix::core::quaternion;
using ferrix::core::vector3df;
using math_test::near;

quaternion axisAngle(f32 degrees, const vector3df& axis)
{
    quaternion q;
    return q.fromAngleAxis(degrees * DEGTORAD, axis);
}

/// The same rotation: q or −q.
testing::AssertionResult sameRotation(const quaternion& a, const quaternion& b)
{
    if (near(a, b) || near(a, b * -1.0f))
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << testing::PrintToString(a) << " is not a rotation near " << testing::PrintToString(b);
}

TEST(quaternionTest, MatrixFollowsTheEngineFormulaWithoutNormalising)
{
    const matrix4 m = quaternion(1, 2, 3, 4).getMatrix();
    const f32 expected[16] = {1 - 2 * (4 + 9),
                              2 * (2 - 12),
                              2 * (3 + 8),
                              0,
                              2 * (2 + 12),
                              1 - 2 * (1 + 9),
                              2 * (6 - 4),
                              0,
                              2 * (3 - 8),
                              2 * (6 + 4),
                              1 - 2 * (1 + 4),
                              0,
                              0,
                              0,
                              0,
                              1};
    for (ferrix::core::u32 i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m[i], expected[i]) << "element " << i;
    }

    vector3df x(1, 0, 0);
    quaternion(0, 0, 0.7071068f, 0.7071068f).getMatrix().rotateVect(x);
    EXPECT_TRUE(near(x, {0, -1, 0}));
}

TEST(quaternionTest, EulerAnglesGiveTheHalfAngleQuaternion)
{
    EXPECT_TRUE(near(quaternion(0, 90 * DEGTORAD, 0),
                     quaternion(0, std::sin(45 * DEGTORAD), 0, std::cos(45 * DEGTORAD))));
    const quaternion q(0.3f, 0, 0);
    EXPECT_FLOAT_EQ(q.x, static_cast<f32>(std::sin(0.15)));
    EXPECT_FLOAT_EQ(q.w, static_cast<f32>(std::cos(0.15)));

    const std::vector<vector3df> angles = {{0, 0, 0},    {0.3f, 0, 0},       {0, -1.2f, 0},
                                           {0, 0, 2.5f}, {0.1f, 0.2f, 0.3f}, {-2.0f, 1.0f, 3.0f}};
    for (const vector3df& a : angles)
    {
        SCOPED_TRACE(testing::PrintToString(a));
        const quaternion fromEuler(a);
        matrix4 rotation;
        rotation.setRotationRadians(a);
        EXPECT_TRUE(near(fromEuler.getMatrix(), rotation));
        vector3df back;
        fromEuler.toEuler(back);
        EXPECT_TRUE(near(back, a));
    }
}

TEST(quaternionTest, MatrixRoundTripCoversEveryBranch)
{
    struct Case
    {
        std::string name;
        quaternion q;
    };
    const std::vector<Case> cases = {
        {"identity", quaternion()},
        {"positive trace", axisAngle(50, {0.6f, 0, 0.8f})},
        {"half turn about x", axisAngle(180, {1, 0, 0})},
        {"half turn about y", axisAngle(180, {0, 1, 0})},
        {"half turn about z", axisAngle(180, {0, 0, 1})},
        {"large turn", axisAngle(170, {0.267261f, 0.534522f, 0.801784f})},
        {"negative w", quaternion(0.1f, -0.5f, 0.3f, -0.8f).normalize()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameRotation(quaternion(c.q.getMatrix()), c.q));
    }
}

TEST(quaternionTest, ProductAndVectorRotationMatchTheMatrices)
{
    const quaternion a = axisAngle(40, {0, 0, 1});
    const quaternion b(0.4f, -1.0f, 2.0f);
    EXPECT_TRUE(near((a * b).getMatrix(), a.getMatrix() * b.getMatrix()));
    EXPECT_TRUE(near((b * a).getMatrix(), b.getMatrix() * a.getMatrix()));

    const vector3df v(1.5f, -2.0f, 0.5f);
    vector3df expected = v;
    b.getMatrix().rotateVect(expected);
    EXPECT_TRUE(near(b * v, expected));

    quaternion inverse = b;
    inverse.makeInverse();
    EXPECT_TRUE(sameRotation(b * inverse, quaternion()));
}

TEST(quaternionTest, SlerpTakesTheShortWayBetweenTheEnds)
{
    const quaternion from;
    const quaternion to = axisAngle(90, {0, 0, 1});
    quaternion q;
    EXPECT_TRUE(near(q.slerp(from, to, 0.0f), from));
    EXPECT_TRUE(near(q.slerp(from, to, 1.0f), to));
    EXPECT_TRUE(near(q.slerp(from, to, 0.5f), axisAngle(45, {0, 0, 1})));
    // The negated end is the same rotation: the first operand flips, the path is unchanged.
    EXPECT_TRUE(sameRotation(q.slerp(from, to * -1.0f, 0.5f), axisAngle(45, {0, 0, 1})));

    // Nearly equal ends interpolate linearly and come back with unit length.
    const quaternion close = axisAngle(10, {0, 1, 0});
    q.slerp(from, close, 0.5f);
    EXPECT_NEAR(q.dotProduct(q), 1.0f, 0.000001f);
    EXPECT_TRUE(near(q, axisAngle(5, {0, 1, 0}), 0.0001f));
}

TEST(quaternionTest, AngleAxisRoundTrip)
{
    const vector3df axis(0, 0.6f, -0.8f);
    f32 angle = 0;
    vector3df back;
    axisAngle(75, axis).toAngleAxis(angle, back);
    EXPECT_NEAR(angle, 75 * DEGTORAD, 0.00001f);
    EXPECT_TRUE(near(back, axis));

    quaternion().toAngleAxis(angle, back);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(back, vector3df(0, 1, 0));
}

}  // namespace
