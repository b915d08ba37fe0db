#include "quire/as_value.h"

#include "quire/as_function.h"
#include "quire/as_object.h"
#include "quire/as_property.h"
#include "quire/log.h"
#include "quire/permanent_string.h"
#include "quire/standard_method_map.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quire
{

namespace
{

constexpr int NUMBER_TEXT_BYTES = 50;
// "0x" and 16 hex digits of a 64-bit address and the terminator, with room to spare.
constexpr int ADDRESS_TEXT_BYTES = 32;

}  // namespace

const as_value as_value::s_undefined;

/// The longest text a script builds by joining strings.
constexpr std::size_t MAX_SCRIPT_STRING = std::size_t(1) << 20;

bool append_script_text(qu_string& text, const qu_string& tail)
{
    const std::size_t joined =
        static_cast<std::size_t>(text.length()) + static_cast<std::size_t>(tail.length());
    if (joined > MAX_SCRIPT_STRING)
    {
        log_error("quire: script string of %zu bytes refused (at most %zu bytes)\n", joined,
                  MAX_SCRIPT_STRING);
        return false;
    }
    text += tail;
    return true;
}

bool string_to_number(const char* text, double* value)
{
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0')
    {
        return false;
    }
    *value = parsed;
    return true;
}

std::int32_t to_int32(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= 2147483647.0)
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0)
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::uint32_t to_uint32(double value)
{
    if (std::isnan(value) || value <= 0.0)
    {
        return 0;
    }
    if (value >= 4294967295.0)
    {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

as_value::as_value(const as_value& getter, const as_value& setter)
{
    m_type = PROPERTY;
    m_prop.property = new as_property(getter, setter);
    m_prop.property->add_ref();
    m_prop.target = nullptr;
}

as_value& as_value::take(as_value& other)
{
    if (this == &other)
    {
        return *this;
    }
    if (other.m_type == PROPERTY && other.m_prop.target != nullptr)
    {
        return assign(other);
    }
    // Taken out of other before this lets go of what it holds, which may own other.
    as_value taken;
    taken.take_payload(other);
    other.m_type = UNDEFINED;
    other.m_flags = 0;
    if (holds_refs())
    {
        drop_refs();
    }
    take_payload(taken);
    taken.m_type = UNDEFINED;
    return *this;
}

as_value& as_value::assign(const as_value& other)
{
    if (this == &other)
    {
        return *this;
    }
    // Read first: a getter that runs may move other (a stack slot) elsewhere.
    const std::uint8_t flags = other.m_flags;
    switch (other.m_type)
    {
        case UNDEFINED:
            set_undefined();
            break;
        case BOOLEAN:
            set_bool(other.m_bool);
            break;
        case NUMBER:
            set_double(other.m_number);
            break;
        case STRING_POINTER:
            set_tu_string(*other.m_string);
            break;
        case STRING:
            set_tu_string(*other.m_owned);
            break;
        case OBJECT:
            if (other.m_object != nullptr)
            {
                other.m_object->add_ref();
            }
            if (holds_refs())
            {
                drop_refs();
            }
            m_type = OBJECT;
            m_object = other.m_object;
            break;
        case PROPERTY:
            if (other.m_prop.target != nullptr)
            {
                // A property found on an object is read where it is copied.
                as_value read;
                other.get_property(&read);
                *this = static_cast<as_value&&>(read);
            }
            else if (m_type != PROPERTY || m_prop.property != other.m_prop.property ||
                     m_prop.target != nullptr)
            {
                other.m_prop.property->add_ref();
                drop_refs();
                m_type = PROPERTY;
                m_prop.property = other.m_prop.property;
                m_prop.target = nullptr;
            }
            break;
    }
    m_flags = flags;
    return *this;
}

void as_value::drop_refs()
{
    if (m_type == STRING)
    {
        delete m_owned;
    }
    else if (m_type == OBJECT && m_object != nullptr)
    {
        m_object->drop_ref();
    }
    else if (m_type == PROPERTY)
    {
        if (m_prop.target != nullptr)
        {
            m_prop.target->drop_ref();
        }
        m_prop.property->drop_ref();
    }
    m_type = UNDEFINED;
}

void as_value::set_string_slow(const qu_string& text)
{
    if (m_type == STRING && m_owned == &text)
    {
        return;
    }
    if (text.is_permanent())
    {
        drop_refs();
        m_type = STRING_POINTER;
        m_string = &text;
        return;
    }
    auto* copy = new qu_string(text);
    drop_refs();
    m_type = STRING;
    m_owned = copy;
}

void as_value::set_string(const char* text)
{
    if (m_type == STRING)
    {
        *m_owned = text;
        return;
    }
    auto* copy = new qu_string(text);
    drop_refs();
    m_type = STRING;
    m_owned = copy;
}

void as_value::set_as_object(as_object* object)
{
    if (m_type == OBJECT && m_object == object)
    {
        return;
    }
    if (object != nullptr)
    {
        object->add_ref();
    }
    if (holds_refs())
    {
        drop_refs();
    }
    m_type = OBJECT;
    m_object = object;
}

void as_value::set_as_c_function(void (*entry)(const fn_call& call))
{
    set_as_object(new as_c_function(nullptr, entry));
}

as_value as_value::resolved() const
{
    as_value read;
    get_property(&read);
    return read;
}

double as_value::convert_to_number() const
{
    switch (m_type)
    {
        case UNDEFINED:
            return std::nan("");
        case BOOLEAN:
            return m_bool ? 1.0 : 0.0;
        case NUMBER:
            return m_number;
        case STRING_POINTER:
        case STRING:
        {
            double value = 0.0;
            return string_to_number(to_tu_string().c_str(), &value) ? value : std::nan("");
        }
        case OBJECT:
            return m_object == nullptr ? std::nan("") : m_object->to_number();
        case PROPERTY:
            return resolved().to_number();
    }
    return 0.0;
}

bool as_value::convert_to_bool() const
{
    switch (m_type)
    {
        case UNDEFINED:
            return false;
        case BOOLEAN:
            return m_bool;
        case NUMBER:
            return m_number != 0.0;  // NaN is true
        case STRING_POINTER:
        case STRING:
            return to_tu_string().length() > 0;
        case OBJECT:
            return m_object != nullptr && m_object->to_bool();
        case PROPERTY:
            return resolved().to_bool();
    }
    return false;
}

const qu_string& as_value::to_string(qu_string* buffer) const
{
    switch (m_type)
    {
        case UNDEFINED:
            *buffer = "undefined";
            break;
        case BOOLEAN:
            *buffer = m_bool ? "true" : "false";
            break;
        case NUMBER:
            if (std::isnan(m_number))
            {
                *buffer = "NaN";
            }
            else if (std::isinf(m_number))
            {
                *buffer = m_number > 0 ? "Infinity" : "-Infinity";
            }
            else
            {
                char text[NUMBER_TEXT_BYTES];
                std::snprintf(text, sizeof(text), "%.14g", m_number);
                *buffer = text;
            }
            break;
        case STRING_POINTER:
        case STRING:
            return to_tu_string();
        case OBJECT:
            *buffer = m_object == nullptr ? "null" : m_object->to_string();
            break;
        case PROPERTY:
        {
            const as_value read = resolved();
            qu_string text;
            *buffer = read.to_string(&text);
            break;
        }
    }
    return *buffer;
}

const qu_string& as_value::empty_text()
{
    return s_empty_name;
}

const char* as_value::to_xstring() const
{
    if (m_type != OBJECT)
    {
        return to_string();
    }
    static char s_text[ADDRESS_TEXT_BYTES];
    std::snprintf(s_text, sizeof(s_text), "0x%p", static_cast<const void*>(m_object));
    return s_text;
}

const char* as_value::_typeof() const
{
    switch (m_type)
    {
        case UNDEFINED:
            return "undefined";
        case BOOLEAN:
            return "boolean";
        case NUMBER:
            return "number";
        case STRING_POINTER:
        case STRING:
            return "string";
        case OBJECT:
            return m_object == nullptr ? "null" : m_object->_typeof();
        case PROPERTY:
            return resolved()._typeof();
    }
    return "undefined";
}

as_function* as_value::to_function() const
{
    return cast_to<as_function>(to_object());
}

as_property* as_value::to_property() const
{
    return m_type == PROPERTY ? m_prop.property : nullptr;
}

as_object* as_value::get_property_target() const
{
    return m_type == PROPERTY ? m_prop.target : nullptr;
}

void as_value::get_property(as_value* out) const
{
    if (m_type == PROPERTY)
    {
        m_prop.property->get(m_prop.target, out);
    }
}

void as_value::get_property(const as_value& thisValue, as_value* out) const
{
    if (m_type == PROPERTY)
    {
        m_prop.property->get(thisValue, out);
    }
}

void as_value::set_property(const as_value& value) const
{
    if (m_type == PROPERTY)
    {
        m_prop.property->set(m_prop.target, value);
    }
}

void as_value::set_property_target(as_object* target)
{
    if (m_type != PROPERTY || m_prop.target == target)
    {
        return;
    }
    if (target != nullptr)
    {
        target->add_ref();
    }
    if (m_prop.target != nullptr)
    {
        m_prop.target->drop_ref();
    }
    m_prop.target = target;
}

bool as_value::get_member(const qu_stringi& name, as_value* out) const
{
    switch (m_type)
    {
        case BOOLEAN:
            return get_builtin(BUILTIN_BOOLEAN_METHOD, name, out);
        case NUMBER:
            return get_builtin(BUILTIN_NUMBER_METHOD, name, out);
        case STRING_POINTER:
        case STRING:
            return get_builtin(BUILTIN_STRING_METHOD, name, out);
        case OBJECT:
            return m_object != nullptr && m_object->get_member(name, out);
        default:
            return false;
    }
}

bool as_value::is_instance_of(const as_function* function) const
{
    switch (m_type)
    {
        case BOOLEAN:
        case NUMBER:
        case STRING_POINTER:
        case STRING:
        {
            // The classes Boolean, Number and String add their own constructors when they
            // are registered; every primitive is an Object.
            const as_c_function* native = cast_to<as_c_function>(function);
            return native != nullptr && native->get_entry() == as_global_object_ctor;
        }
        case OBJECT:
            return m_object != nullptr && m_object->is_instance_of(function);
        default:
            return false;
    }
}

bool as_value::operator==(const as_value& other) const
{
    if (m_type == PROPERTY)
    {
        return resolved() == other;
    }
    switch (m_type)
    {
        case UNDEFINED:
            return other.m_type == UNDEFINED ||
                   (other.m_type == OBJECT && other.m_object == nullptr);
        case BOOLEAN:
            if (other.m_type == BOOLEAN)
            {
                return m_bool == other.m_bool;
            }
            if (other.m_type == NUMBER)
            {
                return m_bool == other.to_bool();
            }
            return other.is_string() && to_number() == other.to_number();
        case NUMBER:
            return (other.m_type == BOOLEAN || other.m_type == NUMBER || other.is_string()) &&
                   m_number == other.to_number();
        case STRING_POINTER:
        case STRING:
            if (other.is_string())
            {
                return to_tu_string() == other.to_tu_string();
            }
            return (other.m_type == BOOLEAN || other.m_type == NUMBER) &&
                   to_number() == other.to_number();
        case OBJECT:
            if (other.m_type == UNDEFINED)
            {
                return m_object == nullptr;
            }
            return other.m_type == OBJECT && m_object == other.m_object;
        case PROPERTY:
            break;
    }
    return false;
}

as_value& as_value::operator+=(double operand)
{
    set_double(to_number() + operand);
    return *this;
}

as_value& as_value::operator-=(double operand)
{
    set_double(to_number() - operand);
    return *this;
}

as_value& as_value::operator*=(double operand)
{
    set_double(to_number() * operand);
    return *this;
}

as_value& as_value::operator/=(double operand)
{
    set_double(to_number() / operand);
    return *this;
}

as_value& as_value::operator&=(int operand)
{
    set_double(to_int32(to_number()) & operand);
    return *this;
}

as_value& as_value::operator|=(int operand)
{
    set_double(to_int32(to_number()) | operand);
    return *this;
}

as_value& as_value::operator^=(int operand)
{
    set_double(to_int32(to_number()) ^ operand);
    return *this;
}

void as_value::shl(int count)
{
    const int bits = count & 0xFF;
    const std::uint32_t value = static_cast<std::uint32_t>(to_int32(to_number()));
    set_double(bits >= 32 ? 0 : static_cast<std::int32_t>(value << bits));
}

void as_value::asr(int count)
{
    const int bits = count & 0xFF;
    const std::int32_t value = to_int32(to_number());
    set_double(value >> (bits >= 32 ? 31 : bits));
}

void as_value::lsr(int count)
{
    const int bits = count & 0xFF;
    const std::uint32_t value = to_uint32(to_number());
    set_double(bits >= 32 ? 0 : static_cast<std::int32_t>(value >> bits));
}

}  // namespace quire
