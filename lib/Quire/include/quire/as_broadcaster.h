#pragma once

#include "quire/as_object.h"
#include "quire/listener.h"

#include <deque>
#include <vector>

namespace quire
{

/// The _listeners object of a broadcaster: reads "length" as the live count and any other
/// name as the live listener at that index (null when none).
class as_listener : public as_object
{
public:
    static constexpr int CLASS = 30;
    explicit as_listener(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }

    using as_object::get_member;
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
    void enumerate(as_environment* env) override;

    listener& get_listeners() { return m_listeners; }
    /// Calls the method named by call's first argument on every listener with the remaining
    /// arguments. A broadcast made while one runs waits until the running one has reached
    /// every listener.
    void broadcast(const fn_call& call);

private:
    /// Notifies the message whose values (name first) are on env's stack, the name lowest.
    void deliver(as_environment* env, const std::vector<as_value>& message);

    listener m_listeners;
    bool m_running = false;
    std::deque<std::vector<as_value>> m_queue;
};

/// The AsBroadcaster object, whose initialize(object) makes object a broadcaster.
smart_ptr<as_object> broadcaster_init(player* owner);

void as_broadcaster_initialize(const fn_call& call);
void as_broadcast_addlistener(const fn_call& call);
void as_broadcast_removelistener(const fn_call& call);
void as_broadcast_sendmessage(const fn_call& call);

}  // namespace quire
