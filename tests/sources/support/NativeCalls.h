#pragma once

#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/call_method.h"
#include "quire/qu_string.h"

#include <vector>

/// Calls the native registered under name the way a movie does: found as a method of a plain
/// object of env's player (letter case ignored) and called with args on env's stack, argument 0
/// on top. claimedCount (when not negative) is the argument count the frame claims instead of
/// the values pushed. The result; undefined when no native has the name.
inline quire::as_value CallNative(quire::as_environment& env, const char* name,
                                  const std::vector<quire::as_value>& args, int claimedCount = -1)
{
    const quire::smart_ptr<quire::as_object> self(new quire::as_object(env.get_player()));
    quire::as_value function;
    if (!self->get_member(quire::qu_stringi(name), &function))
    {
        return quire::as_value();
    }
    for (auto it = args.rbegin(); it != args.rend(); ++it)
    {
        env.push(*it);
    }
    const int count = static_cast<int>(args.size());
    quire::as_value result =
        quire::call_method(function, &env, quire::as_value(self.get()),
                           claimedCount >= 0 ? claimedCount : count, env.get_top_index(), name);
    env.drop(count);
    return result;
}
