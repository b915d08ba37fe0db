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
};

}  // namespace ferrix::os
