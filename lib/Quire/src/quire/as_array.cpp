#include "quire/as_array.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/standard_method_map.h"

#include <cstdlib>

namespace quire
{

namespace
{

/// Whether name is an element index (digits only; the empty name is 0) and which.
bool element_index(const qu_stringi& name, int* index)
{
    const char* text = name.c_str();
    long value = 0;
    for (const char* p = text; *p != 0; ++p)
    {
        if (*p < '0' || *p > '9')
        {
            return false;
        }
        value = value * 10 + (*p - '0');
        if (value > as_array::MAX_ELEMENTS)
        {
            value = as_array::MAX_ELEMENTS;
        }
    }
    *index = static_cast<int>(value);
    return true;
}

}  // namespace

as_array::as_array(player* owner) : as_object(owner)
{
    as_value constructor;
    constructor.set_as_c_function(as_global_array_ctor);
    set_ctor(constructor);
}

qu_string as_array::join(const char* separator) const
{
    qu_string text;
    const qu_string between(separator);
    for (int i = 0; i < m_values.size(); ++i)
    {
        if ((i > 0 && !append_script_text(text, between)) ||
            !append_script_text(text, m_values[i].to_tu_string()))
        {
            break;
        }
    }
    return text;
}

const char* as_array::to_string()
{
    m_string_cache = join(",");
    return m_string_cache.c_str();
}

bool as_array::set_member(const qu_stringi& name, const as_value& value)
{
    int index = 0;
    if (element_index(name, &index))
    {
        return set_member(index, value);
    }
    return as_object::set_member(name, value);
}

bool as_array::get_member(const qu_stringi& name, as_value* value)
{
    if (get_builtin(BUILTIN_ARRAY_METHOD, name, value))
    {
        if (value->is_property())
        {
            value->set_property_target(this);
        }
        return true;
    }
    if (as_object::get_member(name, value))
    {
        return true;
    }
    int index = 0;
    return element_index(name, &index) && get_member(index, value);
}

bool as_array::set_member(int index, const as_value& value)
{
    if (index < 0 || index >= MAX_ELEMENTS)
    {
        log_error("quire: array element %d refused (at most %d elements)\n", index, MAX_ELEMENTS);
        return false;
    }
    if (index >= m_values.size())
    {
        m_values.resize(index + 1);
    }
    m_values[index] = value;
    return true;
}

bool as_array::get_member(int index, as_value* value)
{
    if (index < 0 || index >= m_values.size())
    {
        return false;
    }
    *value = m_values[index];
    return true;
}

void as_array::enumerate(as_environment* env)
{
    as_object::enumerate(env);
    for (int i = 0; i < m_values.size(); ++i)
    {
        env->push(as_value(i));
    }
}

void as_array::this_alive()
{
    if (!mark_alive())
    {
        return;
    }
    mark_members_alive();
    for (int i = 0; i < m_values.size(); ++i)
    {
        if (as_object* object = m_values[i].to_object())
        {
            object->this_alive();
        }
    }
}

void as_array::clear_refs(as_object_set* visited, as_object* target)
{
    as_object::clear_refs(visited, target);
    for (int i = 0; i < m_values.size(); ++i)
    {
        as_object* object = m_values[i].to_object();
        if (object == target)
        {
            m_values[i].set_undefined();
        }
        else if (object != nullptr)
        {
            object->clear_refs(visited, target);
        }
    }
}

void as_global_array_ctor(const fn_call& call)
{
    const smart_ptr<as_array> made(
        new as_array(call.env != nullptr ? call.env->get_player() : nullptr));
    if (call.nargs == -1 && call.first_arg_bottom_index == -1 && call.env != nullptr)
    {
        const double wanted = call.env->bottom(call.env->get_top_index()).to_number();
        call.env->drop(1);
        const int count =
            wanted > 0 ? to_int32(wanted < call.env->size() ? wanted : call.env->size()) : 0;
        for (int i = 0; i < count; ++i)
        {
            made->push(call.env->bottom(call.env->get_top_index()));
            call.env->drop(1);
        }
    }
    else if (call.nargs == 1)
    {
        const int length = to_int32(call.arg(0).to_number());
        if (length > as_array::MAX_ELEMENTS)
        {
            log_error("quire: new Array(%d) refused (at most %d elements)\n", length,
                      as_array::MAX_ELEMENTS);
        }
        else if (length > 0)
        {
            made->values().resize(length);
        }
    }
    else
    {
        for (int i = 0; i < call.nargs; ++i)
        {
            made->push(call.arg(i));
        }
    }
    if (call.result != nullptr)
    {
        call.result->set_as_object(made.get());
    }
}

smart_ptr<as_object> array_init(player* owner)
{
    const smart_ptr<as_object> cls(new as_c_function(owner, as_global_array_ctor));
    static constexpr struct
    {
        const char* name;
        int value;
    } OPTIONS[] = {{"CASEINSENSITIVE", 1},
                   {"DESCENDING", 2},
                   {"UNIQUESORT", 4},
                   {"RETURNINDEXEDARRAY", 8},
                   {"NUMERIC", 16}};
    for (const auto& option : OPTIONS)
    {
        cls->builtin_member(qu_stringi(option.name), as_value(option.value));
    }
    return cls;
}

}  // namespace quire
