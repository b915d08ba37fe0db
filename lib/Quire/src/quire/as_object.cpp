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

void as_object::clear_refs(as_object_set* visited, as_object* target)
{
    if (visited->find_index(this) >= 0)
    {
        return;
    }
    visited->add(this, true);
    for (auto& member : m_members)
    {
        as_object* object = member.second.to_object();
        if (object == target && object != nullptr)
        {
            member.second.set_undefined();
        }
        else if (object != nullptr)
        {
            object->clear_refs(visited, target);
        }
    }
}

void as_object::copy_to(as_object* target)
{
    for (auto& member : m_members)
    {
        target->set_member(member.first, member.second);
    }
}

root* as_object::get_root()
{
    player* owner = get_player();
    return owner != nullptr ? owner->get_root() : nullptr;
}

}  // namespace quire
