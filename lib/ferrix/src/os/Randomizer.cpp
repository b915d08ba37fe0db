#include "ferrix/os/Randomizer.h"

namespace ferrix::os
{
namespace
{

constexpr core::s32 MODULUS = 2147483399;
constexpr core::s32 MULTIPLIER = 40692;
// Schrage's decomposition of the modulus: MODULUS = MULTIPLIER * QUOTIENT + REMAINDER.
constexpr core::s32 QUOTIENT = 52774;
constexpr core::s32 REMAINDER = 3791;

}  // namespace

core::s32 Randomizer::Seed = 0x0F0F0F0F;

core::s32 Randomizer::rand()
{
    Seed = (Seed % QUOTIENT) * MULTIPLIER - (Seed / QUOTIENT) * REMAINDER;
    if (Seed < 0)
    {
        Seed += MODULUS;
    }
    return Seed;
}

void Randomizer::reset(core::u32 seed)
{
    Seed = static_cast<core::s32>(seed % static_cast<core::u32>(MODULUS - 1)) + 1;
}

}  // namespace ferrix::os
