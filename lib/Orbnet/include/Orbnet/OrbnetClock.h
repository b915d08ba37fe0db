#pragma once

#include <cstdint>

/// The online client's source of time; tests install their own so time-outs are deterministic.
class OrbnetClock
{
public:
    virtual ~OrbnetClock() = default;

    /// Milliseconds from an arbitrary origin, never decreasing (64 bits: no wrap in practice);
    /// only differences are used.
    [[nodiscard]] virtual std::uint64_t NowMs() const = 0;
};

/// The reading of clock, or of the system's monotonic clock when clock is null.
[[nodiscard]] std::uint64_t OrbnetNowMs(const OrbnetClock* clock);

/// Milliseconds from an earlier reading to a later one; 0 when the later one is not later.
[[nodiscard]] inline std::uint64_t OrbnetElapsedMs(std::uint64_t earlierMs, std::uint64_t laterMs)
{
    return laterMs > earlierMs ? laterMs - earlierMs : 0;
}
