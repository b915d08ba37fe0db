#include "ferrix/ps/IParticleSystem.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

namespace
{

/// A system bearing rate particles a second from a 2 x 2 x 2 box, living life seconds,
/// leaving in random directions at speed 1 and spinning; started.
void configure(PBillboardSystem& system, float rate, float life)
{
    set(system, "BirthRate", rate);
    set(system, "MaxParticles", 0);
    set(system, "Life", life);
    set(system, "LifeVariation", 0.5f * life);
    set(system, "Speed", 1.0f);
    set(system, "SpeedVariation", 0.5f);
    set(system, "SpinTime", 2.0f);
    set(system, "SpinVariation", 0.5f);
    system.init();
}

/// The bytes of every particle: equal systems hold equal bytes.
std::string bytes(const PBillboardSystem& system)
{
    return std::string(reinterpret_cast<const char*>(system.particles.data()),
                       system.particles.size() * sizeof(ps::SParticle));
}

}  // namespace

TEST(IParticleSystem, TheSameSettingsAndTimesGiveTheSameParticles)
{
    PBillboardSystem a;
    PBillboardSystem b;
    configure(a, 40.0f, 0.3f);
    configure(b, 40.0f, 0.3f);
    for (int frame = 1; frame <= 30; ++frame)
    {
        step(a, frame * 0.05f);
        step(b, frame * 0.05f);
        ASSERT_EQ(bytes(a), bytes(b)) << frame;
    }
    EXPECT_FALSE(a.particles.empty());
}

TEST(IParticleSystem, AnUpdateAtTheSameTimeAgesAndKillsNothing)
{
    PBillboardSystem system;
    configure(system, 20.0f, 1.0f);
    step(system, 0.5f);
    const std::string before = bytes(system);
    const core::s32 state = system.random.state;
    step(system, 0.5f);
    EXPECT_EQ(system.deltaTime, 0.0f);
    EXPECT_EQ(bytes(system), before);
    EXPECT_EQ(system.random.state, state);
}

TEST(IParticleSystem, AClockGoingBackRestartsFromTheSeed)
{
    PBillboardSystem restarted;
    configure(restarted, 20.0f, 1.0f);
    step(restarted, 0.5f);
    step(restarted, 0.9f);
    step(restarted, 0.3f);

    PBillboardSystem fresh;
    configure(fresh, 20.0f, 1.0f);
    step(fresh, 0.3f);
    EXPECT_EQ(restarted.particles.size(), 6u);
    EXPECT_EQ(bytes(restarted), bytes(fresh));
    EXPECT_EQ(restarted.random.state, fresh.random.state);
    EXPECT_EQ(restarted.previousTime, 0.0f);
    EXPECT_EQ(restarted.currentTime, 0.3f);
}

TEST(IParticleSystem, InitEmptiesTheStorageAndRestartsTheClock)
{
    PBillboardSystem system;
    configure(system, 20.0f, 1.0f);
    step(system, 0.5f);
    ASSERT_EQ(system.particles.size(), 10u);
    system.init();
    EXPECT_TRUE(system.particles.empty());
    EXPECT_EQ(system.currentTime, 0.0f);
    EXPECT_EQ(system.random.state, ps::PSRandom::DEFAULT_SEED);
    // The first update after init measures from 0.
    step(system, 2.0f);
    EXPECT_EQ(system.particles.size(), 40u);
}

TEST(IParticleSystem, NewParticlesAreBornAgedAndMovedInTheSameUpdate)
{
    // Life runs before size and motion: a particle made in a step of dt is dt old, has grown
    // for dt and has moved for dt.
    PBillboardSystem system;
    set(system, "BirthRate", 10.0f);
    set(system, "Life", 5.0f);
    set(system, "SizeGrowthTime", 1.0f);
    set(system, "TargetSize", 2.0f);
    set(system, "Speed", 3.0f);
    set(system, "Direction", core::vector3df(0, 0, 1));
    set(system, "Width", 0.0f);
    set(system, "Height", 0.0f);
    set(system, "RadiusLength", 0.0f);
    system.init();
    step(system, 0.1f);
    ASSERT_EQ(system.particles.size(), 1u);
    const ps::SParticle& p = system.particles[0];
    EXPECT_FLOAT_EQ(p.age, 0.1f);
    EXPECT_FLOAT_EQ(p.size, 0.2f);
    EXPECT_FLOAT_EQ(p.position.z, 0.3f);
}

TEST(IParticleSystem, TheWorldMatrixIsTheOwnersOrNone)
{
    PBillboardSystem system;
    EXPECT_EQ(system.getWorldMatrixPtr(), nullptr);
    const core::CMatrix4<float> world;
    system.worldMatrix = &world;
    EXPECT_EQ(system.getWorldMatrixPtr(), &world);
    EXPECT_EQ(&system.getPRand(), &system.random);
}
