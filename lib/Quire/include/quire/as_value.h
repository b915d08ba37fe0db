#pragma once

#include "quire/qu_string.h"

#include <cstdint>

namespace quire
{

class as_function;
class as_object;
struct fn_call;

/// An ActionScript value: undefined, boolean, number, string (an interned string by pointer or
/// an owned copy) or object (null is an object value without object). A value holds what it
/// refers to and releases it when overwritten or destroyed. Main thread only.
class as_value
{
public:
    enum type : std::int8_t
    {
        UNDEFINED = 0,
        BOOLEAN = 1,
        NUMBER = 2,
        STRING_POINTER = 3,
        STRING = 4,
        OBJECT = 5
    };

    as_value() = default;
    as_value(bool value) { set_bool(value); }
    as_value(int value) { set_double(value); }
    as_value(double value) { set_double(value); }
    as_value(const char* text) { set_string(text); }
    as_value(const qu_string& text) { set_tu_string(text); }
    as_value(as_object* object) { set_as_object(object); }
    as_value(const as_value& other) { *this = other; }
    ~as_value() { drop_refs(); }

    as_value& operator=(const as_value& other);

    void set_bool(bool value);
    void set_double(double value);
    /// An interned string is kept by pointer; any other text is copied.
    void set_tu_string(const qu_string& text);
    void set_string(const char* text);
    /// Holds object (null gives the null value).
    void set_as_object(as_object* object);
    /// Holds a new native function of no player calling entry.
    void set_as_c_function(void (*entry)(const fn_call& call));
    void set_undefined();

    type get_type() const { return m_type; }
    bool is_undefined() const { return m_type == UNDEFINED; }
    bool is_string() const { return m_type == STRING_POINTER || m_type == STRING; }

    /// Booleans give 0 or 1, strings their leading number (NaN when there is none), undefined
    /// and objects NaN.
    double to_number() const;
    bool to_bool() const;
    /// The text of a string value; the empty string for every other kind. Lives as long as the
    /// value is unchanged.
    const qu_string& to_tu_string() const;
    /// The object of an object value, else null; not owned.
    as_object* to_object() const;
    /// The function of an object value that holds one, else null; not owned.
    as_function* to_function() const;

    bool operator==(const as_value& other) const;
    bool operator!=(const as_value& other) const { return !(*this == other); }

    /// A value that stays undefined, for answers by reference.
    static const as_value s_undefined;

private:
    void drop_refs();

    std::uint8_t m_flags = 0;
    type m_type = UNDEFINED;
    union
    {
        bool m_bool;
        double m_number;
        const qu_string* m_string;
        qu_string* m_owned;
        as_object* m_object;
    };
};

}  // namespace quire
