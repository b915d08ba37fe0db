#include "quire/as_object.h"

#include "quire/event_id.h"
#include "quire/player.h"

namespace quire
{

as_object::as_object(player* owner) : m_player(owner)
{
    if (owner != nullptr)
    {
        owner->add_to_heap(this);
    }
}

bool as_object::set_member(const qu_stringi& name, const as_value& value)
{
    notify_set_member(name, value);
    m_members[name] = value;
    return true;
}

bool as_object::get_member(const qu_stringi& name, as_value* value)
{
    return m_members.get(name, value);
}

void as_object::notify_set_member(const qu_stringi&, const as_value&) {}

bool as_object::on_event(const event_id&)
{
    return false;
}

void as_object::advance(float) {}

void as_object::this_alive() {}

}  // namespace quire
