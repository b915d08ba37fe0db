#pragma once

#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/fn_call.h"

#include <initializer_list>
#include <utility>

// Helpers shared by the built-in classes' native functions.
namespace quire
{

/// Stores value as the call's result when the caller wants one.
inline void set_result(const fn_call& call, const as_value& value)
{
    if (call.result != nullptr)
    {
        *call.result = value;
    }
}

/// The player running the call; null without an environment. Not owned.
inline player* player_of(const fn_call& call)
{
    return call.env != nullptr ? call.env->get_player() : nullptr;
}

/// Adds each native function as a built-in member of object under its name.
inline void add_natives(
    as_object* object,
    std::initializer_list<std::pair<const char*, void (*)(const fn_call&)>> natives)
{
    for (const auto& [name, entry] : natives)
    {
        as_value value;
        value.set_as_c_function(entry);
        object->builtin_member(qu_stringi(name), value);
    }
}

}  // namespace quire
