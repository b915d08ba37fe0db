#include "quire/as_function.h"

#include "quire/fn_call.h"

namespace quire
{

void as_c_function::operator()(const fn_call& call)
{
    if (m_entry != nullptr)
    {
        m_entry(call);
    }
}

const as_value& fn_call::arg(int n) const
{
    return env != nullptr && n >= 0 && n < nargs ? env->bottom(first_arg_bottom_index - n)
                                                 : as_value::s_undefined;
}

}  // namespace quire
