#include "quire/listener.h"

#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/event_id.h"
#include "quire/fn_call.h"
#include "quire/player.h"
#include "quire/qu_string.h"

namespace quire
{

void listener::add(as_object* object)
{
    if (object == nullptr)
    {
        return;
    }
    int freeSlot = -1;
    for (int i = 0; i < m_listeners.size(); ++i)
    {
        as_object* entry = m_listeners[i].get();
        if (entry == object)
        {
            return;
        }
        if (entry == nullptr)
        {
            freeSlot = i;
        }
    }
    if (freeSlot >= 0)
    {
        m_listeners[freeSlot] = object;
    }
    else
    {
        m_listeners.push_back(weak_ptr<as_object>(object));
    }
}

void listener::remove(as_object* object)
{
    for (int i = 0; i < m_listeners.size(); ++i)
    {
        if (m_listeners[i].get() == object)
        {
            m_listeners[i] = nullptr;
        }
    }
}

int listener::size() const
{
    int live = 0;
    for (int i = 0; i < m_listeners.size(); ++i)
    {
        if (m_listeners[i].get() != nullptr)
        {
            ++live;
        }
    }
    return live;
}

as_object* listener::operator[](int index) const
{
    if (index < 0 || index >= m_listeners.size())
    {
        return nullptr;
    }
    for (int i = 0; i < m_listeners.size(); ++i)
    {
        as_object* entry = m_listeners[i].get();
        if (entry != nullptr && index-- == 0)
        {
            return entry;
        }
    }
    return nullptr;
}

as_object* listener::operator[](const qu_stringi& name) const
{
    int index = 0;
    for (const char* c = name.c_str(); *c >= '0' && *c <= '9' && index < m_listeners.size(); ++c)
    {
        index = index * 10 + (*c - '0');
    }
    return (*this)[index];
}

template <class Action>
void listener::broadcast(Action action)
{
    const array<weak_ptr<as_object>> snapshot = m_listeners;
    for (int i = 0; i < snapshot.size(); ++i)
    {
        smart_ptr<as_object> object = snapshot[i].get();
        if (object)
        {
            action(object.get());
        }
    }
}

void listener::notify(const event_id& id)
{
    broadcast([&id](as_object* object) { object->on_event(id); });
}

void listener::enumerate(as_environment* env) const
{
    const int live = size();
    for (int i = 0; i < live; ++i)
    {
        env->push(as_value(i));
    }
}

void listener::notify(const qu_stringi& name, const fn_call& call)
{
    player* owner = call.env != nullptr ? call.env->get_player() : nullptr;
    if (owner == nullptr || owner->get_root() == nullptr)
    {
        return;
    }
    broadcast(
        [&name, &call](as_object* object)
        {
            as_value method;
            if (object->get_member(name, &method))
            {
                call_method(method, call.env, as_value(object), call.nargs,
                            call.env->get_top_index(), name.c_str());
            }
        });
}

void listener::advance(float deltaSeconds)
{
    broadcast([deltaSeconds](as_object* object) { object->advance(deltaSeconds); });
}

void listener::alive()
{
    broadcast([](as_object* object) { object->this_alive(); });
}

}  // namespace quire
