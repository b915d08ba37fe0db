#pragma once

#include "quire/as_environment.h"
#include "quire/as_value.h"

namespace quire
{

class as_object;

/// The frame a called function receives. The caller pushed the arguments last first, so
/// argument i is the stack value at first_arg_bottom_index - i.
struct fn_call
{
    /// result may be null (nothing wanted back) and env null (no stack, so no arguments).
    fn_call(as_value* result, const as_value& thisValue, as_environment* env, int nargs,
            int firstArgBottomIndex, const char* name)
        : result(result),
          this_ptr(thisValue.to_object()),
          this_value(thisValue),
          env(env),
          nargs(nargs),
          first_arg_bottom_index(firstArgBottomIndex),
          name(name)
    {
    }

    /// Argument n; an undefined value past the count or without an environment.
    const as_value& arg(int n) const
    {
        return env != nullptr && n >= 0 && n < nargs ? env->bottom(first_arg_bottom_index - n)
                                                     : as_value::s_undefined;
    }

    as_value* result;
    as_object* this_ptr;  ///< not owned; null when this is not an object
    const as_value& this_value;
    as_environment* env;  ///< not owned
    int nargs;
    int first_arg_bottom_index;
    const char* name;  ///< for messages; "???" when the caller had none
};

}  // namespace quire
