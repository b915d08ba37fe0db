#pragma once

#include "ferrix/core/engineString.h"

namespace ferrix::core
{

/// prefix followed by a decimal number no earlier call in this process has handed out, so two
/// names made here never collide. Thread-safe.
stringc uniqueName(const char* prefix);

}  // namespace ferrix::core
