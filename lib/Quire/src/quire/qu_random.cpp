#include "quire/qu_random.h"

namespace quire
{
namespace qu_random
{

namespace
{

constexpr std::uint32_t DEFAULT_SEED = 987654321u;
constexpr std::uint32_t ZERO_SEED_STAND_IN = 12345u;
constexpr std::uint32_t INITIAL_CARRY = 362436u;
constexpr std::uint64_t MULTIPLIER = 716514398u;

}  // namespace

generator s_generator;

generator::generator()
{
    seed_random(DEFAULT_SEED);
}

void generator::seed_random(std::uint32_t seed)
{
    std::uint32_t x = seed == 0 ? ZERO_SEED_STAND_IN : seed;
    for (std::uint32_t& value : m_lag)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        value = x;
    }
    m_carry = INITIAL_CARRY;
    m_index = LAG - 1;
}

std::uint32_t generator::next_random()
{
    m_index = (m_index + 1) & (LAG - 1);
    const std::uint64_t t = MULTIPLIER * m_lag[m_index] + m_carry;
    m_carry = static_cast<std::uint32_t>(t >> 32);
    std::uint32_t x = static_cast<std::uint32_t>(t) + m_carry;
    if (x < m_carry)
    {
        ++x;
        ++m_carry;
    }
    m_lag[m_index] = 0xFFFFFFFEu - x;
    return m_lag[m_index];
}

std::uint32_t next_random()
{
    return s_generator.next_random();
}

}  // namespace qu_random
}  // namespace quire
