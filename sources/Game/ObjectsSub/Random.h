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
};
