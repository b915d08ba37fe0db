// Name and path resolution of ActionScript. A plain name is looked up in the with blocks, the
// locals of every running function, the target, the standard names and _global, in that order;
// a path's target part is resolved from the target and, when reading only, from _global.
#include "quire/as_environment.h"

#include "quire/as_stage.h"
#include "quire/character.h"
#include "quire/player.h"

#include <cassert>
#include <cstring>

namespace quire
{

as_environment::as_environment(player* owner) : m_player(owner) {}

void as_environment::insert_undefined(int index, int count)
{
    const int oldSize = m_stack.size();
    m_stack.resize(oldSize + count);
    for (int i = oldSize - 1; i >= index; --i)
    {
        m_stack[i + count] = m_stack[i];
    }
    for (int i = index; i < index + count && i < oldSize; ++i)
    {
        m_stack[i].set_undefined();
    }
}

// ---- Targets ----

void as_environment::set_target(const as_value& target, character* fallback)
{
    if (target.is_string() && target.to_tu_string().length() == 0)
    {
        set_target(fallback);
        return;
    }
    character* named = cast_to<character>(find_target(target));
    if (named != nullptr)
    {
        set_target(named);
    }
}

as_object* as_environment::find_target(const qu_string& path) const
{
    as_object* target = get_target();
    return target != nullptr ? target->find_target(path) : nullptr;
}

as_object* as_environment::find_target(const as_value& value) const
{
    if (value.is_string())
    {
        return find_target(value.to_tu_string());
    }
    return value.get_type() == as_value::OBJECT ? value.to_object() : nullptr;
}

// ---- Variables ----

namespace
{

/// Whether path is a plain name, without a target part: most names are plain and short, so
/// one scan tells.
bool is_plain_name(const qu_string& path)
{
    const char* scan = path.c_str();
    while (*scan != '\0' && *scan != ':' && *scan != '.')
    {
        ++scan;
    }
    return *scan == '\0';
}

/// Whether a and b hold the same bytes: names are short, so they compare here.
bool same_text(const qu_string& a, const qu_string& b)
{
    const int count = a.length();
    if (count != b.length())
    {
        return false;
    }
    const char* left = a.c_str();
    const char* right = b.c_str();
    int same = 0;
    while (same < count && left[same] == right[same])
    {
        ++same;
    }
    return same == count;
}

}  // namespace

bool as_environment::parse_path(const qu_string& path, qu_string* targetPath, qu_string* variable)
{
    if (is_plain_name(path))
    {
        return false;
    }
    const char* text = path.c_str();
    const char* colon = std::strrchr(text, ':');
    if (colon != nullptr)
    {
        int targetEnd = static_cast<int>(colon - text);
        // "/a/b/:x" names the target "/a/b"; "/:x" keeps its "/".
        if (targetEnd > 1 && text[targetEnd - 1] == '/')
        {
            --targetEnd;
        }
        *targetPath = qu_string(text, targetEnd);
        *variable = qu_string(colon + 1);
        return true;
    }
    const char* dot = std::strrchr(text, '.');
    if (dot == nullptr)
    {
        return false;
    }
    *targetPath = qu_string(text, static_cast<int>(dot - text));
    *variable = qu_string(dot + 1);
    return true;
}

as_value as_environment::get_variable(const qu_string& path,
                                      const array<with_stack_entry>& withStack,
                                      int* foundIndex) const
{
    if (is_plain_name(path))
    {
        return get_variable_raw(path, withStack, foundIndex);
    }
    qu_string targetPath;
    qu_string name;
    if (!parse_path(path, &targetPath, &name))
    {
        return get_variable_raw(path, withStack, foundIndex);
    }
    as_object* target = find_target(targetPath);
    if (target == nullptr)
    {
        player* owner = get_player();
        target = owner != nullptr ? owner->get_global()->find_target(targetPath) : nullptr;
    }
    as_value value;
    if (target == nullptr || !target->get_member(qu_stringi(name), &value))
    {
        return as_value();
    }
    return value;
}

const as_value* as_environment::find_bound_variable(const qu_string& path,
                                                    const array<with_stack_entry>& withStack) const
{
    // Only plain names are bound.
    as_object* target = get_target();
    return withStack.empty() && target != nullptr
               ? m_variable_cache.find(&path, target, m_locals_generation)
               : nullptr;
}

as_value as_environment::get_variable_raw(const qu_string& name,
                                          const array<with_stack_entry>& withStack,
                                          int* foundIndex) const
{
    as_object* target = get_target();
    // Without with blocks, a name a loop looked up in the target's own members before is read
    // from its slot: the cache's generations rule out a local, a child or a member added since.
    const bool cacheable = withStack.empty() && target != nullptr;
    if (cacheable)
    {
        if (const as_value* slot = m_variable_cache.find(&name, target, m_locals_generation))
        {
            return *slot;
        }
    }
    as_value value;
    if (!withStack.empty())
    {
        const qu_stringi key(name);
        for (int i = withStack.size() - 1; i >= 0; --i)
        {
            as_object* object = withStack[i].m_object.get();
            if (object != nullptr && object->get_member(key, &value))
            {
                if (foundIndex != nullptr)
                {
                    *foundIndex = i;
                }
                return value;
            }
        }
    }
    const int local = find_local_bound(name);
    if (local >= 0)
    {
        return m_local_frames[local].m_value;
    }
    const qu_stringi key(name);
    if (target != nullptr && target->get_member(key, &value))
    {
        // A path reaches here only from a delete; it is never bound.
        if (cacheable && is_plain_name(name))
        {
            m_variable_cache.store(&name, target, m_locals_generation,
                                   target->find_cacheable_slot(key));
        }
        return value;
    }
    if (get_standard_variable(name, &value))
    {
        return value;
    }
    player* owner = get_player();
    if (owner != nullptr && owner->get_global()->get_member(key, &value))
    {
        return value;
    }
    return as_value();
}

bool as_environment::get_member_cached(as_object* object, const qu_string& name,
                                       as_value* value) const
{
    if (const as_value* slot = find_bound_member(object, name))
    {
        *value = *slot;
        return true;
    }
    const qu_stringi key(name);
    if (!object->get_member(key, value))
    {
        return false;
    }
    m_member_cache.store(&name, object, 0, object->find_cacheable_slot(key));
    return true;
}

bool as_environment::get_standard_variable(const qu_string& name, as_value* value) const
{
    const qu_stringi key(name);
    player* owner = get_player();
    if (key == qu_stringi("this"))
    {
        value->set_as_object(cast_to<character>(get_target()));
    }
    else if (owner == nullptr)
    {
        return false;
    }
    else if (key == qu_stringi("_root") || key == qu_stringi("_level0"))
    {
        value->set_as_object(owner->get_root_movie());
    }
    else if (key == qu_stringi("_global"))
    {
        value->set_as_object(owner->get_global());
    }
    else if (key == qu_stringi("Stage"))
    {
        value->set_as_object(owner->get_stage());
    }
    else
    {
        return false;
    }
    return true;
}

void as_environment::set_variable(const qu_string& path, const as_value& value,
                                  const array<with_stack_entry>& withStack)
{
    if (is_plain_name(path))
    {
        set_variable_raw(path, value, withStack);
        return;
    }
    qu_string targetPath;
    qu_string name;
    if (!parse_path(path, &targetPath, &name))
    {
        set_variable_raw(path, value, withStack);
        return;
    }
    // Writing has no _global fallback: a path that does not resolve stores nothing.
    character* target = cast_to<character>(find_target(targetPath));
    if (target != nullptr)
    {
        target->set_member(qu_stringi(name), value);
    }
}

void as_environment::set_variable_raw(const qu_string& name, const as_value& value,
                                      const array<with_stack_entry>& withStack)
{
    if (!withStack.empty())
    {
        const qu_stringi key(name);
        for (int i = withStack.size() - 1; i >= 0; --i)
        {
            as_object* object = withStack[i].m_object.get();
            as_value existing;
            if (object != nullptr && object->get_member(key, &existing))
            {
                object->set_member(key, value);
                return;
            }
        }
    }
    const int local = find_local_bound(name);
    if (local >= 0)
    {
        m_local_frames[local].m_value = value;
        return;
    }
    as_object* target = get_target();
    if (target != nullptr)
    {
        target->set_member(qu_stringi(name), value);
        return;
    }
    add_local(name, value);
}

// ---- Locals ----

int as_environment::find_local(const qu_string& name, bool searchAllFrames) const
{
    const int first = searchAllFrames ? 0 : m_frame_start;
    for (int i = m_local_frames.size() - 1; i >= first; --i)
    {
        const qu_string& slotName = m_local_frames[i].m_name;
        if (slotName.length() == 0 && !searchAllFrames)
        {
            return -1;
        }
        if (slotName.length() > 0 && same_text(slotName, name))
        {
            return i;
        }
    }
    return -1;
}

int as_environment::find_local_bound(const qu_string& name) const
{
    if (!name.is_permanent())
    {
        return find_local(name, true);
    }
    // Interned strings lie apart by at least their size: the bits above pick the binding.
    local_binding& binding = m_local_bindings[(reinterpret_cast<std::uintptr_t>(&name) >> 4) &
                                              (LOCAL_BINDING_COUNT - 1)];
    if (binding.m_name == &name && binding.m_shape == m_locals_shape)
    {
        return binding.m_index;
    }
    binding = local_binding{&name, m_locals_shape, find_local(name, true)};
    return binding.m_index;
}

void as_environment::add_local(const qu_string& name, const as_value& value)
{
    assert(name.length() > 0 && "varname.length() > 0");
    if (name.length() == 0)
    {
        return;
    }
    m_local_frames.emplace_back(name, value);
    ++m_locals_generation;
    ++m_locals_shape;
}

void as_environment::declare_local(const qu_string& name)
{
    if (find_local(name, false) < 0)
    {
        add_local(name, as_value());
    }
}

void as_environment::set_local(const qu_string& name, const as_value& value)
{
    const int local = find_local(name, false);
    if (local >= 0)
    {
        m_local_frames[local].m_value = value;
        return;
    }
    add_local(name, value);
}

void as_environment::pop_frame()
{
    ++m_locals_shape;
    while (!m_local_frames.empty())
    {
        const bool barrier = m_local_frames.back().m_name.length() == 0;
        m_local_frames.pop_back();
        if (barrier)
        {
            return;
        }
    }
}

// ---- Collection ----

void as_environment::this_alive() const
{
    for (int i = 0; i < m_stack.size(); ++i)
    {
        if (as_object* object = m_stack[i].to_object())
        {
            object->this_alive();
        }
    }
    for (int i = 0; i < m_local_frames.size(); ++i)
    {
        if (as_object* object = m_local_frames[i].m_value.to_object())
        {
            object->this_alive();
        }
    }
    for (int i = 0; i < m_register_count; ++i)
    {
        if (as_object* object = m_local_register[i].to_object())
        {
            object->this_alive();
        }
    }
    for (const as_value& value : m_global_register)
    {
        if (as_object* object = value.to_object())
        {
            object->this_alive();
        }
    }
}

void as_environment::clear_refs(as_object_set* visited, as_object* object)
{
    if (get_target() == object)
    {
        m_target = nullptr;
    }
    auto clear = [visited, object](as_value* value)
    {
        as_object* held = value->to_object();
        if (held == object && held != nullptr)
        {
            value->set_undefined();
        }
        else if (held != nullptr)
        {
            held->clear_refs(visited, object);
        }
    };
    for (int i = 0; i < m_stack.size(); ++i)
    {
        clear(&m_stack[i]);
    }
    for (int i = 0; i < m_local_frames.size(); ++i)
    {
        clear(&m_local_frames[i].m_value);
    }
    for (int i = 0; i < m_local_register.size(); ++i)
    {
        clear(&m_local_register[i]);
    }
}

}  // namespace quire
