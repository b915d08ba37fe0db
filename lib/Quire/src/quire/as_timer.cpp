// Interval timers: setInterval and clearInterval, advanced by the root with the frames.
#include "quire/as_timer.h"

#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/root.h"

#include <utility>

namespace quire
{

namespace
{

constexpr float MILLISECONDS = 1000.0f;

root* running_root(player* owner)
{
    return owner != nullptr ? owner->get_root() : nullptr;
}

/// Clears value when it holds target, else asks the object it holds to clear its references.
void clear_value(as_value* value, as_object_set* visited, as_object* target)
{
    as_object* object = value->to_object();
    if (object == nullptr)
    {
        return;
    }
    if (object == target)
    {
        *value = as_value(0);
    }
    else
    {
        object->clear_refs(visited, target);
    }
}

}  // namespace

as_timer::as_timer(player* owner, float intervalSeconds, const as_value& thisObject,
                   const as_value& function, array<as_value> args)
    : as_object(owner),
      m_interval(intervalSeconds),
      m_this(thisObject),
      m_function(function),
      m_args(std::move(args))
{
}

bool as_timer::start()
{
    root* movieRoot = running_root(get_player());
    if (movieRoot == nullptr)
    {
        return false;
    }
    movieRoot->get_listener().add(this);
    return true;
}

void as_timer::clear()
{
    if (root* movieRoot = running_root(get_player()))
    {
        movieRoot->get_listener().remove(this);
    }
}

void as_timer::advance(float deltaSeconds)
{
    m_elapsed += deltaSeconds;
    if (m_elapsed < m_interval)
    {
        return;
    }
    m_elapsed = 0.0f;
    smart_ptr<as_timer> hold(this);
    as_environment env(get_player());
    for (int i = 0; i < m_args.size(); ++i)
    {
        env.push(m_args[i]);
    }
    (void)call_method(m_function, &env, m_this, m_args.size(), env.get_top_index(), "timer");
}

void as_timer::this_alive()
{
    if (!mark_alive())
    {
        return;
    }
    mark_members_alive();
    for (const as_value* value : {&m_this, &m_function})
    {
        if (as_object* object = value->to_object())
        {
            object->this_alive();
        }
    }
    for (int i = 0; i < m_args.size(); ++i)
    {
        if (as_object* object = m_args[i].to_object())
        {
            object->this_alive();
        }
    }
}

void as_timer::clear_refs(as_object_set* visited, as_object* target)
{
    if (visited->find_index(this) >= 0)
    {
        return;
    }
    as_object::clear_refs(visited, target);
    clear_value(&m_this, visited, target);
    clear_value(&m_function, visited, target);
    for (int i = 0; i < m_args.size(); ++i)
    {
        clear_value(&m_args[i], visited, target);
    }
}

void as_global_setinterval(const fn_call& call)
{
    as_value thisObject;
    as_value function;
    int intervalArg = 1;
    if (call.arg(0).is_function())
    {
        function = call.arg(0);
    }
    else if (as_object* object = call.arg(0).is_object() ? call.arg(0).to_object() : nullptr)
    {
        thisObject = call.arg(0);
        (void)object->get_member(qu_stringi(call.arg(1).to_tu_string()), &function);
        intervalArg = 2;
    }
    as_value result;
    result.set_as_object(nullptr);
    if (function.is_function() && call.nargs > intervalArg && call.env != nullptr)
    {
        array<as_value> args;
        for (int i = intervalArg + 1; i < call.nargs; ++i)
        {
            args.push_back(call.arg(i));
        }
        const float seconds = static_cast<float>(call.arg(intervalArg).to_number()) / MILLISECONDS;
        const smart_ptr<as_timer> timer(
            new as_timer(call.env->get_player(), seconds, thisObject, function, std::move(args)));
        if (timer->start())
        {
            result = as_value(timer.get());
        }
    }
    if (call.result != nullptr)
    {
        *call.result = result;
    }
}

void as_global_clearinterval(const fn_call& call)
{
    as_timer* timer = call.nargs == 1 ? cast_to<as_timer>(call.arg(0).to_object()) : nullptr;
    if (timer != nullptr)
    {
        timer->clear();
    }
}

}  // namespace quire
