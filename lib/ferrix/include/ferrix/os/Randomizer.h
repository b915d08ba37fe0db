#pragma once

#include "ferrix/core/types.h"

namespace ferrix::os
{

/// The engine's small pseudo-random generator (multiplicative congruential, modulus 2147483399,
/// multiplier 40692). Main thread only.
class Randomizer
{
public:
    /// Advances the seed and returns it; from a seed in [1, modulus - 1] the result stays there.
    static core::s32 rand();
    /// Starts the sequence again from seed, brought into [1, modulus - 1] (0 becomes 1), so that
    /// any 32-bit seed gives a sequence that never sticks.
    static void reset(core::u32 seed);

    static core::s32 Seed;
};

}  // namespace ferrix::os
