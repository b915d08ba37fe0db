#include "quire/as_object.h"

#include "quire/character.h"
#include "quire/event_id.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <cstring>

namespace quire
{

as_object::as_object(player* owner) : m_player(owner)
{
    if (owner != nullptr)
    {
        m_garbageStamp = owner->get_garbage_stamp();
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
    return get_builtin(BUILTIN_OBJECT_METHOD, name, value) || m_members.get(name, value);
}

void as_object::notify_set_member(const qu_stringi&, const as_value&) {}

bool as_object::on_event(const event_id&)
{
    return false;
}

void as_object::advance(float) {}

void as_object::this_alive()
{
    if (mark_alive())
    {
        mark_members_alive();
    }
}

bool as_object::mark_alive()
{
    player* owner = get_player();
    if (owner == nullptr || m_garbageStamp == owner->get_garbage_stamp())
    {
        return false;
    }
    m_garbageStamp = owner->get_garbage_stamp();
    return true;
}

void as_object::mark_members_alive()
{
    for (auto& member : m_members)
    {
        as_object* object = member.second.to_object();
        if (object != nullptr)
        {
            object->this_alive();
        }
    }
}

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

as_object* as_object::find_target(const qu_string& path)
{
    // Walked part by part rather than recursively, so a long path costs no stack.
    const char* rest = path.c_str();
    smart_ptr<as_object> current(this);
    if (*rest == '/')
    {
        player* owner = get_player();
        current = owner != nullptr ? owner->get_root_movie() : nullptr;
        ++rest;
    }
    while (current && *rest != '\0')
    {
        const char* cut = std::strchr(rest, '/');
        if (cut == nullptr)
        {
            // A '.' cuts unless it starts "..", which is a part of its own.
            for (const char* c = rest; *c != '\0' && cut == nullptr; ++c)
            {
                if (c[0] == '.' && c[1] == '.')
                {
                    ++c;
                }
                else if (c[0] == '.' && c != rest)
                {
                    cut = c;
                }
            }
        }
        const int headLength = static_cast<int>(cut != nullptr ? cut - rest : std::strlen(rest));
        const qu_stringi head(qu_string(rest, headLength));
        as_value member;
        if (!current->get_member(head, &member) || member.to_object() == nullptr)
        {
            return nullptr;
        }
        current = member.to_object();
        rest = cut != nullptr ? cut + 1 : rest + headLength;
    }
    return current.get();
}

as_object* as_object::find_target(const as_value& value)
{
    if (value.is_string())
    {
        return find_target(value.to_tu_string());
    }
    return value.get_type() == as_value::OBJECT ? value.to_object() : nullptr;
}

root* as_object::get_root()
{
    player* owner = get_player();
    return owner != nullptr ? owner->get_root() : nullptr;
}

}  // namespace quire
