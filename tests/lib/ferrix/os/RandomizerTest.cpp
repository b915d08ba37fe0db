#include "ferrix/os/Randomizer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using ferrix::os::Randomizer;

TEST(RandomizerTest, MatchesTheCongruentialRecurrenceAndStaysInRange)
{
    constexpr std::int64_t MODULUS = 2147483399;
    const std::int32_t seeds[] = {1, 2, 0x0F0F0F0F, 52773, 52774, 1234567, 2147483398};
    for (std::int32_t seed : seeds)
    {
        Randomizer::Seed = seed;
        std::int64_t expected = seed;
        for (int i = 0; i < 100; ++i)
        {
            expected = expected * 40692 % MODULUS;
            const std::int32_t value = Randomizer::rand();
            ASSERT_EQ(value, expected) << "seed " << seed << " step " << i;
            ASSERT_GE(value, 1);
            ASSERT_LT(value, MODULUS);
        }
    }
    Randomizer::Seed = 0x0F0F0F0F;
}

TEST(RandomizerTest, AResetSeedIsAlwaysOneTheSequenceCanRunFrom)
{
    struct Case
    {
        std::uint32_t seed;
        std::int32_t start;
    };
    const Case cases[] = {
        {0, 1}, {1, 2}, {21, 22}, {2147483397, 2147483398}, {2147483398, 1}, {4294967295u, 500}};
    for (const Case& c : cases)
    {
        Randomizer::reset(c.seed);
        EXPECT_EQ(Randomizer::Seed, c.start) << "seed " << c.seed;
        EXPECT_GE(Randomizer::rand(), 1) << "seed " << c.seed;
    }
    Randomizer::Seed = 0x0F0F0F0F;
}

}  // namespace
