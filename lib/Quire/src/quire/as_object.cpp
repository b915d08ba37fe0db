#include "quire/as_object.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_s_function.h"
#include "quire/character.h"
#include "quire/event_id.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <cmath>
#include <cstdio>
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

as_object::~as_object() = default;

const char* as_object::to_string()
{
    return "[object Object]";
}

double as_object::to_number()
{
    double value = 0.0;
    return string_to_number(to_string(), &value) ? value : std::nan("");
}

bool as_object::set_member(const qu_stringi& name, const as_value& value)
{
    as_value* own = m_members.find_value(name);
    if (own != nullptr && own->is_property())
    {
        as_value property;
        get_member(name, &property);
        property.set_property(value);
        return true;
    }
    // What runs before the store may add members and move the slots, which the generation
    // tells.
    const std::uint64_t generation = m_lookup_generation;
    if (m_watches)
    {
        const as_watch* watch = m_watches->find_value(name);
        if (watch != nullptr)
        {
            // Held for the call: the watch may be replaced or removed while it runs.
            const smart_ptr<as_function> function = watch->m_func;
            const as_value userData = watch->m_user_data;
            const as_value oldValue = own != nullptr ? *own : as_value();
            const as_value newValue = value;
            as_environment env(get_player());
            env.push(userData);
            env.push(newValue);
            env.push(oldValue);
            env.push(as_value(static_cast<const qu_string&>(name)));
            const as_value thisValue(this);
            as_value ignored;
            (*function)(fn_call(&ignored, thisValue, &env, 4, env.get_top_index(), name.c_str()));
        }
    }
    notify_set_member(name, value);
    if (m_lookup_generation != generation)
    {
        own = m_members.find_value(name);
    }
    if (own == nullptr)
    {
        m_members.add(name, value);
        note_lookup_change();
    }
    else if ((own->get_flags() & as_value::READ_ONLY) == 0)
    {
        *own = value;
    }
    return true;
}

bool as_object::get_member(const qu_stringi& name, as_value* value)
{
    if (get_builtin(BUILTIN_OBJECT_METHOD, name, value))
    {
        return true;
    }
    if (!m_members.get(name, value))
    {
        as_object* proto = get_proto();
        if (proto == nullptr || !proto->get_member(name, value))
        {
            return false;
        }
    }
    if (value->is_property())
    {
        value->set_property_target(this);
    }
    return true;
}

const as_value* as_object::find_cacheable_slot(const qu_stringi& name)
{
    as_value builtin;
    if (get_builtin(BUILTIN_OBJECT_METHOD, name, &builtin))
    {
        return nullptr;
    }
    const as_value* own = m_members.find_value(name);
    return own != nullptr && !own->is_property() ? own : nullptr;
}

bool as_object::set_member(int, const as_value&)
{
    return false;
}

bool as_object::get_member(int, as_value*)
{
    return false;
}

void as_object::notify_set_member(const qu_stringi&, const as_value&) {}

bool as_object::on_event(const event_id& id)
{
    return id.call_handler(this);
}

void as_object::update_member_flags(const as_object* names, int set, int clear)
{
    const auto update = [set, clear](as_value& value)
    { value.set_flags(static_cast<std::uint8_t>((value.get_flags() & ~clear) | set)); };
    if (names == nullptr)
    {
        for (auto& member : m_members)
        {
            update(member.second);
        }
        return;
    }
    for (const auto& named : names->m_members)
    {
        if (!named.second.is_string())
        {
            continue;
        }
        for (auto& member : m_members)
        {
            if (member.first == qu_stringi(named.second.to_tu_string()))
            {
                update(member.second);
            }
        }
    }
}

void as_object::enumerate(as_environment* env)
{
    for (auto& member : m_members)
    {
        if ((member.second.get_flags() & as_value::DONT_ENUM) == 0)
        {
            env->push(as_value(static_cast<const qu_string&>(member.first)));
        }
    }
}

bool as_object::watch(const qu_stringi& name, as_function* function, const as_value& userData)
{
    if (function == nullptr)
    {
        return false;
    }
    if (!m_watches)
    {
        m_watches = std::make_unique<watch_table>();
    }
    (*m_watches)[name] = as_watch{function, userData};
    return true;
}

bool as_object::unwatch(const qu_stringi& name)
{
    if (!m_watches)
    {
        return false;
    }
    const auto it = m_watches->find(name);
    if (it == m_watches->end())
    {
        return false;
    }
    m_watches->erase(it);
    return true;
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
    if (m_proto)
    {
        m_proto->this_alive();
    }
    if (as_object* constructor = m_ctor.to_object())
    {
        constructor->this_alive();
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
        else if (member.second.get_property_target() == target)
        {
            member.second.set_property_target(nullptr);
        }
    }
    if (m_proto == target && target != nullptr)
    {
        m_proto = nullptr;
    }
    else if (m_proto)
    {
        m_proto->clear_refs(visited, target);
    }
    if (as_object* constructor = m_ctor.to_object())
    {
        if (constructor == target)
        {
            m_ctor.set_undefined();
        }
        else
        {
            constructor->clear_refs(visited, target);
        }
    }
}

void as_object::dump(qu_string* indent)
{
    *indent += "  ";
    std::printf("%s*** object 0x%p ***\n", indent->c_str(), static_cast<void*>(this));
    for (auto& member : m_members)
    {
        const char* name = member.first.c_str();
        as_object* object = member.second.to_object();
        const char* kind = cast_to<as_s_function>(object)   ? "as_s_function"
                           : cast_to<as_c_function>(object) ? "as_c_function"
                           : object != nullptr              ? "as_object"
                                                            : nullptr;
        if (kind != nullptr)
        {
            std::printf("%s%s: <%s 0x%p>\n", indent->c_str(), name, kind,
                        static_cast<void*>(object));
        }
        else if (member.second.is_property())
        {
            std::printf("%s%s: <property>\n", indent->c_str(), name);
        }
        else
        {
            std::printf("%s%s: %s\n", indent->c_str(), name, member.second.to_string());
        }
    }
    if (as_object* proto = get_proto())
    {
        proto->dump(indent);
    }
    indent->resize(indent->length() - 2);
}

void as_object::dump()
{
    qu_string indent;
    dump(&indent);
}

void as_object::builtin_member(const qu_stringi& name, const as_value& value)
{
    as_value hidden(value);
    hidden.set_flags(static_cast<std::uint8_t>(hidden.get_flags() | as_value::DONT_ENUM));
    set_member(name, hidden);
}

bool as_object::get_ctor(as_value* value) const
{
    if (!m_ctor.is_function())
    {
        return false;
    }
    *value = m_ctor;
    return true;
}

as_object* as_object::create_proto(const as_value& constructor)
{
    smart_ptr<as_object> proto(new as_object(get_player()));
    proto->set_this_alias(get_this_alias());
    set_proto(proto.get());
    as_value classProto;
    as_object* source = constructor.to_object();
    if (source != nullptr && source->get_member(qu_stringi("prototype"), &classProto) &&
        classProto.to_object() != nullptr)
    {
        const hash<qu_stringi, as_value, stringi_hash_functor> saved = m_members;
        as_object* classObject = classProto.to_object();
        classObject->copy_to(this);
        for (const auto& member : saved)
        {
            as_value now;
            get_member(member.first, &now);
            if (now.is_property() && !member.second.is_property())
            {
                now.set_property(member.second);
            }
            else if (now != member.second)
            {
                set_member(member.first, member.second);
            }
        }
        as_value classConstructor;
        if (classObject->get_ctor(&classConstructor))
        {
            proto->set_ctor(classConstructor);
        }
    }
    m_ctor = constructor;
    return proto.get();
}

bool as_object::is_instance_of(const as_function* function)
{
    as_value constructor;
    if (!get_ctor(&constructor))
    {
        constructor.set_as_c_function(as_global_object_ctor);
    }
    const as_function* own = constructor.to_function();
    if (cast_to<as_s_function>(function) != nullptr)
    {
        if (own == function)
        {
            return true;
        }
    }
    else
    {
        const as_c_function* native = cast_to<as_c_function>(function);
        const as_c_function* ownNative = cast_to<as_c_function>(own);
        if (native != nullptr && ownNative != nullptr &&
            native->get_entry() == ownNative->get_entry())
        {
            return true;
        }
    }
    as_object* proto = get_proto();
    return proto != nullptr && proto->is_instance_of(function);
}

bool as_object::has_own_member(const qu_stringi& name, as_value* value) const
{
    return m_members.get(name, value);
}

as_object* as_object::get_global() const
{
    player* owner = get_player();
    return owner != nullptr ? owner->get_global() : nullptr;
}

void as_object::copy_to(as_object* target)
{
    if (target == nullptr)
    {
        return;
    }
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

void as_global_object_ctor(const fn_call& call)
{
    if (call.result != nullptr)
    {
        call.result->set_as_object(
            new as_object(call.env != nullptr ? call.env->get_player() : nullptr));
    }
}

root* as_object::get_root()
{
    player* owner = get_player();
    return owner != nullptr ? owner->get_root() : nullptr;
}

}  // namespace quire
