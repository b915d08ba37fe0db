#pragma once

#include "quire/as_value.h"

namespace quire
{

class as_environment;

/// Calls function with this as `this` and nargs arguments already on env's stack, argument 0
/// at firstArgBottomIndex; the caller pops them. The function's result; undefined when
/// function is not a function. name is for messages.
as_value call_method(const as_value& function, as_environment* env, const as_value& thisValue,
                     int nargs, int firstArgBottomIndex, const char* name);

}  // namespace quire
