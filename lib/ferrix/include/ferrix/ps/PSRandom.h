#pragma once

#include "ferrix/core/types.h"

namespace ferrix::ps
{

/// The random generator of one particle system: the minimal-standard Lehmer generator
/// (multiplier 48271, modulus 2^31 - 1) evaluated by Schrage's method without 64-bit
/// arithmetic, so the same seed gives the same sequence on every platform.
class PSRandom
{
public:
    static constexpr core::s32 MODULUS = 2147483647;
    static constexpr core::s32 DEFAULT_SEED = 123456789;

    /// Restarts from seed; a seed outside 1 .. MODULUS - 1, on which the generator would stick
    /// at 0 or leave its range, is folded into it (0 becomes 1).
    void reseed(core::s32 seed)
    {
        core::s32 s = seed % MODULUS;
        s = s < 0 ? s + MODULUS : s;
        state = s == 0 ? 1 : s;
    }

    /// Advances the generator; returns the new state.
    core::s32 next()
    {
        constexpr core::s32 A = 48271;
        constexpr core::s32 Q = 44488;
        constexpr core::s32 R = 3399;
        state = A * (state % Q) - R * (state / Q);
        if (state < 0)
        {
            state += MODULUS;
        }
        return state;
    }

    /// Advances the generator; a uniform number in (0, 1]: the new state over MODULUS in double
    /// precision, rounded to float.
    core::f32 frand()
    {
        return static_cast<core::f32>(static_cast<core::f64>(next()) /
                                      static_cast<core::f64>(MODULUS));
    }

    /// Current value, in 1 .. MODULUS - 1.
    core::s32 state = DEFAULT_SEED;
};

}  // namespace ferrix::ps
