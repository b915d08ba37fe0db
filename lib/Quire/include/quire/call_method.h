#pragma once

#include "quire/as_function.h"
#include "quire/as_value.h"
#include "quire/fn_call.h"

#include <cstdarg>

namespace quire
{

class as_environment;
class as_object;

/// Calls function with this as `this` and nargs arguments already on env's stack, argument 0
/// at firstArgBottomIndex; the caller pops them. The function's result; undefined when
/// function is not a function. name is for messages.
as_value call_method(const as_value& function, as_environment* env, const as_value& thisValue,
                     int nargs, int firstArgBottomIndex, const char* name);
/// call_method of a function already taken out of its value (not null; held for the call).
as_value call_function(as_function* function, as_environment* env, const as_value& thisValue,
                       int nargs, int firstArgBottomIndex, const char* name);
/// call_function with the result written into result (null: the result is not wanted). Inline,
/// as every script call goes through it.
inline void call_function(as_function* function, as_environment* env, const as_value& thisValue,
                          int nargs, int firstArgBottomIndex, const char* name, as_value* result)
{
    // Held for the call: the function may drop the last other reference to itself.
    const smart_ptr<as_function> callee(function);
    (*callee)(fn_call(result, thisValue, env, nargs, firstArgBottomIndex, name));
}

/// Calls the function env's variable methodName leads to (a path allowed) with thisObject (may
/// be null) and count values (value 0 is argument 0); the stack is as before afterwards. The
/// result when it is a string, else the empty string (no conversion).
qu_string call_method(as_environment* env, as_object* thisObject, const char* methodName,
                      const as_value* values, int count);

/// As the call above with the arguments a printf-like format describes: "%d" an int, "%f" a
/// double, "%s" a C text, "%ls" a zero-terminated UTF-16 text; blanks, tabs and commas between
/// them are skipped, anything else is logged and skipped. The text lives in buffer.
const char* call_method_parsed(as_environment* env, as_object* thisObject, const char* methodName,
                               const char* format, va_list args, qu_string* buffer);

}  // namespace quire
