// AsBroadcaster: objects that send messages to a list of listener objects.
#include "quire/as_broadcaster.h"

#include "quire/as_environment.h"
#include "quire/fn_call.h"

#include <cstring>

namespace quire
{

namespace
{

/// The _listeners object of call's this, or null.
as_listener* listeners_of(const fn_call& call)
{
    as_value value;
    if (call.this_ptr == nullptr || !call.this_ptr->get_member(qu_stringi("_listeners"), &value))
    {
        return nullptr;
    }
    return cast_to<as_listener>(value.to_object());
}

as_object* object_arg(const fn_call& call)
{
    return call.nargs > 0 && call.arg(0).is_object() ? call.arg(0).to_object() : nullptr;
}

void set_native(as_object* object, const char* name, void (*entry)(const fn_call&))
{
    as_value value;
    value.set_as_c_function(entry);
    (void)object->set_member(qu_stringi(name), value);
}

}  // namespace

bool as_listener::get_member(const qu_stringi& name, as_value* value)
{
    if (name == qu_stringi("length"))
    {
        value->set_double(m_listeners.size());
    }
    else
    {
        value->set_as_object(m_listeners[name]);
    }
    return true;
}

void as_listener::enumerate(as_environment* env)
{
    m_listeners.enumerate(env);
}

void as_listener::deliver(as_environment* env, const std::vector<as_value>& message)
{
    const qu_stringi name(message[0].to_tu_string());
    const int count = static_cast<int>(message.size()) - 1;
    for (int i = count; i >= 1; --i)
    {
        env->push(message[static_cast<std::size_t>(i)]);
    }
    // The call keeps a reference to its this value, which must outlive it.
    const as_value noThis(static_cast<as_object*>(nullptr));
    const fn_call frame(nullptr, noThis, env, count, env->get_top_index(), name.c_str());
    m_listeners.notify(name, frame);
    env->drop(count);
}

void as_listener::broadcast(const fn_call& call)
{
    if (call.env == nullptr || call.nargs < 1)
    {
        return;
    }
    std::vector<as_value> message;
    for (int i = 0; i < call.nargs; ++i)
    {
        message.push_back(call.arg(i));
    }
    if (m_running)
    {
        m_queue.push_back(std::move(message));
        return;
    }
    const smart_ptr<as_listener> hold(this);
    m_running = true;
    deliver(call.env, message);
    while (!m_queue.empty())
    {
        const std::vector<as_value> next = std::move(m_queue.front());
        m_queue.pop_front();
        deliver(call.env, next);
    }
    m_running = false;
}

void as_broadcaster_initialize(const fn_call& call)
{
    as_object* object = call.nargs == 1 ? object_arg(call) : nullptr;
    if (object == nullptr)
    {
        return;
    }
    const smart_ptr<as_listener> listeners(new as_listener(object->get_player()));
    (void)object->set_member(qu_stringi("_listeners"), as_value(listeners.get()));
    set_native(object, "addListener", as_broadcast_addlistener);
    set_native(object, "removeListener", as_broadcast_removelistener);
    set_native(object, "broadcastMessage", as_broadcast_sendmessage);
}

void as_broadcast_addlistener(const fn_call& call)
{
    as_listener* listeners = listeners_of(call);
    if (listeners != nullptr)
    {
        listeners->get_listeners().add(object_arg(call));
    }
}

void as_broadcast_removelistener(const fn_call& call)
{
    as_listener* listeners = listeners_of(call);
    as_object* object = object_arg(call);
    if (listeners != nullptr && object != nullptr)
    {
        listeners->get_listeners().remove(object);
    }
}

void as_broadcast_sendmessage(const fn_call& call)
{
    if (as_listener* listeners = listeners_of(call))
    {
        listeners->broadcast(call);
    }
}

smart_ptr<as_object> broadcaster_init(player* owner)
{
    smart_ptr<as_object> broadcaster(new as_object(owner));
    as_value initialize;
    initialize.set_as_c_function(as_broadcaster_initialize);
    broadcaster->builtin_member(qu_stringi("initialize"), initialize);
    return broadcaster;
}

}  // namespace quire
