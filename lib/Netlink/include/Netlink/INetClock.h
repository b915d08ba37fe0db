#pragma once

#include <cstdint>

/// The library's source of real time; tests install their own so time is deterministic.
class INetClock
{
public:
    virtual ~INetClock() = default;

    /// Milliseconds of the time of day; callers only use differences of the low 32 bits.
    [[nodiscard]] virtual std::int64_t GetTimeOfDayMs() const = 0;
};

/// The system's time of day (gettimeofday), computed in 32-bit arithmetic and sign-extended.
class CSystemNetClock : public INetClock
{
public:
    [[nodiscard]] std::int64_t GetTimeOfDayMs() const override;
};
