#pragma once

#include "platform/FrameClock.h"

#include <cstdint>

/// A monotonic clock that moves only when a test moves it or something sleeps on it.
class ManualMonotonicClock : public platform::IMonotonicClock
{
public:
    explicit ManualMonotonicClock(std::uint64_t startUs) : m_nowUs(startUs) {}

    std::uint64_t nowUs() const override { return m_nowUs; }
    void sleepUs(std::uint64_t durationUs) override
    {
        m_sleptUs += durationUs;
        m_nowUs += durationUs;
    }

    std::uint64_t m_nowUs;
    /// Everything slept on this clock so far.
    std::uint64_t m_sleptUs = 0;
};
