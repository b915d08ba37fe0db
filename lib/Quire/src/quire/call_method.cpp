#include "quire/call_method.h"

#include "quire/as_function.h"
#include "quire/fn_call.h"

namespace quire
{

as_value call_method(const as_value& function, as_environment* env, const as_value& thisValue,
                     int nargs, int firstArgBottomIndex, const char* name)
{
    as_value result;
    // Held for the call: the function may drop the last other reference to itself.
    const smart_ptr<as_function> callee = function.to_function();
    if (callee)
    {
        (*callee)(fn_call(&result, thisValue, env, nargs, firstArgBottomIndex, name));
    }
    return result;
}

}  // namespace quire
