#pragma once

#include <cstdint>

/// The game's random numbers.
class Random
{
public:
    /// The game's random seed.
    inline static std::uint32_t s_seed = 0;
    /// The seed shared with the other players of an online game.
    inline static std::uint32_t s_syncedSeed = 0;
    /// Draws so far: index 0 local, index 1 synced.
    inline static std::uint32_t s_debugRandomCounters[2] = {};

    /// One draw from the local or the synced sequence: the seed becomes
    /// (seed × 59051 + 177149) mod 14348907 in unsigned 32-bit arithmetic and is answered.
    static std::uint32_t Draw(bool synced)
    {
        std::uint32_t& seed = synced ? s_syncedSeed : s_seed;
        seed = (seed * MULTIPLIER + INCREMENT) % MODULUS;
        ++s_debugRandomCounters[synced ? 1 : 0];
        return seed;
    }

private:
    static constexpr std::uint32_t MULTIPLIER = 59051;
    static constexpr std::uint32_t INCREMENT = 177149;
    static constexpr std::uint32_t MODULUS = 14348907;
};
