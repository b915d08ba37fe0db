#pragma once

#include "ferrix/os/IRealTimeClock.h"

/// The engine's real-time source for the session's time-outs, moved only by the test (in
/// microseconds); install it with ferrix::os::Timer::setRealTimeClock.
class SessionClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return m_micros; }
    ferrix::core::u64 m_micros = 1000000;
};
