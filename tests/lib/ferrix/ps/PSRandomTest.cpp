#include "ferrix/ps/PSRandom.h"

#include <gtest/gtest.h>

#include <random>

using ferrix::ps::PSRandom;

TEST(PSRandom, FollowsTheStandardMinimalGeneratorSeededLikeASystem)
{
    PSRandom random;
    std::minstd_rand reference(123456789);
    for (int i = 0; i < 100000; ++i)
    {
        const auto expected = static_cast<std::int32_t>(reference());
        ASSERT_EQ(random.next(), expected) << "draw " << i;
    }
}

TEST(PSRandom, DrawsUniformNumbersUpToOne)
{
    PSRandom random;
    std::minstd_rand reference(123456789);
    double sum = 0.0;
    constexpr int DRAWS = 100000;
    for (int i = 0; i < DRAWS; ++i)
    {
        const float u = random.frand();
        ASSERT_EQ(u, static_cast<float>(static_cast<double>(reference()) / 2147483647.0));
        ASSERT_GT(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        sum += u;
    }
    EXPECT_NEAR(sum / DRAWS, 0.5, 0.01);
}

TEST(PSRandom, ReseedingFoldsSeedsOutsideItsRange)
{
    // A state of 0 would repeat forever; negative and too large states would leave the range.
    struct Case
    {
        std::int32_t seed;
        std::int32_t state;
    };
    for (const Case& c : {Case{123456789, 123456789}, Case{0, 1}, Case{2147483647, 1},
                          Case{-5, 2147483642}, Case{-2147483647 - 1, 2147483646}})
    {
        PSRandom random;
        random.reseed(c.seed);
        EXPECT_EQ(random.state, c.state) << c.seed;
        EXPECT_NE(random.next(), 0) << c.seed;
    }
}
