#include "quire/qu_random.h"

#include <gtest/gtest.h>

namespace
{

TEST(QuRandomTest, SequencesBySeed)
{
    // Reference values from an independent implementation of the generator.
    struct Case
    {
        std::uint32_t seed;
        std::uint32_t first[3];
        std::uint32_t hundredth;
    } cases[] = {
        {987654321u, {0xbcdda782u, 0xbd953accu, 0xead75a59u}, 0x51d0f42du},
        {12345u, {0x33e829d6u, 0x3069f976u, 0xce56a761u}, 0x56bc8be2u},
        {0u, {0x33e829d6u, 0x3069f976u, 0xce56a761u}, 0x56bc8be2u},
        {1u, {0x489c57ecu, 0xfad3cc35u, 0x86d5ec9fu}, 0x0f8c67a2u},
    };
    for (const auto& c : cases)
    {
        quire::qu_random::generator generator;
        generator.seed_random(c.seed);
        for (std::uint32_t expected : c.first)
        {
            EXPECT_EQ(generator.next_random(), expected) << c.seed;
        }
        std::uint32_t value = 0;
        for (int i = 3; i < 100; ++i)
        {
            value = generator.next_random();
        }
        EXPECT_EQ(value, c.hundredth) << c.seed;
    }
    // A fresh generator is seeded with 987654321.
    quire::qu_random::generator fresh;
    EXPECT_EQ(fresh.next_random(), 0xbcdda782u);
}

}  // namespace
