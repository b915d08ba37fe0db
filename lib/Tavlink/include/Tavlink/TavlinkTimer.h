#pragma once

#include <cstdint>

/// A timer of the portal run by its frame: due once after a delay, or every period. A timer due
/// late fires once and counts its next period from then, as a run loop's timer does.
struct TavlinkTimer
{
    bool valid = false;
    std::uint64_t dueUs = 0;
    std::uint64_t periodUs = 0;

    void Arm(std::uint64_t nowUs, std::uint64_t afterUs, bool repeating)
    {
        valid = true;
        dueUs = nowUs + afterUs;
        periodUs = repeating ? afterUs : 0;
    }
    void Invalidate() { valid = false; }
    /// Whether the timer fires at nowUs; a one-shot timer is spent by firing.
    [[nodiscard]] bool Fire(std::uint64_t nowUs)
    {
        if (!valid || nowUs < dueUs)
        {
            return false;
        }
        if (periodUs > 0)
        {
            dueUs = nowUs + periodUs;
        }
        else
        {
            valid = false;
        }
        return true;
    }
};
