#include "quire/as_s_function.h"

#include "quire/action_buffer.h"
#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/character.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

namespace quire
{

smart_ptr<as_object> make_arguments_object(const fn_call& call, player* owner)
{
    auto* arguments = new as_array(owner);
    smart_ptr<as_object> held(arguments);
    for (int j = 0; j < call.nargs; ++j)
    {
        arguments->push(call.arg(j));
    }
    return held;
}

as_s_function::as_s_function(player* owner, const action_buffer& body, int start, int length)
    : as_function(owner), m_body(body), m_start(start), m_length(length)
{
    set_this_alias(this);
}

bool as_s_function::get_member(const qu_stringi& name, as_value* value)
{
    return get_builtin(BUILTIN_FUNCTION_METHOD, name, value) ||
           as_function::get_member(name, value);
}

const as_value* as_s_function::find_cacheable_slot(const qu_stringi& name)
{
    as_value builtin;
    return get_builtin(BUILTIN_FUNCTION_METHOD, name, &builtin)
               ? nullptr
               : as_function::find_cacheable_slot(name);
}

void as_s_function::add_arg(int reg, const qu_string& name)
{
    m_args.push_back(arg_spec{reg, name});
}

void as_s_function::set_function2(std::uint8_t registerCount, std::uint16_t flags)
{
    m_is_function2 = true;
    m_local_register_count = registerCount;
    m_function2_flags = flags;
}

void as_s_function::set_target(as_object* target)
{
    m_target = cast_to<character>(target);
}

void as_s_function::operator()(const fn_call& call)
{
    // Every caller holds the function for the call (call_function and the few callers of the
    // operator itself), so the body may drop the last other reference to it.
    as_environment* env = call.env;
    if (call.this_ptr != nullptr && call.this_ptr->get_environment() != nullptr)
    {
        env = call.this_ptr->get_environment();
    }
    // A function of registers that neither loads nor names `this` never reads it.
    const bool readsThis =
        !m_is_function2 || (m_function2_flags & (PRELOAD_THIS | SUPPRESS_THIS)) != SUPPRESS_THIS;
    as_value thisValue;
    if (readsThis && call.this_ptr != nullptr)
    {
        as_object* alias = call.this_ptr->get_this_alias();
        thisValue.set_as_object(alias != nullptr ? alias : call.this_ptr);
    }
    else if (readsThis && env != nullptr)
    {
        thisValue.set_as_object(env->get_target());
    }
    character* home = m_target.get();
    if (home != nullptr && home->is_alive() && home->get_environment() != nullptr)
    {
        env = home->get_environment();
    }
    if (env == nullptr)
    {
        return;
    }
    const int previousFrame = env->begin_frame();
    if (m_is_function2)
    {
        preload_function2(call, env, thisValue);
    }
    else
    {
        declare_function1(call, env, thisValue);
    }
    const int stackSize = env->size();
    m_body.execute(env, m_start, m_length, call.result, m_with_stack,
                   m_is_function2 ? m_local_register_count : -1);
    env->drop(env->size() - stackSize);
    env->end_frame(previousFrame);
    if (m_is_function2)
    {
        env->shrink_registers(m_local_register_count + 1);
    }
}

void as_s_function::this_alive()
{
    as_function::this_alive();
    for (int i = 0; i < m_with_stack.size(); ++i)
    {
        if (m_with_stack[i].m_object)
        {
            m_with_stack[i].m_object->this_alive();
        }
    }
}

void as_s_function::clear_refs(as_object_set* visited, as_object* target)
{
    const bool seen = visited->find_index(this) >= 0;
    as_function::clear_refs(visited, target);
    if (seen)
    {
        return;
    }
    for (int i = 0; i < m_with_stack.size(); ++i)
    {
        smart_ptr<as_object>& object = m_with_stack[i].m_object;
        if (object == target && target != nullptr)
        {
            object = nullptr;
        }
        else if (object)
        {
            object->clear_refs(visited, target);
        }
    }
}

inline void as_s_function::preload(as_environment* env, int r, const as_value& value) const
{
    if (r <= static_cast<int>(m_local_register_count))
    {
        env->set_register(r, value);
    }
}

// Inlined into its one caller, which every call of a function of registers runs.
[[gnu::always_inline]] inline void as_s_function::preload_function2(const fn_call& call,
                                                                    as_environment* env,
                                                                    const as_value& thisValue)
{
    env->grow_registers(m_local_register_count + 1);
    const int given = call.nargs < m_args.size() ? call.nargs : m_args.size();
    for (int i = 0; i < given; ++i)
    {
        const arg_spec& parameter = m_args[i];
        if (parameter.m_register != 0)
        {
            preload(env, parameter.m_register, call.arg(i));
        }
        else if (parameter.m_name.length() > 0)
        {
            env->add_local(parameter.m_name, call.arg(i));
        }
    }
    // Most functions of registers name none of this, arguments and super and preload nothing.
    constexpr std::uint16_t SUPPRESS_ALL = SUPPRESS_THIS | SUPPRESS_ARGUMENTS | SUPPRESS_SUPER;
    constexpr std::uint16_t ALL_FLAGS = SUPPRESS_ALL | PRELOAD_THIS | PRELOAD_ARGUMENTS |
                                        PRELOAD_SUPER | PRELOAD_ROOT | PRELOAD_PARENT |
                                        PRELOAD_GLOBAL;
    if ((m_function2_flags & ALL_FLAGS) != SUPPRESS_ALL)
    {
        preload_named(call, env, thisValue);
    }
}

void as_s_function::preload_named(const fn_call& call, as_environment* env,
                                  const as_value& thisValue)
{
    const std::uint16_t flags = m_function2_flags;
    int reg = 1;
    if ((flags & PRELOAD_THIS) != 0)
    {
        preload(env, reg++, thisValue);
    }
    if ((flags & SUPPRESS_THIS) == 0)
    {
        env->add_local(qu_string("this"), thisValue);
    }
    smart_ptr<as_object> arguments;
    const bool suppressedOnly =
        (flags & SUPPRESS_ARGUMENTS) != 0 && (flags & PRELOAD_ARGUMENTS) == 0;
    if (!suppressedOnly)
    {
        arguments = make_arguments_object(call, env->get_player());
    }
    if ((flags & PRELOAD_ARGUMENTS) != 0)
    {
        preload(env, reg++, as_value(arguments.get()));
    }
    if ((flags & SUPPRESS_ARGUMENTS) == 0)
    {
        env->add_local(qu_string("arguments"), as_value(arguments.get()));
    }
    // The rest only when the function asks for them, as most functions ask for none.
    if ((flags & (PRELOAD_SUPER | SUPPRESS_SUPER)) != SUPPRESS_SUPER)
    {
        as_object* super = call.this_ptr != nullptr ? call.this_ptr->get_proto() : nullptr;
        if ((flags & PRELOAD_SUPER) != 0)
        {
            preload(env, reg++, as_value(super));
        }
        if ((flags & SUPPRESS_SUPER) == 0)
        {
            env->add_local(qu_string("super"), as_value(super));
        }
    }
    if ((flags & (PRELOAD_ROOT | PRELOAD_PARENT | PRELOAD_GLOBAL)) == 0)
    {
        return;
    }
    player* owner = env->get_player();
    if ((flags & PRELOAD_ROOT) != 0)
    {
        preload(env, reg++, as_value(owner != nullptr ? owner->get_root_movie() : nullptr));
    }
    if ((flags & PRELOAD_PARENT) != 0)
    {
        preload(env, reg++, env->get_variable(qu_string("_parent"), m_with_stack));
    }
    if ((flags & PRELOAD_GLOBAL) != 0)
    {
        preload(env, reg++, as_value(owner != nullptr ? owner->get_global() : nullptr));
    }
}

void as_s_function::declare_function1(const fn_call& call, as_environment* env,
                                      const as_value& thisValue)
{
    const int given = call.nargs < m_args.size() ? call.nargs : m_args.size();
    for (int i = 0; i < given; ++i)
    {
        // A movie's parameter without a name has no local: an empty one reads as a barrier.
        if (m_args[i].m_name.length() > 0)
        {
            env->add_local(m_args[i].m_name, call.arg(i));
        }
    }
    env->add_local(qu_string("this"), thisValue);
    if (call.this_ptr != nullptr)
    {
        env->add_local(qu_string("super"), as_value(call.this_ptr->get_proto()));
    }
}

void as_s_function_call(const fn_call& call)
{
    if (call.nargs < 1 || call.this_ptr == nullptr)
    {
        return;
    }
    const smart_ptr<as_function> function = cast_to<as_function>(call.this_ptr->get_this_alias());
    if (!function)
    {
        return;
    }
    as_environment env(call.env != nullptr ? call.env->get_player() : nullptr);
    for (int i = call.nargs - 1; i >= 1; --i)
    {
        env.push(call.arg(i));
    }
    const as_value thisValue(call.arg(0).to_object());
    (*function)(fn_call(call.result, thisValue, &env, call.nargs - 1, env.get_top_index(), "call"));
}

}  // namespace quire
