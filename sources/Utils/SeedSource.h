#pragma once

#include <cstdint>
#include <optional>

/// Where the game's fresh random seeds come from (the start-up, each level, a new save's level
/// seeds, a multiplayer room): the real time in milliseconds, unless the launch pinned a seed
/// (--seed), which every fresh seed then is, so that a run can be played again. Main thread.
class SeedSource
{
public:
    /// Pins every fresh seed to seed; nullopt goes back to the real time.
    static void Pin(std::optional<std::uint32_t> seed);
    /// A fresh seed: the pinned one, else the real time in milliseconds.
    [[nodiscard]] static std::uint32_t Fresh();
    /// The pinned seed, or none when seeds come from the real time.
    [[nodiscard]] static std::optional<std::uint32_t> Pinned();
};
