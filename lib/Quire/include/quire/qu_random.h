#pragma once

#include <cstdint>

namespace quire
{
namespace qu_random
{

/// Complementary multiply-with-carry generator with lag 8: the same seed gives the same
/// sequence on every machine.
class generator
{
public:
    /// Seeded with 987654321.
    generator();
    /// Restarts the sequence; a seed of 0 is taken as 12345.
    void seed_random(std::uint32_t seed);
    std::uint32_t next_random();

private:
    static constexpr int LAG = 8;
    std::uint32_t m_lag[LAG];
    std::uint32_t m_carry;
    int m_index;
};

/// The player's shared generator (main thread only).
extern generator s_generator;

/// The shared generator's next value.
std::uint32_t next_random();

}  // namespace qu_random
}  // namespace quire
