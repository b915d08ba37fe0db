#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/lookup_cache.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/with_stack_entry.h"

namespace quire
{

class character;
class player;

/// Where ActionScript runs: the value stack that carries call arguments and results, the local
/// variables of the running functions, the target that unqualified names refer to, and the
/// resolution of variable names and target paths ("a.b.c", "/a/b:c", "_root.x"). Main thread
/// only.
class as_environment
{
public:
    /// A local variable; a slot with an empty name is a barrier, above which the running
    /// function's locals sit (a call marks where its locals start instead, begin_frame).
    struct frame_slot
    {
        qu_string m_name;
        as_value m_value;
    };

    /// An environment of owner (null: of no player) with an empty stack and no target.
    explicit as_environment(player* owner = nullptr);

    /// The player, or null once it is gone; not owned.
    player* get_player() const { return m_player.get(); }
    /// The object the code runs in (a movie clip), or null once it is gone; not owned.
    as_object* get_target() const { return m_target.get(); }
    void set_target(as_object* target) { m_target = target; }
    /// SetTarget2: an empty string makes fallback the target, another string the character its
    /// path names, a character value that character; anything else changes nothing.
    void set_target(const as_value& target, character* fallback);
    /// The object path names from the target (see as_object::find_target); null without a
    /// target or when a part does not resolve. Not owned.
    as_object* find_target(const qu_string& path) const;
    as_object* find_target(const as_value& value) const;

    void push(const as_value& value) { m_stack.push_back(value); }
    void push(as_value&& value) { m_stack.push_back(static_cast<as_value&&>(value)); }
    /// Pushes a number value made in its slot.
    void push_number(double number) { m_stack.emplace_back(number); }
    /// The value at index counted from the bottom, for the interpreter that rewrites slots in
    /// place; index must lie inside the stack.
    as_value& at(int index) { return m_stack[index]; }
    /// Inserts count undefined values at index (values above move up).
    void insert_undefined(int index, int count);
    /// Pops count values (at most the whole stack), the top first.
    void drop(int count)
    {
        for (int left = count < m_stack.size() ? count : m_stack.size(); left > 0; --left)
        {
            m_stack.pop_back();
        }
    }
    /// The stack size; the top is at index get_top_index().
    int size() const { return m_stack.size(); }
    int get_top_index() const { return m_stack.size() - 1; }
    /// The value at index counted from the bottom; an undefined value for an index outside
    /// the stack.
    const as_value& bottom(int index) const
    {
        return index >= 0 && index < m_stack.size() ? m_stack[index] : as_value::s_undefined;
    }

    // ---- Variables ----

    /// The value of path ("a.b.c", "/clip:var", or a plain name), looked up as the player
    /// does: with blocks, locals, the target, the standard names, then _global. Undefined when
    /// nothing has it. foundIndex (may be null) gets the with-stack index that answered.
    as_value get_variable(const qu_string& path, const array<with_stack_entry>& withStack,
                          int* foundIndex = nullptr) const;
    as_value get_variable_raw(const qu_string& name, const array<with_stack_entry>& withStack,
                              int* foundIndex = nullptr) const;
    /// Stores value at path: a target part must name a character (else nothing is stored);
    /// a plain name goes to a with block or local that has it, else to the target.
    void set_variable(const qu_string& path, const as_value& value,
                      const array<with_stack_entry>& withStack);
    void set_variable_raw(const qu_string& name, const as_value& value,
                          const array<with_stack_entry>& withStack);
    /// The slot the plain name path is bound to by an earlier lookup, where get_variable would
    /// read it; null when none is bound (get_variable then finds the value). Not owned; it
    /// lives until the next change of a lookup (a member or local added, a child named).
    const as_value* find_bound_variable(const qu_string& path,
                                        const array<with_stack_entry>& withStack) const;
    /// The slot of object's own member name an earlier get_member_cached found, where
    /// object->get_member would read it; null when none is bound. Not owned; it lives until the
    /// next change of a lookup.
    const as_value* find_bound_member(const as_object* object, const qu_string& name) const
    {
        return m_member_cache.find(&name, object, 0);
    }
    /// The value of member name of object (not null), as object->get_member finds it (an
    /// interned name through the member cache); false when none has it.
    bool get_member_cached(as_object* object, const qu_string& name, as_value* value) const;
    /// Splits path into its target part and variable name; false (nothing set) when it has
    /// no target part.
    static bool parse_path(const qu_string& path, qu_string* targetPath, qu_string* variable);

    // ---- Locals ----

    /// The slot index of local name, newest first; only the running function's unless
    /// searchAllFrames; -1 when there is none. Names compare exactly.
    int find_local(const qu_string& name, bool searchAllFrames) const;
    /// Appends a local; an empty name is refused (it would read as a barrier).
    void add_local(const qu_string& name, const as_value& value);
    /// Appends an undefined local unless the running function has one of that name.
    void declare_local(const qu_string& name);
    /// Assigns the running function's local name, appending it when missing.
    void set_local(const qu_string& name, const as_value& value);
    /// Pushes the barrier that starts a function's locals; pop_frame drops them and it.
    void push_frame_barrier() { m_local_frames.emplace_back(); }
    void pop_frame();
    int get_local_count() const { return m_local_frames.size(); }
    /// Drops the newest locals (and barriers) until count remain.
    void cut_locals(int count)
    {
        if (count >= 0 && count < m_local_frames.size())
        {
            m_local_frames.pop_back(m_local_frames.size() - count);
            ++m_locals_shape;
        }
    }
    /// Starts the locals of a function about to run: set_local and declare_local see only the
    /// locals added from here on, as past a barrier. The earlier start, for end_frame.
    int begin_frame()
    {
        const int previous = m_frame_start;
        m_frame_start = m_local_frames.size();
        return previous;
    }
    /// Ends the running function's locals: they are cut away and previous (from begin_frame)
    /// starts the locals again.
    void end_frame(int previous)
    {
        cut_locals(m_frame_start);
        m_frame_start = previous;
    }

    // ---- Registers ----

    static constexpr int GLOBAL_REGISTER_COUNT = 4;
    /// Global register r (0 to 3) of the code outside DefineFunction2 bodies.
    const as_value& get_global_register(int r) const { return m_global_register[r]; }
    void set_global_register(int r, const as_value& value) { m_global_register[r] = value; }

    /// Adds count undefined registers on top for a function about to run; register 0 of the
    /// running function is the topmost.
    void grow_registers(int count)
    {
        if (count <= 0)
        {
            return;
        }
        // The slots of calls that returned stay made and undefined: a call takes them again.
        m_register_count += count;
        if (m_register_count > m_local_register.size())
        {
            m_local_register.resize(m_register_count);
        }
    }
    /// Removes the count topmost registers (at most all); what they held is let go at once.
    void shrink_registers(int count)
    {
        const int keep = count < m_register_count ? m_register_count - (count < 0 ? 0 : count) : 0;
        as_value* registers = m_local_register.data();
        for (int i = m_register_count - 1; i >= keep; --i)
        {
            registers[i].set_undefined();
        }
        m_register_count = keep;
    }
    int get_register_count() const { return m_register_count; }
    /// Register r of the running function; undefined outside the registers.
    const as_value& get_register(int r) const
    {
        const int index = m_register_count - r - 1;
        return r >= 0 && index >= 0 ? m_local_register[index] : as_value::s_undefined;
    }
    /// Writes register r of the running function; an index outside the registers is ignored.
    void set_register(int r, const as_value& value)
    {
        const int index = m_register_count - r - 1;
        if (r >= 0 && index >= 0)
        {
            m_local_register[index] = value;
        }
    }

    // ---- Loading and collection ----

    /// loadMovie and unloadMovie: an empty url unloads target (the character target names);
    /// a movie or an image found relative to the player's folder takes target's place. The
    /// character now in target's place, or null (logged) when the url is absolute, climbs out
    /// with "..", or nothing was loaded.
    character* load_file(const qu_string& url, const as_value& target);
    /// Marks what the stack and the locals hold alive.
    void this_alive() const;
    /// Releases every reference to object held by the target, the stack and the locals; asks
    /// the other objects held to do the same.
    void clear_refs(as_object_set* visited, as_object* object);

private:
    /// The standard names of step 4 of a plain lookup; false for other names.
    bool get_standard_variable(const qu_string& name, as_value* value) const;

    array<as_value> m_stack;
    /// Plain names bound to the target's own members, valid while no local was added since.
    mutable lookup_cache m_variable_cache;
    /// Members of objects by name, as the member actions read them.
    mutable lookup_cache m_member_cache;
    /// Counts the named locals added: a local may shadow a member the variable cache binds.
    std::uint64_t m_locals_generation = 0;
    /// Counts the changes of the locals that may move a name's newest local: a local added,
    /// slots cut (a barrier pushed moves none).
    std::uint64_t m_locals_shape = 0;
    /// What find_local of an interned name over every frame answered while the slots stayed
    /// as they were.
    struct local_binding
    {
        const qu_string* m_name = nullptr;
        std::uint64_t m_shape = 0;
        int m_index = -1;
    };
    static constexpr int LOCAL_BINDING_COUNT = 4;
    mutable local_binding m_local_bindings[LOCAL_BINDING_COUNT];
    /// find_local (name, true) through the bindings.
    int find_local_bound(const qu_string& name) const;
    as_value m_global_register[GLOBAL_REGISTER_COUNT];
    array<frame_slot> m_local_frames;
    /// The slot the running function's locals start at (0 outside functions).
    int m_frame_start = 0;
    /// The registers of the running calls are the first m_register_count; the slots above
    /// them are undefined.
    array<as_value> m_local_register;
    int m_register_count = 0;
    weak_ptr<player> m_player;
    weak_ptr<as_object> m_target;
};

/// Whether url (from a movie's script) is a relative path without a ".." part, a drive or a
/// scheme: the only kind a script may load.
bool is_inside_folder(const qu_string& url);

/// url as a file path: used as it is when absolute ("/x" or "c:x"), else after folder.
qu_string get_full_url(const qu_string& folder, const qu_string& url);

/// What a file name holds by its last four characters (letter case ignored): 1 a movie
/// (".swf"), 2 a JPEG image (".jpg"), 3 a 3DS model (".3ds"), 0 anything else. Names shorter
/// than 5 characters are 0.
int get_file_type(const qu_string& name);

}  // namespace quire
