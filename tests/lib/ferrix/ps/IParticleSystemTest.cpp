#include "ferrix/ps/IParticleSystem.h"

#include "ps/FirstGenerationSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ferrix;
using testing_support::FirstGenerationSystem;

namespace
{

/// A system bearing rate particles a second from a 2 x 2 x 2 box, living life seconds,
/// leaving in random directions at speed 1 and spinning; started.
void configure(FirstGenerationSystem& system, float rate, float life)
{
    system.set("BirthRate", rate);
    system.set("MaxParticles", 0);
    system.set("Life", life);
    system.set("LifeVariation", 0.5f * life);
    system.set("Speed", 1.0f);
    system.set("SpeedVariation", 0.5f);
    system.set("SpinTime", 2.0f);
    system.set("SpinVariation", 0.5f);
    system.init();
}

/// The bytes of every particle: equal systems hold equal bytes.
std::string bytes(const FirstGenerationSystem& system)
{
    return std::string(reinterpret_cast<const char*>(system.particles.data()),
                       system.particles.size() * sizeof(ps::SParticle));
}

}  // namespace

TEST(IParticleSystem, TheSameSettingsAndTimesGiveTheSameParticles)
{
    FirstGenerationSystem a;
    FirstGenerationSystem b;
    configure(a, 40.0f, 0.3f);
    configure(b, 40.0f, 0.3f);
    for (int frame = 1; frame <= 30; ++frame)
    {
        a.step(frame * 0.05f);
        b.step(frame * 0.05f);
        ASSERT_EQ(bytes(a), bytes(b)) << frame;
    }
    EXPECT_FALSE(a.particles.empty());
}

TEST(IParticleSystem, AnUpdateAtTheSameTimeAgesAndKillsNothing)
{
    FirstGenerationSystem system;
    configure(system, 20.0f, 1.0f);
    system.step(0.5f);
    const std::string before = bytes(system);
    const core::s32 state = system.random.state;
    system.step(0.5f);
    EXPECT_EQ(system.deltaTime, 0.0f);
    EXPECT_EQ(bytes(system), before);
    EXPECT_EQ(system.random.state, state);
}

TEST(IParticleSystem, AClockGoingBackRestartsFromTheSeed)
{
    FirstGenerationSystem restarted;
    configure(restarted, 20.0f, 1.0f);
    restarted.step(0.5f);
    restarted.step(0.9f);
    restarted.step(0.3f);

    FirstGenerationSystem fresh;
    configure(fresh, 20.0f, 1.0f);
    fresh.step(0.3f);
    EXPECT_EQ(restarted.particles.size(), 6u);
    EXPECT_EQ(bytes(restarted), bytes(fresh));
    EXPECT_EQ(restarted.random.state, fresh.random.state);
    EXPECT_EQ(restarted.previousTime, 0.0f);
    EXPECT_EQ(restarted.currentTime, 0.3f);
}

TEST(IParticleSystem, InitEmptiesTheStorageAndRestartsTheClock)
{
    FirstGenerationSystem system;
    configure(system, 20.0f, 1.0f);
    system.step(0.5f);
    ASSERT_EQ(system.particles.size(), 10u);
    system.init();
    EXPECT_TRUE(system.particles.empty());
    EXPECT_EQ(system.currentTime, 0.0f);
    EXPECT_EQ(system.random.state, ps::PSRandom::DEFAULT_SEED);
    // The first update after init measures from 0.
    system.step(2.0f);
    EXPECT_EQ(system.particles.size(), 40u);
}

TEST(IParticleSystem, NewParticlesAreBornAgedAndMovedInTheSameUpdate)
{
    // Life runs before size and motion: a particle made in a step of dt is dt old, has grown
    // for dt and has moved for dt.
    FirstGenerationSystem system;
    system.set("BirthRate", 10.0f);
    system.set("Life", 5.0f);
    system.set("SizeGrowthTime", 1.0f);
    system.set("TargetSize", 2.0f);
    system.set("Speed", 3.0f);
    system.set("Direction", core::vector3df(0, 0, 1));
    system.set("Width", 0.0f);
    system.set("Height", 0.0f);
    system.set("RadiusLength", 0.0f);
    system.init();
    system.step(0.1f);
    ASSERT_EQ(system.particles.size(), 1u);
    const ps::SParticle& p = system.particles[0];
    EXPECT_FLOAT_EQ(p.age, 0.1f);
    EXPECT_FLOAT_EQ(p.size, 0.2f);
    EXPECT_FLOAT_EQ(p.position.z, 0.3f);
}

TEST(IParticleSystem, TheWorldMatrixIsTheOwnersOrNone)
{
    FirstGenerationSystem system;
    EXPECT_EQ(system.getWorldMatrixPtr(), nullptr);
    const core::CMatrix4<float> world;
    system.worldMatrix = &world;
    EXPECT_EQ(system.getWorldMatrixPtr(), &world);
    EXPECT_EQ(&system.getPRand(), &system.random);
}
