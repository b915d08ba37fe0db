#include "ferrix/ps/SParticle.h"

#include "ferrix/ps/AlphaSort.h"
#include "ferrix/ps/FNPSParticle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

using namespace ferrix;

TEST(SParticle, NewRecordsAreOpaqueWhiteAtRestAndSampleTheWholeTexture)
{
    static_assert(std::is_trivially_copyable_v<ps::SParticle>);
    static_assert(std::is_trivially_copyable_v<ps::FNPSParticle>);
    const video::SColor white(255, 255, 255, 255);
    const std::vector<ps::SParticle> first(1);
    EXPECT_EQ(first[0].color, white);
    EXPECT_EQ(first[0].position, core::vector3df(0, 0, 0));
    EXPECT_EQ(first[0].velocity, core::vector3df(0, 0, 0));
    EXPECT_EQ(first[0].spinAxis, core::vector3df(0, 0, 0));
    EXPECT_EQ(first[0].animOffset, 0.0f);
    EXPECT_EQ(first[0].animLength, 0.0f);
    const std::vector<ps::FNPSParticle> second(1);
    EXPECT_EQ(second[0].color, white);
    EXPECT_EQ(second[0].direction, core::vector3df(0, 0, 0));
    EXPECT_EQ(second[0].pivot, core::vector3df(0, 0, 0));
    EXPECT_EQ(std::vector<float>(second[0].texRect, second[0].texRect + 4),
              (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST(AlphaSort, PutsTheFarthestFirstAndTiesCompareEqual)
{
    std::vector<ps::SParticle> particles(4);
    const float keys[] = {1.0f, 9.0f, 4.0f, 9.0f};
    for (std::size_t i = 0; i < particles.size(); ++i)
    {
        particles[i].sortKey = keys[i];
    }
    const ps::AlphaSort<ps::SParticle> farther;
    EXPECT_FALSE(farther(particles[1], particles[3]));
    EXPECT_FALSE(farther(particles[3], particles[1]));
    std::sort(particles.begin(), particles.end(), farther);
    std::vector<float> sorted;
    for (const ps::SParticle& p : particles)
    {
        sorted.push_back(p.sortKey);
    }
    EXPECT_EQ(sorted, (std::vector<float>{9.0f, 9.0f, 4.0f, 1.0f}));
}
