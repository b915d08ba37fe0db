#pragma once

#include "quire/as_value.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"

namespace quire
{

class as_object;
class player;
class root;
struct event_id;

/// The objects a garbage-collection pass has already visited.
using as_object_set = hash<as_object*, bool, fixed_size_hash<as_object*>>;

/// The ActionScript object base of characters and script objects: a member table whose names
/// compare without regard to case, and the operations the movie and display layers call on any
/// object. Main thread only.
class as_object : public ref_counted
{
public:
    static constexpr int CLASS = 0;

    /// An object of player (null: of no player); a player keeps a reference in its heap.
    explicit as_object(player* owner = nullptr);

    virtual bool is(int classId) const { return classId == CLASS; }
    /// Stores value under name; true.
    virtual bool set_member(const qu_stringi& name, const as_value& value);
    /// The built-in method of every object under name, else the own member, into value; false
    /// when there is neither.
    virtual bool get_member(const qu_stringi& name, as_value* value);
    /// Called by set_member before every store.
    virtual void notify_set_member(const qu_stringi& name, const as_value& value);
    /// Handles an event; returns whether the object had a handler for it.
    virtual bool on_event(const event_id& id);
    /// Advances the object by deltaSeconds of movie time.
    virtual void advance(float deltaSeconds);
    /// Marks the object and what its members reach with the player's current garbage stamp;
    /// what a pass has marked already is not walked again.
    virtual void this_alive();
    /// Breaks reference cycles through target: members holding target become undefined, and
    /// every other object reached is asked in turn, once per pass (visited).
    virtual void clear_refs(as_object_set* visited, as_object* target);
    /// The running movie of the object's player, or null; not owned.
    virtual root* get_root();

    /// The owning player, or null once it is gone; not owned.
    player* get_player() const { return m_player.get(); }
    /// Removes every own member.
    void clear_members() { m_members.clear(); }
    /// Sets each own member on target too.
    void copy_to(as_object* target);
    /// The object path resolves to from this one: empty is this object, a leading '/' starts at
    /// the root movie clip, and the parts between '/' (or, without one, between '.' that do not
    /// start "..") are members naming objects; null when a part does not. Not owned.
    as_object* find_target(const qu_string& path);
    /// A string value resolved as a path, an object value itself; null for other values.
    as_object* find_target(const as_value& value);
    /// The garbage stamp the object was last marked with (or made with).
    int get_garbage_stamp() const { return m_garbageStamp; }

protected:
    /// Stamps the object alive for the running pass; false when it was stamped already (or has
    /// no player), so a walk stops there.
    bool mark_alive();
    /// this_alive of every object an own member holds.
    void mark_members_alive();

private:
    hash<qu_stringi, as_value, stringi_hash_functor> m_members;
    weak_ptr<player> m_player;
    int m_garbageStamp = 0;
};

/// object as T when it answers T's class id, else null (also for null).
template <class T>
T* cast_to(as_object* object)
{
    return object != nullptr && object->is(T::CLASS) ? static_cast<T*>(object) : nullptr;
}

}  // namespace quire
