#include "quire/object_natives.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_object.h"
#include "quire/character.h"
#include "quire/character_def.h"
#include "quire/fn_call.h"
#include "quire/log.h"

namespace quire
{

namespace
{

void SetResult(const fn_call& call, bool value)
{
    if (call.result != nullptr)
    {
        call.result->set_bool(value);
    }
}

}  // namespace

void as_object_add_property(const fn_call& call)
{
    if (call.nargs != 3 || call.this_ptr == nullptr)
    {
        SetResult(call, false);
        return;
    }
    call.this_ptr->builtin_member(qu_stringi(call.arg(0).to_tu_string()),
                                  as_value(call.arg(1), call.arg(2)));
    SetResult(call, true);
}

void as_object_register_class(const fn_call& call)
{
    auto* target = call.nargs == 2 && call.env != nullptr
                       ? cast_to<character>(call.env->get_target())
                       : nullptr;
    if (target == nullptr)
    {
        SetResult(call, false);
        return;
    }
    const qu_string& symbol = call.arg(0).to_tu_string();
    character_def* definition = target->find_exported_resource(symbol);
    if (definition == nullptr)
    {
        log_error("can't find exported resource '%s'\n", symbol.c_str());
        SetResult(call, false);
        return;
    }
    const bool isClass = call.arg(1).is_function();
    if (isClass)
    {
        definition->set_registered_class_constructor(call.arg(1));
    }
    SetResult(call, isClass);
}

void as_object_has_own_property(const fn_call& call)
{
    SetResult(call, call.nargs == 1 && call.this_ptr != nullptr &&
                        call.this_ptr->has_own_member(qu_stringi(call.arg(0).to_tu_string())));
}

void as_object_watch(const fn_call& call)
{
    SetResult(call, call.nargs >= 2 && call.this_ptr != nullptr &&
                        call.this_ptr->watch(qu_stringi(call.arg(0).to_tu_string()),
                                             call.arg(1).to_function(), call.arg(2)));
}

void as_object_unwatch(const fn_call& call)
{
    SetResult(call, call.nargs == 1 && call.this_ptr != nullptr &&
                        call.this_ptr->unwatch(qu_stringi(call.arg(0).to_tu_string())));
}

void as_object_add_event_listener(const fn_call&) {}

}  // namespace quire
