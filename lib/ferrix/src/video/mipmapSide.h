#pragma once

#include "ferrix/core/types.h"

#include <algorithm>

namespace ferrix::video
{

/// Side of mip level `level` of a side: halved per level, never below 1 (shifts of 32 or more
/// give 1 instead of undefined behaviour).
inline core::u32 mipmapSide(core::u32 side, core::u32 level)
{
    return level >= 32 ? 1 : std::max<core::u32>(side >> level, 1);
}

}  // namespace ferrix::video
