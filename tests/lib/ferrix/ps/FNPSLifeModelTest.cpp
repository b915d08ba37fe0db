#include "ferrix/ps/FNPSLifeModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;

TEST(FNPSLifeModel, AgeingRemovesTheDeadAndKeepsTheOrderOfTheLiving)
{
    ps::FNPSBillboardSystem system;
    for (float life : {1.0f, 0.5f, 2.0f, 0.25f, 3.0f})
    {
        ps::FNPSParticle p;
        p.age = 0.0f;
        p.life = life;
        system.particles.push_back(p);
    }
    system.deltaTime = 0.5f;
    system.applyPLife(system.particles.begin(), system.particles.end());
    ASSERT_EQ(system.particles.size(), 3u);
    EXPECT_EQ(system.particles[0].life, 1.0f);
    EXPECT_EQ(system.particles[1].life, 2.0f);
    EXPECT_EQ(system.particles[2].life, 3.0f);
    EXPECT_EQ(system.particles[2].age, 0.5f);
}
