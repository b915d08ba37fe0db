// Calls, object construction, function definitions, returns, urls, trace and extends.
#include "action_ops_common.h"
#include "action_run.h"
#include "quire/as_s_function.h"
#include "quire/call_method.h"
#include "quire/fscommand.h"
#include "quire/log.h"
#include "quire/player.h"

#include <cstring>
#include <utility>

namespace quire
{

namespace
{

/// Replaces the consumed values (count under the name, arguments and extra slots) with value,
/// which takes the deepest one's slot.
[[gnu::always_inline]] inline void finish_call(action_run& run, int consumed, as_value&& value)
{
    run.top(consumed - 1) = std::move(value);
    run.pop(consumed - 1);
}

/// The argument count on the top after `extra` slots, bounded by the values present.
[[gnu::always_inline]] inline int argument_count(action_run& run, int distance)
{
    // A count as scripts give it converts without the saturating conversion's call.
    const double count = run.top(distance).to_number();
    const int wanted =
        count >= 0.0 && count < 2147483647.0 ? static_cast<int>(count) : to_int32(count);
    const int available = run.m_env->size() - run.m_base - distance - 1;
    return wanted < 0 ? 0 : (wanted < available ? wanted : available);
}

/// A call by name has no `this`: a null object.
const as_value& no_this()
{
    static const as_value NO_THIS(static_cast<as_object*>(nullptr));
    return NO_THIS;
}

/// The call of a name no earlier lookup bound to a function: the function the variable holds,
/// or the constructor of the object it holds (a call of super runs it on that object), in the
/// with block's clip that answered; the result goes to result.
void call_looked_up(action_run& run, const as_value& name, int nargs, int firstArg,
                    as_value* result)
{
    as_value callee;
    // The function callee holds, found once for the check and the call.
    as_function* function = nullptr;
    as_value superThis;
    const as_value* thisValue = &no_this();
    const char* callName = "?";
    as_object* switchTo = nullptr;
    if (name.is_string())
    {
        const qu_string& text = name.to_tu_string();
        callName = text.c_str();
        int foundIndex = -1;
        callee = run.m_env->get_variable(text, run.with_stack(), &foundIndex);
        if (foundIndex >= 0 && foundIndex < run.with_stack().size())
        {
            switchTo = cast_to<character>(run.with_stack()[foundIndex].m_object.get());
        }
        as_object* object = callee.to_object();
        function = cast_to<as_function>(object);
        as_value constructor;
        if (object != nullptr && function == nullptr && object->get_ctor(&constructor))
        {
            if (std::strcmp(callName, "super") == 0)
            {
                superThis = callee;
                thisValue = &superThis;
                (void)object->create_proto(constructor);
            }
            callee = std::move(constructor);
            function = callee.to_function();
        }
    }
    else
    {
        callee = name;
        function = callee.to_function();
    }
    if (function == nullptr)
    {
        log_error("error in call_function: '%s' is not a function\n", callName);
    }
    else if (switchTo == nullptr)
    {
        call_function(function, run.m_env, *thisValue, nargs, firstArg, callName, result);
    }
    else
    {
        const weak_ptr<as_object> saved(run.m_env->get_target());
        run.m_env->set_target(switchTo);
        *result = call_function(function, run.m_env, *thisValue, nargs, firstArg, callName);
        run.m_env->set_target(saved.get());
    }
}

}  // namespace

void run_call_function(action_run& run)
{
    const int nargs = argument_count(run, 1);
    const int firstArg = run.index_of(2);
    // The count made room for the name: its slot stays where it is until the call.
    const as_value& nameSlot = run.top(0);
    as_value result;
    // A function the name is bound to is called from its slot: nothing runs before the call
    // holds it. Only an interned name is ever bound, so its text outlives the name's slot.
    const qu_string* name = nameSlot.is_string() ? &nameSlot.to_tu_string() : nullptr;
    const as_value* bound =
        name != nullptr ? run.m_env->find_bound_variable(*name, run.with_stack()) : nullptr;
    as_function* function = bound != nullptr ? cast_to<as_function>(bound->to_object()) : nullptr;
    if (function != nullptr)
    {
        call_function(function, run.m_env, no_this(), nargs, firstArg, name->c_str(), &result);
    }
    else
    {
        // The lookup may run code that moves the stack: the name is copied first.
        const as_value copied = nameSlot;
        call_looked_up(run, copied, nargs, firstArg, &result);
    }
    finish_call(run, nargs + 2, std::move(result));
}

namespace
{

void call_method_action(action_run& run)
{
    const as_value nameValue = run.top(0);
    const as_value object = run.top(1);
    const int nargs = argument_count(run, 2);
    const int firstArg = run.index_of(3);
    qu_string buffer;
    const qu_string name = nameValue.is_string() ? nameValue.to_string(&buffer) : qu_string();
    as_value result;
    as_value method;
    if (name.length() > 0 && object.get_member(qu_stringi(name), &method))
    {
        result = call_method(method, run.m_env, object, nargs, firstArg, name.c_str());
    }
    else if (!nameValue.is_undefined() && name.length() > 0)
    {
        log_error("error: can't find method %s\n", name.c_str());
    }
    else if (as_object* target = object.to_object())
    {
        as_value constructor;
        if (object.is_function())
        {
            result = call_method(object, run.m_env, object, nargs, firstArg, name.c_str());
        }
        else if (target->get_this_alias() != nullptr && target->get_ctor(&constructor))
        {
            (void)target->create_proto(constructor);
            result = call_method(constructor, run.m_env, object, nargs, firstArg, name.c_str());
        }
        else
        {
            log_error("error: call_method can't call constructor 0x%p.%s\n",
                      static_cast<void*>(target), name.c_str());
        }
    }
    finish_call(run, nargs + 3, std::move(result));
}

/// Runs a script constructor for a new object: the object, or null.
smart_ptr<as_object> construct(action_run& run, const as_value& constructor, int nargs,
                               int firstArg, const char* name)
{
    smart_ptr<as_object> object(new as_object(run.m_env->get_player()));
    as_object* proto = object->create_proto(constructor);
    proto->set_this_alias(object.get());
    (void)call_method(constructor, run.m_env, as_value(object.get()), nargs, firstArg, name);
    object->set_ctor(constructor);
    return object;
}

/// Calls a native constructor with no `this`; its object result, or null.
smart_ptr<as_object> construct_native(action_run& run, const as_value& constructor, int nargs,
                                      int firstArg, const char* name)
{
    const as_value made = call_method(
        constructor, run.m_env, as_value(static_cast<as_object*>(nullptr)), nargs, firstArg, name);
    return smart_ptr<as_object>(made.to_object());
}

void new_object(action_run& run)
{
    const as_value nameValue = run.top(0);
    const int nargs = argument_count(run, 1);
    const int firstArg = run.index_of(2);
    qu_string buffer;
    const qu_string name = nameValue.to_string(&buffer);
    const as_value constructor = run.m_env->get_variable(name, run.with_stack());
    as_value made;
    as_function* function = constructor.to_function();
    if (cast_to<as_s_function>(function) != nullptr)
    {
        made.set_as_object(construct(run, constructor, nargs, firstArg, name.c_str()).get());
    }
    else if (function != nullptr)
    {
        made = call_method(constructor, run.m_env, as_value(static_cast<as_object*>(nullptr)),
                           nargs, firstArg, "new");
    }
    else
    {
        log_error("can't create object with unknown class '%s'\n", name.c_str());
    }
    finish_call(run, nargs + 2, std::move(made));
}

void new_method(action_run& run)
{
    const as_value method = run.top(0);
    const as_value object = run.top(1);
    const int nargs = argument_count(run, 2);
    const int firstArg = run.index_of(3);
    as_value constructor = method;
    as_object* holder = object.to_object();
    if (!method.is_function() && holder != nullptr)
    {
        as_value member;
        if (holder->get_member(qu_stringi(method.to_tu_string()), &member) && member.is_function())
        {
            constructor = member;
        }
    }
    smart_ptr<as_object> made;
    if (cast_to<as_s_function>(constructor.to_function()) != nullptr)
    {
        made = construct(run, constructor, nargs, firstArg, "???");
    }
    else if (constructor.is_function())
    {
        made = construct_native(run, constructor, nargs, firstArg, "???");
    }
    finish_call(run, nargs + 3, as_value(made.get()));
}

void define_function(action_run& run, bool function2)
{
    int cursor = 0;
    int used = 0;
    const qu_string name = read_data_string(run, cursor, &used);
    cursor += used;
    const std::uint8_t* data = run.m_data;
    const int length = run.m_data_length;
    if (cursor + 2 > length)
    {
        return;
    }
    const int argumentCount = data[cursor] | (data[cursor + 1] << 8);
    cursor += 2;
    std::uint8_t registerCount = 0;
    std::uint16_t flags = 0;
    if (function2)
    {
        if (cursor + 3 > length)
        {
            return;
        }
        registerCount = data[cursor];
        flags = static_cast<std::uint16_t>(data[cursor + 1] | (data[cursor + 2] << 8));
        cursor += 3;
    }
    array<as_s_function::arg_spec> arguments;
    for (int i = 0; i < argumentCount && cursor < length; ++i)
    {
        int reg = 0;
        if (function2)
        {
            reg = data[cursor++];
        }
        const qu_string argument = read_data_string(run, cursor, &used);
        cursor += used;
        arguments.push_back(as_s_function::arg_spec{reg, argument});
    }
    if (cursor + 2 > length)
    {
        return;
    }
    const int bodySize = data[cursor] | (data[cursor + 1] << 8);
    const int start = run.m_next;
    run.m_next = start + bodySize;
    as_object* target = run.m_env->get_target();
    as_value existing;
    if (name.length() > 0 && target != nullptr && target->get_member(qu_stringi(name), &existing))
    {
        const auto* found = cast_to<as_s_function>(existing.to_function());
        if (found != nullptr && found->runs(run.m_buffer, start))
        {
            return;
        }
    }
    const int available = run.m_buffer.get_length() - start;
    smart_ptr<as_s_function> function(new as_s_function(
        run.m_env->get_player(), run.m_buffer, start, bodySize < available ? bodySize : available));
    function->set_with_stack(run.with_stack());
    function->set_target(target);
    if (function2)
    {
        function->set_function2(registerCount, flags);
    }
    for (int i = 0; i < arguments.size(); ++i)
    {
        function->add_arg(arguments[i].m_register, arguments[i].m_name);
    }
    if (name.length() == 0)
    {
        run.push(as_value(function.get()));
    }
    else if (target != nullptr)
    {
        (void)target->set_member(qu_stringi(name), as_value(function.get()));
    }
}

void get_url(action_run& run, const qu_string& url, const as_value& target)
{
    static constexpr char FSCOMMAND[] = "FSCommand:";
    constexpr int FSCOMMAND_LENGTH = sizeof(FSCOMMAND) - 1;
    if (std::strncmp(url.c_str(), FSCOMMAND, FSCOMMAND_LENGTH) == 0)
    {
        const fscommand_callback callback = get_fscommand_callback();
        character* current = run.target_character();
        if (callback != nullptr)
        {
            qu_string buffer;
            callback(current != nullptr ? current->get_root_movie() : nullptr,
                     url.c_str() + FSCOMMAND_LENGTH, target.to_string(&buffer).c_str());
        }
        return;
    }
    (void)run.m_env->load_file(url, target);
}

void extends(action_run& run)
{
    as_object* sub = run.top(1).to_object();
    as_object* super = run.top(0).to_object();
    if (sub != nullptr && super != nullptr)
    {
        smart_ptr<as_object> proto(new as_object(run.m_env->get_player()));
        as_value superProto;
        if (super->get_member(qu_stringi("prototype"), &superProto))
        {
            proto->set_proto(superProto.to_object());
        }
        proto->set_ctor(run.top(0));
        (void)sub->set_member(qu_stringi("prototype"), as_value(proto.get()));
    }
    run.pop(2);
}

void trace(action_run& run)
{
    as_value function;
    as_object* global = run.m_env->get_player()->get_global();
    run.top(0);
    if (global != nullptr && global->get_member(qu_stringi("trace"), &function))
    {
        // The call may grow the stack: the result is written once it returns.
        const as_value result =
            call_method(function, run.m_env, as_value(), 1, run.index_of(0), "trace");
        run.top(0) = result;
    }
    run.pop(1);
}

}  // namespace

bool run_call_action(action_run& run, std::uint8_t code)
{
    switch (code)
    {
        case 0x3D:
            run_call_function(run);
            return true;
        case 0x52:
            call_method_action(run);
            return true;
        case 0x40:
            new_object(run);
            return true;
        case 0x53:
            new_method(run);
            return true;
        case 0x3E:
            run_return(run);
            return true;
        case 0x9B:
        case 0x8E:
            define_function(run, code == 0x8E);
            return true;
        case 0x83:
        {
            int urlUsed = 0;
            const qu_string url = read_data_string(run, 0, &urlUsed);
            int targetUsed = 0;
            const qu_string target = read_data_string(run, urlUsed, &targetUsed);
            get_url(run, url, as_value(target));
            return true;
        }
        case 0x9A:
        {
            qu_string buffer;
            const qu_string url = run.top(1).to_string(&buffer);
            const as_value target = run.top(0);
            run.pop(2);
            get_url(run, url, target);
            return true;
        }
        case 0x26:
            trace(run);
            return true;
        case 0x69:
            extends(run);
            return true;
        default:
            return false;
    }
}

}  // namespace quire
