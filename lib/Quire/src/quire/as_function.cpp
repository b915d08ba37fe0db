#include "quire/as_function.h"

#include "quire/fn_call.h"

#include <cstdio>

namespace quire
{

namespace
{

bool IsPrototypeName(const qu_stringi& name)
{
    return name == qu_stringi("prototype");
}

}  // namespace

as_function::as_function(player* owner) : as_object(owner), m_properties(new as_object(owner)) {}

const char* as_function::to_string()
{
    static char s_text[50];
    std::snprintf(s_text, sizeof(s_text), "<function 0x%p>", static_cast<void*>(this));
    return s_text;
}

bool as_function::set_member(const qu_stringi& name, const as_value& value)
{
    if (IsPrototypeName(name))
    {
        m_properties = value.to_object();
        return true;
    }
    return as_object::set_member(name, value);
}

bool as_function::get_member(const qu_stringi& name, as_value* value)
{
    if (IsPrototypeName(name))
    {
        value->set_as_object(m_properties.get());
        return true;
    }
    return as_object::get_member(name, value);
}

const as_value* as_function::find_cacheable_slot(const qu_stringi& name)
{
    return IsPrototypeName(name) ? nullptr : as_object::find_cacheable_slot(name);
}

void as_function::this_alive()
{
    if (mark_alive())
    {
        mark_members_alive();
        if (m_properties)
        {
            m_properties->this_alive();
        }
    }
}

void as_function::clear_refs(as_object_set* visited, as_object* target)
{
    if (visited->find_index(this) >= 0)
    {
        return;
    }
    as_object::clear_refs(visited, target);
    if (m_properties == target && target != nullptr)
    {
        m_properties = nullptr;
    }
    else if (m_properties)
    {
        m_properties->clear_refs(visited, target);
    }
}

void as_c_function::operator()(const fn_call& call)
{
    if (m_entry != nullptr)
    {
        m_entry(call);
    }
}

}  // namespace quire
