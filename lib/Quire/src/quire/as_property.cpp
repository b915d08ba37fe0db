#include "quire/as_property.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_value.h"
#include "quire/call_method.h"

namespace quire
{

as_property::as_property(const as_value& getter, const as_value& setter)
    : m_getter(getter.to_function()), m_setter(setter.to_function())
{
}

as_property::~as_property() = default;

void as_property::get(as_object* target, as_value* out) const
{
    if (!m_getter)
    {
        return;
    }
    as_environment env(target != nullptr ? target->get_player() : nullptr);
    const as_value thisValue(target);
    call_function(m_getter.get(), &env, thisValue, 0, 0, "get", out);
}

void as_property::get(const as_value& thisValue, as_value* out) const
{
    if (m_getter)
    {
        call_function(m_getter.get(), nullptr, thisValue, 0, 0, "get", out);
    }
}

void as_property::set(as_object* target, const as_value& value) const
{
    if (!m_setter)
    {
        return;
    }
    as_environment env(target != nullptr ? target->get_player() : nullptr);
    env.push(value);
    const as_value thisValue(target);
    call_function(m_setter.get(), &env, thisValue, 1, env.get_top_index(), "set", nullptr);
}

}  // namespace quire
