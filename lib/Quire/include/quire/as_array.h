#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/qu_string.h"

namespace quire
{

class as_environment;
struct fn_call;

/// The ActionScript Array: numbered elements beside the ordinary members. Main thread only.
class as_array : public as_object
{
public:
    static constexpr int CLASS = 16;
    /// The most elements an array may hold; a set or constructor length beyond is refused.
    static constexpr int MAX_ELEMENTS = 1 << 20;

    explicit as_array(player* owner);

    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    /// The elements' non-converting texts joined by ",".
    const char* to_string() override;
    /// An element index name (digits only; "" is 0) sets the element, others are members.
    bool set_member(const qu_stringi& name, const as_value& value) override;
    /// The Array methods, then the ordinary lookup, then an element index.
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
    /// Grows the array to index + 1 when needed; a negative or too large index is refused.
    bool set_member(int index, const as_value& value) override;
    bool get_member(int index, as_value* value) override;
    /// The ordinary member names, then every index as a number.
    void enumerate(as_environment* env) override;
    void this_alive() override;
    void clear_refs(as_object_set* visited, as_object* target) override;

    void push(const as_value& value) { m_values.push_back(value); }
    int size() const { return m_values.size(); }
    array<as_value>& values() { return m_values; }
    /// The elements' non-converting texts joined by separator.
    qu_string join(const char* separator) const;

private:
    qu_string m_string_cache;
    array<as_value> m_values;
};

/// new Array(...): from InitArray (count -1) the stack's count and values, one argument a
/// length of undefined elements, otherwise the arguments as the elements.
void as_global_array_ctor(const fn_call& call);
/// The Array class object of owner: the constructor with the sort option constants.
smart_ptr<as_object> array_init(player* owner);
/// Fills the Array methods and the length property of the standard method map.
void array_methods_init();

}  // namespace quire
