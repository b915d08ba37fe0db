#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

namespace ferrix::core
{

/// length characters drawn from 0-9, A-Z and a-z with the process-wide rand sequence (one call
/// each, not seeded here); empty for length <= 0.
stringc randomString(s32 length);

}  // namespace ferrix::core
