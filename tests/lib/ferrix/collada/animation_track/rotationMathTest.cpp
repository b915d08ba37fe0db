#include "ferrix/collada/animation_track/rotationMath.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;
using namespace ferrix::collada::animation_track;
using core::quaternion;

namespace
{

glm::quat toGlm(const quaternion& q)
{
    return glm::quat(q.w, q.x, q.y, q.z);
}

void expectNear(const quaternion& q, const glm::quat& g, core::f32 tolerance = 1e-5f)
{
    EXPECT_NEAR(q.x, g.x, tolerance);
    EXPECT_NEAR(q.y, g.y, tolerance);
    EXPECT_NEAR(q.z, g.z, tolerance);
    EXPECT_NEAR(q.w, g.w, tolerance);
}

/// Equal as rotations: q and −q stand for the same one.
void expectSameRotation(const quaternion& q, const glm::quat& g)
{
    const core::f32 sign = q.x * g.x + q.y * g.y + q.z * g.z + q.w * g.w < 0.0f ? -1.0f : 1.0f;
    expectNear(q * sign, g);
}

quaternion unitRotation(core::f32 ax, core::f32 ay, core::f32 az, core::f32 angle)
{
    const core::f32 length = std::sqrt(ax * ax + ay * ay + az * az);
    return angleRotation(core::vector3df(ax / length, ay / length, az / length), angle);
}

struct SRotationPair
{
    quaternion a;
    quaternion b;
};

}  // namespace

TEST(rotationMathTest, ComposeConjugateAndAngleAgreeWithGlm)
{
    const SRotationPair pairs[] = {
        {unitRotation(1, 0, 0, 0.7f), unitRotation(0, 1, 0, -1.3f)},
        {unitRotation(1, 2, 3, 2.5f), unitRotation(-3, 1, 0.5f, 0.4f)},
        {quaternion(0.1f, 0.2f, 0.3f, 0.4f), quaternion(-0.5f, 0.6f, 0.7f, -0.8f)},
    };
    for (const SRotationPair& p : pairs)
    {
        expectNear(compose(p.a, p.b), toGlm(p.a) * toGlm(p.b));
        expectNear(conjugate(p.a), glm::conjugate(toGlm(p.a)));
    }
    const glm::vec3 axis = glm::normalize(glm::vec3(1, -2, 0.5f));
    expectNear(angleRotation(core::vector3df(axis.x, axis.y, axis.z), 1.1f),
               glm::angleAxis(1.1f, axis));
}

TEST(rotationMathTest, SlerpMatchesGlmUpToSignAwayFromTheLinearBranch)
{
    const SRotationPair pairs[] = {
        {unitRotation(1, 0, 0, 0.7f), unitRotation(0, 1, 0, -1.3f)},
        {unitRotation(1, 2, 3, 2.5f), unitRotation(-3, 1, 0.5f, 0.4f)},
        // A negative dot product: both take the shorter way.
        {unitRotation(0, 0, 1, 0.2f), unitRotation(0, 0, 1, 2.0f) * -1.0f},
    };
    for (const SRotationPair& p : pairs)
    {
        for (const core::f32 s : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
        {
            SCOPED_TRACE(s);
            expectSameRotation(slerp(p.a, p.b, s), glm::slerp(toGlm(p.a), toGlm(p.b), s));
        }
    }
}

TEST(rotationMathTest, SlerpFlipsTheFirstOperandAndNormalisesOnlyTheLinearBranch)
{
    // (0,0,0,1) and (0,0,0,-1): the first is flipped toward the second.
    const quaternion flipped = slerp(quaternion(), quaternion(0, 0, 0, -1), 0.5f);
    EXPECT_EQ(flipped, quaternion(0, 0, 0, -1));
    // Dot 0.96: linear, rescaled to unit length. Dot 0.45: spherical, the length of the
    // formula (half length at s = 0).
    const quaternion nearB(0, 0, std::sqrt(1 - 0.96f * 0.96f), 0.96f);
    const quaternion linear = slerp(quaternion(), nearB, 0.5f);
    EXPECT_NEAR(
        linear.x * linear.x + linear.y * linear.y + linear.z * linear.z + linear.w * linear.w, 1.0f,
        1e-6f);
    const quaternion spherical =
        slerp(quaternion(0, 0, 0, 0.5f), quaternion(0, 0, std::sqrt(1 - 0.9f * 0.9f), 0.9f), 0);
    EXPECT_NEAR(spherical.w, 0.5f, 1e-6f);
}

TEST(rotationMathTest, BlendKeepsTheFirstFullWeightAndSkipsZeroWeights)
{
    const quaternion values[] = {unitRotation(1, 0, 0, 0.5f), unitRotation(0, 1, 0, 1.0f),
                                 unitRotation(0, 0, 1, 1.5f)};
    struct SCase
    {
        core::f32 weights[3];
        int count;
        quaternion expected;
    };
    const SCase cases[] = {
        {{1, 0.5f, 0}, 2, values[0]}, {{0, 1, 0.5f}, 3, values[1]}, {{0.25f, 0, 0}, 1, values[0]},
        {{0, 0, 0}, 3, quaternion()}, {{1, 1, 1}, 0, quaternion()},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(blendRotations(values, c.weights, c.count), c.expected);
    }
    const core::f32 halves[] = {0.5f, 0.5f};
    expectNear(blendRotations(values, halves, 2),
               glm::slerp(toGlm(values[0]), toGlm(values[1]), 0.5f));
    const quaternion opposite[] = {quaternion(), quaternion(0, 0, 0, -1)};
    EXPECT_EQ(blendRotations(opposite, halves, 2), quaternion(0, 0, 0, -1));
}

TEST(rotationMathTest, BlendSlerpsEachWeightInByItsShareOfTheRunningSum)
{
    const quaternion a = unitRotation(1, 0, 0, 0.5f);
    const quaternion b = unitRotation(0, 1, 0, 1.0f);
    const quaternion c = unitRotation(0, 0, 1, 1.5f);
    const quaternion values[] = {a, b, c};
    // Unequal weights, normalised or not: b comes in at 0.25 / 0.75 of the way from a, then c
    // at 0.25 / 1; with two weights 0.2 and 0.3, b comes in at 0.3 / 0.5.
    struct SCase
    {
        core::f32 weights[3];
        int count;
        glm::quat expected;
    };
    const SCase cases[] = {
        {{0.5f, 0.25f, 0.25f},
         3,
         glm::slerp(glm::slerp(toGlm(a), toGlm(b), 1.0f / 3.0f), toGlm(c), 0.25f)},
        {{0.2f, 0.3f, 0}, 2, glm::slerp(toGlm(a), toGlm(b), 0.6f)},
        {{0.6f, 0, 0.4f}, 3, glm::slerp(toGlm(a), toGlm(c), 0.4f)},
    };
    for (const SCase& s : cases)
    {
        SCOPED_TRACE(s.weights[1]);
        expectSameRotation(blendRotations(values, s.weights, s.count), s.expected);
    }
}

TEST(rotationMathTest, AddComposesWeightedRotationsLaterOnTheLeft)
{
    const quaternion a = unitRotation(1, 0, 0, 0.5f);
    const quaternion b = unitRotation(0, 1, 0, 1.0f);
    const quaternion values[] = {a, b};
    const core::f32 full[] = {1, 1};
    expectNear(addRotations(values, full, 2), toGlm(b) * toGlm(a));
    const core::f32 inverse[] = {-1};
    expectNear(addRotations(values, inverse, 1), glm::conjugate(toGlm(a)));
    const core::f32 skip[] = {0, 1};
    expectNear(addRotations(values, skip, 2), toGlm(b));
    EXPECT_EQ(addRotations(values, full, 0), quaternion());
    const core::f32 half[] = {0.5f};
    expectNear(addRotations(values, half, 1), glm::angleAxis(0.25f, glm::vec3(1, 0, 0)));
}
