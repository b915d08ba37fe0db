#include "ferrix/ps/removeDeadParticles.h"

#include "ferrix/ps/FNPSParticle.h"
#include "ferrix/ps/SParticle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ferrix;

namespace
{

/// Particles numbered by their size, alive where alive says.
std::vector<ps::SParticle> numbered(const std::vector<bool>& alive)
{
    std::vector<ps::SParticle> particles(alive.size());
    for (std::size_t i = 0; i < alive.size(); ++i)
    {
        particles[i].size = static_cast<float>(i);
        particles[i].life = 1.0f;
        particles[i].age = alive[i] ? 0.5f : 2.0f;
    }
    return particles;
}

std::vector<int> order(const std::vector<ps::SParticle>& particles)
{
    std::vector<int> out;
    for (const ps::SParticle& p : particles)
    {
        out.push_back(static_cast<int>(p.size));
    }
    return out;
}

}  // namespace

TEST(removeDeadParticles, FillsHolesFromTheBack)
{
    struct Case
    {
        std::vector<bool> alive;
        std::vector<int> left;
    };
    const Case cases[] = {
        {{true, false, true, false, true}, {0, 4, 2}},
        {{false, false, true, true}, {3, 2}},
        {{true, true, true}, {0, 1, 2}},
        {{false, false}, {}},
        {{}, {}},
        {{false, true, false, true, false}, {3, 1}},
    };
    for (const Case& c : cases)
    {
        std::vector<ps::SParticle> particles = numbered(c.alive);
        const ps::SParticle* storage = particles.data();
        ps::removeDeadParticles(particles);
        EXPECT_EQ(order(particles), c.left) << ::testing::PrintToString(c.alive);
        EXPECT_EQ(particles.data(), storage);
    }
}

TEST(removeDeadParticles, KillsAtTheEndOfLifeBeforeBirthAndOnNotANumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float age;
        float life;
        bool alive;
    };
    for (const Case& c :
         {Case{0.0f, 1.0f, true}, Case{0.999f, 1.0f, true}, Case{1.0f, 1.0f, false},
          Case{-0.001f, 1.0f, false}, Case{nan, 1.0f, false}, Case{0.5f, nan, false}})
    {
        ps::SParticle p;
        p.age = c.age;
        p.life = c.life;
        EXPECT_EQ(ps::isAlive(p), c.alive) << c.age << " of " << c.life;
    }
}

TEST(AgeNKillCheck, AgesEachParticleOnceAndTellsWhetherItDied)
{
    const ps::AgeNKillCheck<ps::FNPSParticle> check(0.25f);
    ps::FNPSParticle p;
    p.age = 0.5f;
    p.life = 1.0f;
    EXPECT_FALSE(check(p));
    EXPECT_EQ(p.age, 0.75f);
    EXPECT_TRUE(check(p));
    EXPECT_EQ(p.age, 1.0f);
    p.age = -0.5f;
    EXPECT_TRUE(check(p));
    const ps::AgeNKillCheck<ps::FNPSParticle> still(0.0f);
    p.age = 0.0f;
    EXPECT_FALSE(still(p));
}
