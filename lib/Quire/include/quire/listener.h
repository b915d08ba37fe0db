#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/ref_counted.h"

namespace quire
{

class as_environment;
struct event_id;
struct fn_call;
class qu_stringi;

/// Objects that receive broadcasts, held weakly: a dead object drops out and its slot is
/// reused. Every broadcast walks a snapshot, so listeners may add or remove themselves (or
/// others) while being notified. Main thread only.
class listener
{
public:
    /// Adds object unless null or already live in the list.
    void add(as_object* object);
    /// Empties every slot referring to object.
    void remove(as_object* object);
    /// Live entries.
    int size() const;
    /// The index-th live entry, or null (no ownership passes).
    as_object* operator[](int index) const;
    /// The entry whose index is the name's leading decimal number (0 without one).
    as_object* operator[](const qu_stringi& name) const;

    /// Pushes the indexes 0 to size() - 1 onto env's stack, as a for..in walks them.
    void enumerate(as_environment* env) const;

    /// Calls on_event of every live object of a snapshot.
    void notify(const event_id& id);
    /// Calls the member called name of every live object of a snapshot that has one, with the
    /// object as `this` and call's arguments; results are dropped. Nothing while call's player
    /// runs no movie.
    void notify(const qu_stringi& name, const fn_call& call);
    /// Advances every live object of a snapshot.
    void advance(float deltaSeconds);
    /// Marks every live object reachable.
    void alive();

private:
    // Runs action on each object alive in a snapshot, holding it while the action runs.
    template <class Action>
    void broadcast(Action action);

    array<weak_ptr<as_object>> m_listeners;
};

}  // namespace quire
