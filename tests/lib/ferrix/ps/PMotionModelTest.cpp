#include "ferrix/ps/PMotionModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

namespace
{

/// A quarter turn about z: x goes to y.
core::CMatrix4<float> quarterTurn()
{
    core::CMatrix4<float> m;
    m[0] = 0.0f;
    m[1] = 1.0f;
    m[4] = -1.0f;
    m[5] = 0.0f;
    m.setTranslation({100, 0, 0});
    return m;
}

/// The velocities system gives count new particles.
std::vector<core::vector3df> launch(PBillboardSystem& system, std::size_t count)
{
    system.particles.resize(count);
    system.initPMotion(system.particles.begin(), system.particles.end());
    std::vector<core::vector3df> out;
    for (const ps::SParticle& p : system.particles)
    {
        out.push_back(p.velocity);
    }
    return out;
}

}  // namespace

TEST(PMotionModel, AGivenDirectionTurnsWithTheWorldAndItsTranslationIsIgnored)
{
    PBillboardSystem system;
    set(system, "Direction", core::vector3df(2, 0, 0));
    set(system, "Speed", 3.0f);
    EXPECT_EQ(launch(system, 1)[0], core::vector3df(3, 0, 0));
    const core::CMatrix4<float> world = quarterTurn();
    system.worldMatrix = &world;
    const core::vector3df v = launch(system, 1)[0];
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 3.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
}

TEST(PMotionModel, AZeroDirectionGivesRandomDirectionsThatIgnoreTheWorld)
{
    PBillboardSystem still;
    PBillboardSystem turned;
    for (PBillboardSystem* system : {&still, &turned})
    {
        set(*system, "Speed", 2.0f);
    }
    const core::CMatrix4<float> world = quarterTurn();
    turned.worldMatrix = &world;
    const std::vector<core::vector3df> a = launch(still, 200);
    EXPECT_EQ(a, launch(turned, 200));
    core::vector3df sum;
    for (const core::vector3df& v : a)
    {
        ASSERT_NEAR(v.getLength(), 2.0f, 1e-5f);
        sum += v;
    }
    EXPECT_LT(sum.getLength() / 200, 0.3f);
}

TEST(PMotionModel, SpeedsSpreadAndParticlesMoveInStraightLines)
{
    PBillboardSystem system;
    set(system, "Direction", core::vector3df(0, 1, 0));
    set(system, "Speed", 4.0f);
    set(system, "SpeedVariation", 0.5f);
    float low = 10.0f;
    float high = 0.0f;
    for (const core::vector3df& v : launch(system, 500))
    {
        low = std::min(low, v.y);
        high = std::max(high, v.y);
    }
    EXPECT_GE(low, 3.0f);
    EXPECT_LE(high, 5.0f);
    EXPECT_LT(low, 3.05f);
    EXPECT_GT(high, 4.95f);

    system.particles.resize(1);
    system.particles[0].position = core::vector3df(1, 1, 1);
    system.particles[0].velocity = core::vector3df(2, 0, -4);
    system.deltaTime = 0.25f;
    system.applyPMotion(system.particles.begin(), system.particles.end());
    EXPECT_EQ(system.particles[0].position, core::vector3df(1.5f, 1, 0));
}

TEST(PMotionModel, ADirectionVariationJittersInACone)
{
    PBillboardSystem system;
    set(system, "Direction", core::vector3df(0, 0, 1));
    set(system, "DirectionVariation", 0.1f);
    set(system, "Speed", 1.0f);
    bool moved = false;
    for (const core::vector3df& v : launch(system, 200))
    {
        ASSERT_NEAR(v.getLength(), 1.0f, 1e-5f);
        ASSERT_GT(v.z, std::cos(0.1f * 3 * 90 * core::DEGTORAD));
        moved = moved || v.z < 0.999f;
    }
    EXPECT_TRUE(moved);
}
