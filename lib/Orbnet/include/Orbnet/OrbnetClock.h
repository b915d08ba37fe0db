#pragma once

#include <cstdint>

/// The online client's source of time; tests install their own so time-outs are deterministic.
class OrbnetClock
{
public:
    virtual ~OrbnetClock() = default;

    /// Milliseconds from an arbitrary origin, wrapping at 32 bits; only differences are used.
    [[nodiscard]] virtual std::uint32_t NowMs() const = 0;
};

/// The reading of clock, or of the system's monotonic clock when clock is null.
[[nodiscard]] std::uint32_t OrbnetNowMs(const OrbnetClock* clock);

/// Milliseconds from an earlier reading to a later one, correct across the 32-bit wrap.
[[nodiscard]] inline std::uint32_t OrbnetElapsedMs(std::uint32_t earlierMs, std::uint32_t laterMs)
{
    return laterMs - earlierMs;
}
