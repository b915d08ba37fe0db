// Actions on variables, members, locals and the stack itself.
#include "action_run.h"
#include "quire/as_array.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/player.h"

#include <utility>

namespace quire
{

void run_get_member(action_run& run)
{
    as_value& objectSlot = run.top(1);
    // A member bound by an earlier read is copied from its slot: nothing runs meanwhile.
    as_object* bound = objectSlot.to_object();
    const as_value* slot = bound != nullptr && run.top(0).is_string()
                               ? run.m_env->find_bound_member(bound, run.top(0).to_tu_string())
                               : nullptr;
    if (slot != nullptr)
    {
        as_value found = *slot;
        run.pop(1);
        run.top(0) = std::move(found);
        return;
    }
    const as_value name = std::move(run.top(0));
    as_value result;
    as_object* object = objectSlot.to_object();
    if (object != nullptr)
    {
        const smart_ptr<as_object> held(object);
        bool found = false;
        if (name.is_string())
        {
            found = run.m_env->get_member_cached(object, name.to_tu_string(), &result);
        }
        else if (name.is_number())
        {
            found = object->get_member(to_int32(name.to_number()), &result);
        }
        else
        {
            qu_string buffer;
            found = object->get_member(qu_stringi(name.to_string(&buffer)), &result);
        }
        as_value resolver;
        if (!found && object->get_member(qu_stringi("__resolve"), &resolver) &&
            resolver.is_function())
        {
            run.push(name);
            result = call_method(resolver, run.m_env, as_value(object), 1,
                                 run.m_env->get_top_index(), "__resolve");
            run.pop(1);
        }
    }
    else
    {
        as_value found;
        if (objectSlot.get_member(qu_stringi(name.to_tu_string()), &found))
        {
            if (found.is_property())
            {
                found.get_property(objectSlot, &result);
            }
            else
            {
                result = found;
            }
        }
    }
    run.pop(1);
    run.top(0) = std::move(result);
}

void run_set_member(action_run& run)
{
    as_object* object = run.top(2).to_object();
    if (object != nullptr)
    {
        // Taken out: a watch or setter that runs may grow the stack under references.
        const as_value name = std::move(run.top(1));
        const as_value value = std::move(run.top(0));
        if (name.is_number())
        {
            (void)object->set_member(to_int32(name.to_number()), value);
        }
        else
        {
            (void)object->set_member(qu_stringi(name.to_tu_string()), value);
        }
    }
    run.pop(3);
}

void run_get_variable(action_run& run)
{
    // A getter that runs may grow the stack: the value is written once it is read.
    as_value value = run.m_env->get_variable(run.top(0).to_tu_string(), run.with_stack());
    run.top(0) = std::move(value);
}

void run_set_variable(action_run& run)
{
    if (run.top(1).to_tu_string().length() > 0)
    {
        const as_value value = std::move(run.top(0));
        run.m_env->set_variable(run.top(1).to_tu_string(), value, run.with_stack());
    }
    run.pop(2);
}

namespace
{

void delete_member(action_run& run)
{
    const qu_stringi name(run.top(0).to_tu_string());
    as_value& slot = run.top(1);
    as_object* object = slot.to_object();
    as_value found;
    const bool deleted = object != nullptr && object->get_member(name, &found);
    if (deleted)
    {
        (void)object->set_member(name, as_value());
    }
    run.pop(1);
    run.top(0).set_bool(deleted);
}

void delete_variable(action_run& run)
{
    const qu_string name = run.top(0).to_tu_string();
    as_environment* env = run.m_env;
    bool deleted = false;
    if (name.length() > 0 && !env->get_variable_raw(name, run.with_stack()).is_undefined())
    {
        const int local = env->find_local(name, true);
        as_object* target = env->get_target();
        as_value found;
        if (local >= 0)
        {
            env->set_local(name, as_value());
            deleted = true;
        }
        else if (target != nullptr && target->get_member(qu_stringi(name), &found))
        {
            (void)target->set_member(qu_stringi(name), as_value());
            deleted = true;
        }
    }
    // Fetched again: a watch that ran may have grown the stack.
    run.top(0).set_bool(deleted);
}

void init_object(action_run& run)
{
    const int count = to_int32(run.top(0).to_number());
    run.pop(1);
    const smart_ptr<as_object> object(new as_object(run.m_env->get_player()));
    for (int i = 0; i < count && run.m_env->size() > run.m_base; ++i)
    {
        const as_value value = run.top(0);
        (void)object->set_member(qu_stringi(run.top(1).to_tu_string()), value);
        run.pop(2);
    }
    run.push(as_value(object.get()));
}

void init_array(action_run& run)
{
    const int wanted = to_int32(run.top(0).to_number());
    run.pop(1);
    const int available = run.m_env->size() - run.m_base;
    const int count = wanted < 0 ? 0 : (wanted < available ? wanted : available);
    // The constructor's InitArray form pops the count and the values: only the run's own.
    run.push(as_value(count));
    as_value made;
    as_global_array_ctor(fn_call(&made, as_value(), run.m_env, -1, -1, "Array"));
    run.push(made);
}

}  // namespace

bool run_variable_action(action_run& run, std::uint8_t code)
{
    as_environment* env = run.m_env;
    switch (code)
    {
        case 0x17:
            run.pop(1);
            return true;
        case 0x1C:
            run_get_variable(run);
            return true;
        case 0x1D:
            run_set_variable(run);
            return true;
        case 0x3C:
            // A local needs a name: an empty one would read as a barrier.
            if (run.top(1).to_tu_string().length() > 0)
            {
                env->set_local(run.top(1).to_tu_string(), run.top(0));
            }
            run.pop(2);
            return true;
        case 0x41:
            if (run.top(0).to_tu_string().length() > 0)
            {
                env->declare_local(run.top(0).to_tu_string());
            }
            run.pop(1);
            return true;
        case 0x4E:
            run_get_member(run);
            return true;
        case 0x4F:
            run_set_member(run);
            return true;
        case 0x3A:
            delete_member(run);
            return true;
        case 0x3B:
            delete_variable(run);
            return true;
        case 0x46:
        {
            const as_value variable =
                env->get_variable(run.top(0).to_tu_string(), run.with_stack());
            run.pop(1);
            action_buffer::enumerate(env, variable.to_object());
            return true;
        }
        case 0x55:
        {
            const as_value object = std::move(run.top(0));
            run.pop(1);
            action_buffer::enumerate(env, object.to_object());
            return true;
        }
        case 0x43:
            init_object(run);
            return true;
        case 0x42:
            init_array(run);
            return true;
        case 0x4C:
        {
            const as_value copy = run.top(0);
            run.push(copy);
            return true;
        }
        case 0x4D:
        {
            as_value top = std::move(run.top(0));
            run.top(0) = std::move(run.top(1));
            run.top(1) = std::move(top);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quire
