#pragma once

#include "quire/qu_string.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quire
{

class as_function;
class as_object;
class as_property;
struct fn_call;

/// An ActionScript value: undefined, boolean, number, string (an interned string by pointer or
/// an owned copy), object (null is an object value without object) or property (a getter and
/// setter pair, with the object they act on once a lookup has found it). A value holds what it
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
        OBJECT = 5,
        PROPERTY = 6
    };

    /// Member attributes that travel with the value.
    static constexpr std::uint8_t DONT_ENUM = 0x01;
    static constexpr std::uint8_t READ_ONLY = 0x04;

    as_value() = default;
    as_value(bool value) { set_bool(value); }
    as_value(int value) { set_double(value); }
    as_value(float value) { set_double(value); }
    as_value(double value) { set_double(value); }
    as_value(const char* text) { set_string(text); }
    as_value(const qu_string& text) { set_tu_string(text); }
    as_value(as_object* object) { set_as_object(object); }
    /// A property of getter and setter (each used only when it is a function), with no target.
    as_value(const as_value& getter, const as_value& setter);
    as_value(const as_value& other) { *this = other; }
    /// Takes what other holds and leaves it undefined; a property that has a target is read
    /// instead, as a copy reads it, and other keeps it.
    as_value(as_value&& other) noexcept { *this = static_cast<as_value&&>(other); }
    ~as_value()
    {
        if (holds_refs())
        {
            drop_refs();
        }
    }

    /// Copies other; a property that has a target is read instead (its getter runs now).
    as_value& operator=(const as_value& other)
    {
        if (!holds_refs() && (other.m_type <= NUMBER || other.is_permanent_pointer()))
        {
            take_payload(other);
            return *this;
        }
        return assign(other);
    }
    /// The result of copying other, without copying a string or counting a reference: other
    /// is left undefined (with no flags), unless it is a property with a target.
    as_value& operator=(as_value&& other) noexcept
    {
        if (!holds_refs() && other.m_type != PROPERTY && this != &other)
        {
            take_payload(other);
            other.m_type = UNDEFINED;
            other.m_flags = 0;
            return *this;
        }
        return take(other);
    }

    void set_bool(bool value)
    {
        if (holds_refs())
        {
            drop_refs();
        }
        m_type = BOOLEAN;
        m_bool = value;
    }
    void set_double(double value)
    {
        if (holds_refs())
        {
            drop_refs();
        }
        m_type = NUMBER;
        m_number = value;
    }
    /// An interned string is kept by pointer; any other text is copied.
    void set_tu_string(const qu_string& text)
    {
        if (text.is_permanent() && !holds_refs())
        {
            m_type = STRING_POINTER;
            m_string = &text;
            return;
        }
        set_string_slow(text);
    }
    void set_string(const char* text);
    /// Holds object (null gives the null value).
    void set_as_object(as_object* object);
    /// Holds a new native function of no player calling entry.
    void set_as_c_function(void (*entry)(const fn_call& call));
    void set_undefined()
    {
        if (holds_refs())
        {
            drop_refs();
        }
        m_type = UNDEFINED;
        m_flags = 0;
    }

    type get_type() const { return m_type; }
    std::uint8_t get_flags() const { return m_flags; }
    void set_flags(std::uint8_t flags) { m_flags = flags; }
    bool is_undefined() const { return m_type == UNDEFINED; }
    bool is_string() const { return m_type == STRING_POINTER || m_type == STRING; }
    bool is_object() const { return m_type == OBJECT; }
    bool is_property() const { return m_type == PROPERTY; }
    /// A number that is not NaN.
    bool is_number() const { return m_type == NUMBER && !std::isnan(m_number); }
    bool is_function() const { return to_function() != nullptr; }

    /// Undefined and null give NaN, booleans 0 or 1, strings the number the whole text spells
    /// (leading blanks and exponents allowed) or NaN, objects their own conversion; a property
    /// converts its getter's value.
    double to_number() const { return m_type == NUMBER ? m_number : convert_to_number(); }
    /// Numbers are true unless 0 (NaN is true), strings unless empty, objects by their own
    /// conversion, null and undefined false.
    bool to_bool() const { return m_type == BOOLEAN ? m_bool : convert_to_bool(); }
    /// The converting text: a string value's own string, else the text of the value formatted
    /// into buffer ("undefined", "true", "%.14g" numbers, "NaN", "null", an object's text).
    const qu_string& to_string(qu_string* buffer) const;
    /// The non-converting text: a string value's string; the empty string for every other
    /// kind. Lives as long as the value is unchanged.
    const qu_string& to_tu_string() const
    {
        if (m_type == STRING_POINTER)
        {
            return *m_string;
        }
        return m_type == STRING ? *m_owned : empty_text();
    }
    const char* to_string() const { return to_tu_string().c_str(); }
    /// An object value's address as "0x..." (in a buffer shared by all values, valid until
    /// the next call), else the non-converting text.
    const char* to_xstring() const;
    /// "undefined", "boolean", "number", "string", "null", or the object's own type name.
    const char* _typeof() const;
    /// The object of an object value, else null; not owned.
    as_object* to_object() const { return m_type == OBJECT ? m_object : nullptr; }
    /// The function of an object value that holds one, else null; not owned.
    as_function* to_function() const;
    /// The property of a property value, else null; not owned.
    as_property* to_property() const;
    /// The object a property value acts on, else null; not owned.
    as_object* get_property_target() const;

    /// Runs the getter of a property value with its target into out.
    void get_property(as_value* out) const;
    /// Runs the getter of a property value with thisValue as `this` into out.
    void get_property(const as_value& thisValue, as_value* out) const;
    /// Runs the setter of a property value with its target.
    void set_property(const as_value& value) const;
    /// Makes target (held; null allowed) what a property value acts on.
    void set_property_target(as_object* target);

    /// A member of the value: the built-in methods of booleans, numbers and strings, an
    /// object's own lookup; false for undefined, null and properties.
    bool get_member(const qu_stringi& name, as_value* out) const;
    /// Whether the value was made by the class of function.
    bool is_instance_of(const as_function* function) const;

    /// Loose equality: numbers, booleans and strings compare as numbers across kinds,
    /// undefined equals null, strings compare byte for byte, objects by identity; NaN equals
    /// nothing.
    bool operator==(const as_value& other) const;
    bool operator!=(const as_value& other) const { return !(*this == other); }

    as_value& operator+=(double operand);
    as_value& operator-=(double operand);
    as_value& operator*=(double operand);
    as_value& operator/=(double operand);
    /// The value as a saturated 32-bit integer combined with operand.
    as_value& operator&=(int operand);
    as_value& operator|=(int operand);
    as_value& operator^=(int operand);
    /// Shifts by the low 8 bits of count: left, arithmetic right, logical right (the value
    /// read as unsigned 32 bits, the result read back as signed).
    void shl(int count);
    void asr(int count);
    void lsr(int count);

    /// A value that stays undefined, for answers by reference.
    static const as_value s_undefined;

private:
    /// Owned strings, objects and properties hold what they refer to; the other kinds nothing.
    bool holds_refs() const { return m_type >= STRING; }
    /// A string by pointer to a permanent string: copied as it stands.
    bool is_permanent_pointer() const
    {
        return m_type == STRING_POINTER && m_string->is_permanent();
    }
    /// Takes kind, flags and payload of other bitwise; this holds nothing beforehand.
    void take_payload(const as_value& other)
    {
        m_type = other.m_type;
        m_flags = other.m_flags;
        // Word by word: a number just stored reads back at once as one word, not as a part of
        // a wider load.
        std::memcpy(static_cast<void*>(&m_prop.property), &other.m_prop.property,
                    sizeof(m_prop.property));
        if (other.m_type == PROPERTY)
        {
            m_prop.target = other.m_prop.target;
        }
    }
    /// The text of every value that is not a string.
    static const qu_string& empty_text();
    /// set_tu_string where this holds something or text is not permanent.
    void set_string_slow(const qu_string& text);
    /// The copy of every kind.
    as_value& assign(const as_value& other);
    /// The move of every kind.
    as_value& take(as_value& other);
    double convert_to_number() const;
    bool convert_to_bool() const;
    void drop_refs();
    /// Converts the getter's value of a property value; undefined without a getter.
    as_value resolved() const;

    struct property_ref
    {
        as_property* property;
        as_object* target;  ///< held; may be null
    };

    std::uint8_t m_flags = 0;
    type m_type = UNDEFINED;
    union
    {
        bool m_bool;
        double m_number;
        const qu_string* m_string;
        qu_string* m_owned;
        as_object* m_object;
        property_ref m_prop;
    };
};

/// Appends tail to text unless the join passes the longest text a script builds (1 MiB, as an
/// array holds at most 1,048,576 elements): then logs one line and leaves text as it was,
/// returning false.
bool append_script_text(qu_string& text, const qu_string& tail);

/// The number a whole text spells (leading blanks and exponents allowed); false otherwise.
bool string_to_number(const char* text, double* value);
/// value as a signed 32-bit integer: truncated toward zero, saturated, NaN 0.
std::int32_t to_int32(double value);
/// value as an unsigned 32-bit integer: truncated, negative and NaN 0, saturated above.
std::uint32_t to_uint32(double value);

}  // namespace quire
