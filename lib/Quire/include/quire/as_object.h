#pragma once

#include "quire/as_value.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"

#include <cstdint>
#include <memory>

namespace quire
{

class as_environment;
class as_function;
class as_object;
class player;
class root;
struct event_id;
struct fn_call;

/// The objects a garbage-collection pass has already visited.
using as_object_set = hash<as_object*, bool, fixed_size_hash<as_object*>>;

/// The ActionScript object base of characters and script objects: a member table whose names
/// compare without regard to case, a constructor and a prototype link, watch points, and the
/// operations the movie and display layers call on any object. Lookups consult the methods
/// every object has first, then the own members, then the prototype chain. Main thread only.
class as_object : public ref_counted
{
public:
    static constexpr int CLASS = 0;

    /// A watch point: the function called before a member of its name is stored.
    struct as_watch
    {
        smart_ptr<as_function> m_func;  ///< held, so a watch never outlives its function
        as_value m_user_data;
    };

    /// An object of player (null: of no player); a player keeps a reference in its heap.
    explicit as_object(player* owner = nullptr);
    ~as_object() override;

    virtual bool is(int classId) const { return classId == CLASS; }
    /// "[object Object]"; functions and classes give their own text.
    virtual const char* to_string();
    /// The number the object's text spells, NaN when it spells none.
    virtual double to_number();
    virtual bool to_bool() { return true; }
    virtual const char* _typeof() { return "object"; }
    /// Stores value under name: through the setter of an own property member; else calls the
    /// watch of name, then notify_set_member, then stores unless the member is read-only.
    /// True.
    virtual bool set_member(const qu_stringi& name, const as_value& value);
    /// The method every object has under name, else the own member, else the prototype's
    /// lookup, into value; a property found gets this object as its target. False when none
    /// has it.
    virtual bool get_member(const qu_stringi& name, as_value* value);
    /// Indexed members belong to arrays: a plain object stores and finds nothing.
    virtual bool set_member(int index, const as_value& value);
    virtual bool get_member(int index, as_value* value);
    /// Called by set_member before every store.
    virtual void notify_set_member(const qu_stringi& name, const as_value& value);
    /// Handles an event; returns whether the object had a handler for it.
    virtual bool on_event(const event_id& id);
    /// Pushes the name of every enumerable own member onto env's stack, in table order.
    virtual void enumerate(as_environment* env);
    virtual as_object* get_proto() { return m_proto.get(); }
    /// Calls function (held) with user data before each store to name; false (nothing set)
    /// for a null function.
    virtual bool watch(const qu_stringi& name, as_function* function, const as_value& userData);
    /// Removes the watch of name; false when there was none.
    virtual bool unwatch(const qu_stringi& name);
    /// Advances the object by deltaSeconds of movie time.
    virtual void advance(float deltaSeconds);
    /// Marks the object and what its members, prototype and constructor reach with the
    /// player's current garbage stamp; what a pass has marked already is not walked again.
    virtual void this_alive();
    /// Breaks reference cycles through target: members, prototype and constructor holding
    /// target let go of it, and every other object reached is asked in turn, once per pass
    /// (visited).
    virtual void clear_refs(as_object_set* visited, as_object* target);
    /// Prints the members and the prototype chain to standard output, for debugging.
    virtual void dump(qu_string* indent);
    void dump();
    /// The running movie of the object's player, or null; not owned.
    virtual root* get_root();
    /// The environment scripts of the object run in: null but for movie clips.
    virtual as_environment* get_environment() { return nullptr; }

    /// Stores value as a member scripts do not enumerate.
    void builtin_member(const qu_stringi& name, const as_value& value);
    void set_ctor(const as_value& constructor) { m_ctor = constructor; }
    /// The constructor into value when it is a function; false otherwise.
    bool get_ctor(as_value* value) const;
    void set_proto(as_object* proto)
    {
        m_proto = proto;
        note_lookup_change();
    }
    /// What `this` stands for when this object is passed as `this` to a script function;
    /// null when unset or gone.
    as_object* get_this_alias() const { return m_this_alias.get(); }
    void set_this_alias(as_object* alias) { m_this_alias = alias; }
    /// Makes the object an instance of constructor: a new empty prototype object (returned),
    /// copies of the members of constructor's "prototype" (members set before win), and
    /// constructor as the object's constructor.
    as_object* create_proto(const as_value& constructor);
    /// Whether the object, or a prototype up its chain, was made by function.
    bool is_instance_of(const as_function* function);
    /// The own member name, into value when not null; neither built-in methods nor the
    /// prototype count.
    bool has_own_member(const qu_stringi& name, as_value* value = nullptr) const;

    /// The own member slot a lookup of name answers with, for the lookup caches: null where the
    /// lookup answers from anything else (a built-in method, a child, a computed member, the
    /// prototype) or finds a property. A class whose get_member answers some names before its
    /// own members overrides this. The slot lives until get_lookup_generation() changes.
    virtual const as_value* find_cacheable_slot(const qu_stringi& name);
    /// Changes whenever a lookup on the object may answer from another place than before (a
    /// member added, the members cleared, the prototype or a child's name changed); a slot's
    /// value may change without it.
    std::uint64_t get_lookup_generation() const { return m_lookup_generation; }
    /// Invalidates what the lookup caches hold of this object.
    void note_lookup_change() { ++m_lookup_generation; }

    /// The owning player, or null once it is gone; not owned.
    player* get_player() const { return m_player.get(); }
    /// The player's global object, or null; not owned.
    as_object* get_global() const;
    /// Removes every own member.
    void clear_members()
    {
        m_members.clear();
        note_lookup_change();
    }
    /// Replaces the flags f of own members by (f & ~clear) | set: of every one when names is
    /// null, else of those named by the string values among names' own members.
    void update_member_flags(const as_object* names, int set, int clear);
    /// Sets each own member on target too, in table order; nothing for null.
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
    /// this_alive of every object the own members, the prototype and the constructor hold.
    void mark_members_alive();

private:
    using watch_table = hash<qu_stringi, as_watch, stringi_hash_functor>;

    hash<qu_stringi, as_value, stringi_hash_functor> m_members;
    as_value m_ctor;
    std::unique_ptr<watch_table> m_watches;
    weak_ptr<as_object> m_this_alias;
    smart_ptr<as_object> m_proto;
    weak_ptr<player> m_player;
    int m_garbageStamp = 0;
    std::uint64_t m_lookup_generation = 0;
};

/// object as T when it answers T's class id, else null (also for null).
template <class T>
T* cast_to(as_object* object)
{
    return object != nullptr && object->is(T::CLASS) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* cast_to(const as_object* object)
{
    return object != nullptr && object->is(T::CLASS) ? static_cast<const T*>(object) : nullptr;
}

/// The global Object constructor: a new empty object of the caller's player.
void as_global_object_ctor(const fn_call& call);

}  // namespace quire
