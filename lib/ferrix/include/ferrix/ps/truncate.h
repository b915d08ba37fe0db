#pragma once

#include "ferrix/core/types.h"

#include <cmath>

namespace ferrix::ps
{

/// v toward zero as a signed 32-bit integer; a value past the range gives the nearest bound
/// and not-a-number gives 0, where a plain conversion would be undefined.
inline core::s32 truncate(core::f64 v)
{
    constexpr core::f64 LOWEST = -2147483648.0;
    constexpr core::f64 HIGHEST = 2147483647.0;
    if (std::isnan(v))
    {
        return 0;
    }
    return v <= LOWEST    ? static_cast<core::s32>(LOWEST)
           : v >= HIGHEST ? static_cast<core::s32>(HIGHEST)
                          : static_cast<core::s32>(v);
}

}  // namespace ferrix::ps
