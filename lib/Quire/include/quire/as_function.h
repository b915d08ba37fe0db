#pragma once

#include "quire/as_object.h"

namespace quire
{

struct fn_call;

/// A callable ActionScript value with the "prototype" object that instances it constructs
/// copy their members from. Main thread only.
class as_function : public as_object
{
public:
    static constexpr int CLASS = 4;

    /// A function of owner (may be null) with an empty prototype object of the same player.
    explicit as_function(player* owner);

    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    /// "<function 0x...>", in a buffer shared by all functions (valid until the next call).
    const char* to_string() override;
    const char* _typeof() override { return "function"; }
    using as_object::get_member;
    using as_object::set_member;
    /// "prototype" (any letter case) replaces the prototype object (null for a value that is
    /// no object); other names are ordinary members.
    bool set_member(const qu_stringi& name, const as_value& value) override;
    /// "prototype" gives the prototype object; other names are looked up as on any object.
    bool get_member(const qu_stringi& name, as_value* value) override;
    const as_value* find_cacheable_slot(const qu_stringi& name) override;
    void this_alive() override;
    void clear_refs(as_object_set* visited, as_object* target) override;
    /// Runs the function; its result goes to call.result when there is one.
    virtual void operator()(const fn_call& call) = 0;

    as_object* get_prototype() const { return m_properties.get(); }

private:
    smart_ptr<as_object> m_properties;
};

/// A native function: what the game and the built-in classes give to scripts.
using as_c_function_ptr = void (*)(const fn_call& call);

/// A function whose body is native code.
class as_c_function : public as_function
{
public:
    static constexpr int CLASS = 5;

    /// Calls entry (null: a function that does nothing); owner may be null.
    as_c_function(player* owner, as_c_function_ptr entry) : as_function(owner), m_entry(entry) {}

    bool is(int classId) const override { return classId == CLASS || as_function::is(classId); }
    void operator()(const fn_call& call) override;
    as_c_function_ptr get_entry() const { return m_entry; }

private:
    as_c_function_ptr m_entry;
};

}  // namespace quire
