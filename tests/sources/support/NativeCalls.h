#pragma once

#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/call_method.h"
#include "quire/player.h"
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

/// A plain flash player of its own for calling natives as a movie does: objects and Arrays made
/// for it are kept alive until the caller goes.
class NativeCaller
{
public:
    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        return CallNative(m_env, name, args);
    }
    /// A new empty object of the player, kept; not owned.
    quire::as_object* NewObject()
    {
        quire::as_object* object = new quire::as_object(m_player.get());
        m_keep.emplace_back(object);
        return object;
    }
    /// A new empty Array of the player, kept; not owned.
    quire::as_array* NewArray()
    {
        quire::as_array* list = new quire::as_array(m_player.get());
        m_keep.emplace_back(list);
        return list;
    }
    /// The member name of object; the string "<none>" when it has none (or for null).
    static quire::as_value Member(quire::as_object* object, const char* name)
    {
        quire::as_value value;
        if (object == nullptr || !object->get_member(quire::qu_stringi(name), &value))
        {
            return quire::as_value("<none>");
        }
        return value;
    }
    quire::player* Player() const { return m_player.get(); }

private:
    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
    std::vector<quire::as_value> m_keep;
};
