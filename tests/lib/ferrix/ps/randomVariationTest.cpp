#include "ferrix/ps/randomVariation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;

namespace
{

/// v turned by angle radians about unit axis (right-handed), in double precision.
core::vector3df turn(const core::vector3df& v, const core::vector3df& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double d = v.x * axis.x + v.y * axis.y + v.z * axis.z;
    const core::vector3df k = axis.crossProduct(v);  // v x axis
    return core::vector3df(static_cast<float>(v.x * c - k.x * s + axis.x * d * (1 - c)),
                           static_cast<float>(v.y * c - k.y * s + axis.y * d * (1 - c)),
                           static_cast<float>(v.z * c - k.z * s + axis.z * d * (1 - c)));
}

}  // namespace

TEST(randomVariation, TheConeTurnsAboutZThenXThenBackAboutY)
{
    const core::vector3df v(0.3f, -0.5f, 0.8f);
    const float variation = 0.7f;
    ps::PSRandom random;
    ps::PSRandom copy = random;
    const core::vector3df turned = ps::rotateInRandomCone(v, variation, random);
    double angles[3];
    for (double& a : angles)
    {
        a = static_cast<double>(variation * 180.0f * (copy.frand() - 0.5f)) * core::PI64 / 180.0;
    }
    core::vector3df expected = turn(v, {0, 0, 1}, angles[0]);
    expected = turn(expected, {1, 0, 0}, angles[1]);
    expected = turn(expected, {0, 1, 0}, -angles[2]);
    EXPECT_NEAR(turned.x, expected.x, 1e-5f);
    EXPECT_NEAR(turned.y, expected.y, 1e-5f);
    EXPECT_NEAR(turned.z, expected.z, 1e-5f);
    EXPECT_EQ(random.state, copy.state);
}

TEST(randomVariation, ASpreadDrawsOnlyWhenItHasAWidth)
{
    struct Case
    {
        float value;
        float variation;
        bool draws;
    };
    for (const Case& c : {Case{2.0f, 0.5f, true}, Case{0.0f, 0.5f, false}, Case{2.0f, 0.0f, false},
                          Case{-2.0f, 0.5f, true}})
    {
        ps::PSRandom random;
        ps::PSRandom copy = random;
        const float s = ps::spread(c.value, c.variation, random);
        const float expected = c.draws ? c.value * c.variation * (copy.frand() - 0.5f) : 0.0f;
        EXPECT_EQ(s, expected) << c.value << " x " << c.variation;
        EXPECT_EQ(random.state, copy.state) << c.value << " x " << c.variation;
    }
}
