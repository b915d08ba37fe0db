#pragma once

#include "ferrix/core/types.h"

namespace ferrix::os
{

/// The source of real time behind ferrix::os::Timer; tests install their own to be deterministic.
class IRealTimeClock
{
public:
    virtual ~IRealTimeClock() = default;

    /// Microseconds since an arbitrary fixed origin; never goes backwards.
    virtual core::u64 getMicroSeconds() const = 0;

    /// Blocks the calling thread for durationUs microseconds of this clock. The default sleeps
    /// on the system clock; a clock whose time moves only between frames returns at once.
    virtual void sleepMicroSeconds(core::u64 durationUs) const;
};

}  // namespace ferrix::os
